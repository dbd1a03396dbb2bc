#include "platform/sdl/ArtCache.h"

#include <unistd.h>  // getpid: a temporary file of our own

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace pw {

namespace fs = std::filesystem;

namespace {

constexpr std::array<char, 8> kMagic{'P', 'W', 'A', 'R', 'T', '0', '0', '2'};
constexpr std::string_view kSuffix = ".art";

// Raw: w*h pixels. Runs: (count, pixel) pairs of 32-bit words in row order, counts summing to
// w*h; flat art shrinks 8 to 18 times, so a whole game's pictures fit the budget.
enum class Encoding : std::uint32_t { Raw, Runs, Count };

struct Header {
    std::array<char, 8> magic;
    std::uint64_t key;
    std::uint32_t w, h;
    Encoding encoding;
    std::uint32_t reserved;
};
static_assert(sizeof(Header) == 32);

using Runs = std::vector<std::uint32_t>;

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

struct File {
    explicit File(std::FILE* f) : f(f) {}
    ~File() {
        if (f) std::fclose(f);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* f;
};

Runs Encode(const void* pixels, int pitch, int w, int h) {
    Runs runs;
    const auto* base = static_cast<const unsigned char*>(pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, base + std::size_t(y) * std::size_t(pitch) + std::size_t(x) * 4, 4);
            if (!runs.empty() && runs.back() == pixel) ++runs[runs.size() - 2];
            else runs.insert(runs.end(), {1u, pixel});
        }
    }
    return runs;
}

// False unless the runs fill the image exactly.
bool Decode(const Runs& runs, void* pixels, int pitch, int w, int h) {
    if (runs.size() % 2 != 0) return false;
    auto* base = static_cast<unsigned char*>(pixels);
    int x = 0, y = 0;
    for (std::size_t r = 0; r < runs.size(); r += 2) {
        std::size_t count = runs[r];
        const std::uint32_t pixel = runs[r + 1];
        if (count == 0) return false;
        while (count > 0) {
            if (y >= h) return false;
            auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * std::size_t(pitch));
            const std::size_t n = std::min(count, std::size_t(w - x));
            std::fill_n(row + x, n, pixel);
            x += int(n);
            count -= n;
            if (x == w) {
                x = 0;
                ++y;
            }
        }
    }
    return y == h;
}

}  // namespace

ArtCache::ArtCache(std::string dir, std::uintmax_t budgetBytes)
    : dir_(std::move(dir)), budget_(budgetBytes) {}

std::string ArtCache::DefaultDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/partywalk/art";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/partywalk/art";
    return {};
}

std::uint64_t ArtCache::Key(std::string_view source, int w, int h) {
    std::uint64_t k = Fnv(14695981039346656037ull, kMagic.data(), kMagic.size());
    k = Fnv(k, source.data(), source.size());
    k = Fnv(k, &w, sizeof w);
    return Fnv(k, &h, sizeof h);
}

std::string ArtCache::path(std::uint64_t key) const {
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return dir_ + "/" + name + std::string(kSuffix);
}

bool ArtCache::Has(std::uint64_t key) const {
    std::error_code ec;
    return enabled() && fs::is_regular_file(path(key), ec);
}

bool ArtCache::Read(std::uint64_t key, int w, int h, void* pixels, int pitch) const {
    if (!enabled() || w <= 0 || h <= 0 || pitch < w * 4) return false;
    const std::string p = path(key);
    File file(std::fopen(p.c_str(), "rb"));
    if (!file.f) return false;
    Header head{};
    if (std::fread(&head, sizeof head, 1, file.f) != 1 || head.magic != kMagic || head.key != key ||
        head.w != std::uint32_t(w) || head.h != std::uint32_t(h))
        return false;
    const std::size_t row = std::size_t(w) * 4;
    auto* out = static_cast<unsigned char*>(pixels);
    if (head.encoding == Encoding::Raw) {
        if (std::size_t(pitch) == row) {
            if (std::fread(out, row * std::size_t(h), 1, file.f) != 1) return false;
        } else {
            for (int y = 0; y < h; ++y)
                if (std::fread(out + std::size_t(y) * std::size_t(pitch), row, 1, file.f) != 1) return false;
        }
    } else if (head.encoding == Encoding::Runs) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(p, ec);
        if (ec || size < sizeof head || (size - sizeof head) % 8 != 0 ||
            size - sizeof head > std::uintmax_t(row) * std::uintmax_t(h) * 2)
            return false;
        Runs runs(std::size_t(size - sizeof head) / 4);
        if (!runs.empty() && std::fread(runs.data(), runs.size() * 4, 1, file.f) != 1) return false;
        if (!Decode(runs, pixels, pitch, w, h)) return false;
    } else {
        return false;
    }
    if (std::fgetc(file.f) != EOF) return false;  // longer than its header says: not ours
    std::error_code ec;
    fs::last_write_time(p, fs::file_time_type::clock::now(), ec);  // recently used
    return true;
}

void ArtCache::Write(std::uint64_t key, int w, int h, const void* pixels, int pitch) const {
    if (!enabled() || w <= 0 || h <= 0 || pitch < w * 4) return;
    const std::uintmax_t raw = std::uintmax_t(w) * std::uintmax_t(h) * 4;
    const Runs runs = Encode(pixels, pitch, w, h);
    const bool asRuns = runs.size() * 4 < raw;
    const std::uintmax_t bytes = sizeof(Header) + (asRuns ? runs.size() * 4 : raw);
    if (bytes > budget_) return;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const std::string final = path(key);
    const std::string temp = final + "." + std::to_string(getpid()) + ".tmp";
    bool ok = false;
    {
        File file(std::fopen(temp.c_str(), "wb"));
        if (!file.f) return;
        const Header head{kMagic, key, std::uint32_t(w), std::uint32_t(h),
                          asRuns ? Encoding::Runs : Encoding::Raw, 0};
        ok = std::fwrite(&head, sizeof head, 1, file.f) == 1;
        if (asRuns) {
            ok = ok && std::fwrite(runs.data(), runs.size() * 4, 1, file.f) == 1;
        } else {
            const auto* in = static_cast<const unsigned char*>(pixels);
            for (int y = 0; ok && y < h; ++y)
                ok = std::fwrite(in + std::size_t(y) * std::size_t(pitch), std::size_t(w) * 4, 1, file.f) == 1;
        }
        ok = std::fclose(file.f) == 0 && ok;
        file.f = nullptr;
    }
    if (ok) fs::rename(temp, final, ec);
    if (!ok || ec) fs::remove(temp, ec);
    trim();
}

void ArtCache::trim() const {
    struct Entry {
        fs::file_time_type used;
        std::uintmax_t bytes;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
        if (e.path().extension() != kSuffix) continue;
        std::error_code sizeError, timeError;
        const std::uintmax_t size = e.file_size(sizeError);
        const auto used = e.last_write_time(timeError);
        if (sizeError || timeError) continue;
        entries.push_back({used, size, e.path()});
        total += size;
    }
    if (total <= budget_) return;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& e : entries) {
        if (total <= budget_) break;
        if (fs::remove(e.path, ec)) total -= e.bytes;
    }
}

}  // namespace pw
