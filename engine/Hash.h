#pragma once
// FNV-1a, 64 bit: quick, and the same on every platform and in every run, which names kept on
// disk (the art cache's entries, the previews' files) rely on. It catches change, not forgery.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pw {

inline constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;

inline std::uint64_t Fnv1a(const void* data, std::size_t n, std::uint64_t h = kFnvOffset) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

inline std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = kFnvOffset) {
    return Fnv1a(bytes.data(), bytes.size(), h);
}

}  // namespace pw
