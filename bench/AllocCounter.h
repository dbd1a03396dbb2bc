#pragma once
// Every heap allocation the benchmark binary makes is counted (AllocCounter.cpp replaces the
// global operator new), so a benchmark can report how many fell inside its timed loop.

#include <cstdint>

namespace pw::bench {

std::uint64_t AllocationCount();

}  // namespace pw::bench
