/*
 * Stores rendered pixels under a hash of their source and size, and gives them back as pixels or
 * as drawable runs. Write encodes a picture, then puts it at the front of a list in memory, or in
 * a temporary file renamed into place and noted in an index. Read and ReadRuns both go through
 * entry(), which checks header and checksum before anything is decoded. One mutex guards the list,
 * the index and the queue of files to delete; encoding, decoding and the reading and writing of
 * entry files happen outside it. Failures end as a miss or a skipped write.
 */
#include "platform/sdl/ArtCache.h"

#include <fcntl.h>     // O_CLOEXEC
#include <stdlib.h>    // mkostemps
#include <sys/stat.h>  // fchmod
#include <unistd.h>    // write, close

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/AssetFile.h"
#include "engine/Hash.h"

namespace pw {

namespace fs = std::filesystem;

namespace {

// Checked in the header and also hashed into Key, so changing it gives every picture a new file
// name as well as making old entries unreadable.
constexpr std::array<char, 8> kMagic{'P', 'W', 'A', 'R', 'T', '0', '0', '3'};
constexpr std::string_view kSuffix = ".art";
// A temporary name ends in ".art.XXXXXX.tmp", so its extension is this one and IsEntry does not
// take it for a finished entry.
constexpr std::string_view kTempSuffix = ".tmp";

// Raw: w*h pixels. Runs: (count, pixel) pairs of 32-bit words in row order, counts summing to
// w*h; flat art shrinks 8 to 18 times, so a whole game's pictures fit the budget.
enum class Encoding : std::uint32_t { Raw, Runs, Count };

}  // namespace

// Copied to and from entries byte for byte, in the machine's own byte order. The fields add up to
// 40 bytes without padding; ArtRuns::kRunsAt relies on that size.
struct ArtCache::Header {
    std::array<char, 8> magic;
    std::uint64_t key;
    std::uint32_t w, h;
    Encoding encoding;
    std::uint32_t reserved;
    std::uint64_t checksum;  // Checksum() of every byte after the header
};
static_assert(sizeof(ArtCache::Header) == ArtCache::kHeaderBytes);

namespace {

using Header = ArtCache::Header;

using Runs = std::vector<std::uint32_t>;

// Eight bytes a step (a megabyte in well under a millisecond): it catches damage, not forgery.
std::uint64_t Checksum(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The length goes into the starting value, so it affects the result as well as the bytes do.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes, which fill no whole word: for 20 bytes, two words are mixed above and
    // 4 bytes here.
    return Fnv1a(p + i, n - i, h);
}

// Pixels A A B become the words 2, A, 1, B. Runs carry on over row ends, so a picture of one
// colour is a single pair. Padding between rows is not read.
Runs Encode(const void* pixels, int pitch, int w, int h) {
    Runs runs;
    const auto* base = static_cast<const unsigned char*>(pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, base + std::size_t(y) * std::size_t(pitch) + std::size_t(x) * 4, 4);
            // The last word is the newest run's pixel and the one before it is its count.
            if (!runs.empty() && runs.back() == pixel) ++runs[runs.size() - 2];
            else runs.insert(runs.end(), {1u, pixel});
        }
    }
    return runs;
}

// False unless the runs fill the image exactly.
bool Decode(const unsigned char* data, std::size_t words, void* pixels, int pitch, int w, int h) {
    if (words % 2 != 0) return false;
    auto* base = static_cast<unsigned char*>(pixels);
    int x = 0, y = 0;
    for (std::size_t r = 0; r < words; r += 2) {
        std::uint32_t run[2];
        std::memcpy(run, data + r * 4, 8);
        std::size_t count = run[0];
        const std::uint32_t pixel = run[1];
        // Encode starts each run at 1, so a zero count can only come from a bad entry.
        if (count == 0) return false;
        while (count > 0) {
            // Tested before each fill, so runs that are too long fail here instead of writing
            // below the last row. Pixels already filled stay changed.
            if (y >= h) return false;
            auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * std::size_t(pitch));
            // A run is split at row ends: with w 4, a run of 6 starting at x 3 is filled as 1, 4
            // and 1 pixels.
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
    // Runs that stop short leave y below h, even if only one pixel is lacking.
    return y == h;
}

// The whole entry: header and payload, encoded the smaller way.
std::string EncodeEntry(std::uint64_t key, int w, int h, const void* pixels, int pitch) {
    const std::size_t row = std::size_t(w) * 4;
    const std::size_t raw = row * std::size_t(h);
    const Runs runs = Encode(pixels, pitch, w, h);
    // A tie goes to raw: four pixels in two runs take 16 bytes either way.
    const bool asRuns = runs.size() * 4 < raw;
    std::string entry(sizeof(Header) + (asRuns ? runs.size() * 4 : raw), '\0');
    char* payload = entry.data() + sizeof(Header);
    if (asRuns) {
        std::memcpy(payload, runs.data(), runs.size() * 4);
    } else {
        const auto* in = static_cast<const unsigned char*>(pixels);
        for (int y = 0; y < h; ++y) std::memcpy(payload + std::size_t(y) * row, in + std::size_t(y) * std::size_t(pitch), row);
    }
    // Built after the payload is in place, because the checksum covers the payload.
    const Header head{kMagic, key, std::uint32_t(w), std::uint32_t(h),
                      asRuns ? Encoding::Runs : Encoding::Raw, 0,
                      Checksum(payload, entry.size() - sizeof(Header))};
    std::memcpy(entry.data(), &head, sizeof head);
    return entry;
}

// The header of an entry of `key` at w x h, and a checksum that matches what follows it.
bool EntryHolds(std::string_view entry, std::uint64_t key, int w, int h, Header* head) {
    // The size test comes first, since the copy below reads a whole header. It also lets callers
    // subtract the header size without wrapping round.
    if (entry.size() < sizeof *head) return false;
    std::memcpy(head, entry.data(), sizeof *head);
    if (head->magic != kMagic || head->key != key || head->w != std::uint32_t(w) || head->h != std::uint32_t(h))
        return false;
    return Checksum(entry.data() + sizeof *head, entry.size() - sizeof *head) == head->checksum;
}

// The pixels of an entry that EntryHolds said is of w x h, as `head` says they are stored.
bool DecodeEntry(std::string_view entry, const Header& head, int w, int h, void* pixels, int pitch) {
    const auto* payload = reinterpret_cast<const unsigned char*>(entry.data()) + sizeof head;
    const std::size_t bytes = entry.size() - sizeof head;
    const std::size_t row = std::size_t(w) * 4;
    auto* out = static_cast<unsigned char*>(pixels);
    // The encoding is a number read from the entry, so it may match no enumerator; such a value
    // falls through to the final false.
    switch (head.encoding) {
        case Encoding::Raw:
            if (bytes != row * std::size_t(h)) return false;
            for (int y = 0; y < h; ++y) std::memcpy(out + std::size_t(y) * std::size_t(pitch), payload + std::size_t(y) * row, row);
            return true;
        case Encoding::Runs:
            return bytes % 4 == 0 && Decode(payload, bytes / 4, pixels, pitch, w, h);
        case Encoding::Count: break;
    }
    return false;
}

// Absolute or nothing: the XDG rules ignore relative values.
const char* AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

bool IsTemp(const fs::path& p) { return p.extension() == kTempSuffix; }
bool IsEntry(const fs::path& p) { return p.extension() == kSuffix; }

}  // namespace

// [SECTION] Runs drawn from as they are

std::uint32_t ArtRuns::word(std::size_t i) const {
    // The entry is held as chars, so a word is copied out rather than read through a cast pointer.
    std::uint32_t w;
    std::memcpy(&w, entry_.data() + kRunsAt + i * 4, 4);
    return w;
}

// One pass both checks the runs and builds the row index. With w 4 and h 2, runs of 6 and 2 pixels
// give row 0 run 0 with skip 0, and row 1 run 0 again with skip 4; the second run starts inside
// row 1 and begins no row.
std::optional<ArtRuns> ArtRuns::FromEntry(std::string entry, int w, int h) {
    static_assert(kRunsAt == sizeof(Header));
    const std::size_t bytes = entry.size() - kRunsAt;
    if (bytes % 8 != 0) return std::nullopt;
    ArtRuns runs;
    runs.entry_ = std::move(entry);
    runs.words_ = bytes / 4;
    runs.w_ = w;
    runs.h_ = h;
    runs.index_.resize(std::size_t(h));
    const std::uint64_t width = std::uint64_t(w), total = width * std::uint64_t(h);
    std::uint64_t at = 0;  // pixels before this run
    std::uint32_t stretch = 0;  // where the opaque stretch running to `at` began on its row
    for (std::size_t r = 0; r < runs.words_; r += 2) {
        const std::uint64_t count = runs.word(r);
        // Checked before the run is walked, which keeps the row numbers below within index_. The
        // sum is 64-bit, so a large 32-bit count cannot wrap it.
        if (count == 0 || at + count > total) return std::nullopt;
        const bool opaque = runs.word(r + 1) >> 24 == 0xFF;
        // The run, row by row.
        for (std::uint64_t from = at; from < at + count;) {
            const std::size_t row = std::size_t(from / width);
            const auto x = std::uint32_t(from % width);
            const std::uint64_t to = std::min(at + count, (row + 1) * width);
            RowStart& start = runs.index_[row];
            if (x == 0) {
                start = {std::uint32_t(r), std::uint32_t(from - at), 0, 0};
                stretch = 0;
            }
            const auto end = std::uint32_t(to - row * width);
            // A run that is not opaque moves the start of the stretch past itself, while
            // neighbouring opaque runs of different colours join up. In a row of 3 clear, 5 opaque
            // and 2 clear pixels the stretch is 3 to 8. Of equally long stretches the first is
            // kept.
            if (!opaque) stretch = end;
            else if (end - stretch > start.opaqueTo - start.opaqueFrom) start.opaqueFrom = stretch, start.opaqueTo = end;
            from = to;
        }
        at += count;
    }
    if (at != total) return std::nullopt;
    return runs;
}

// A row without opaque pixels holds the empty stretch 0 to 0, so a range reaching past column 0
// fails there. An empty range of rows gives true.
bool ArtRuns::Opaque(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y) {
        const RowStart& row = index_[std::size_t(y)];
        if (std::uint32_t(x0) < row.opaqueFrom || std::uint32_t(x1) > row.opaqueTo) return false;
    }
    return true;
}

void ArtRuns::Copy(int x0, int y0, int x1, int y1, void* pixels, int pitch, Layout into) const {
    const auto pixel = [&](std::size_t r) {
        const std::uint32_t p = word(r);
        if (into == kStored) return p;
        // Moves one channel from its stored shift to the wanted one: with r at 16 and b at 0,
        // 0xFF332211 becomes 0xFF112233.
        const auto channel = [p](int from, int to) { return ((p >> from) & 0xFFu) << to; };
        return channel(kStored.r, into.r) | channel(kStored.g, into.g) | channel(kStored.b, into.b) |
               channel(kStored.a, into.a);
    };
    auto* out = static_cast<unsigned char*>(pixels);
    for (int y = y0; y < y1; ++y, out += pitch) {
        auto* row = reinterpret_cast<std::uint32_t*>(out);
        std::size_t r = index_[std::size_t(y)].run;
        // x: the picture's column where run r starts on this row (before the row: negative).
        std::int64_t x = -std::int64_t(index_[std::size_t(y)].skip);
        // With skip 4, a run of 6 starts at x -4 and ends at 2, so it covers columns 0 and 1. The
        // walk stops at x1, and a run that continues on the next row is clipped there too.
        for (; x < x1 && r < words_; r += 2) {
            const std::int64_t end = x + word(r);
            const std::int64_t from = std::max<std::int64_t>(x, x0), to = std::min<std::int64_t>(end, x1);
            // The colour is converted once per visible run, not once per pixel; runs wholly left
            // of x0 are passed over.
            if (from < to) std::fill(row + (from - x0), row + (to - x0), pixel(r + 1));
            x = end;
        }
    }
}

ArtCache::ArtCache(std::string dir, std::uintmax_t budgetBytes, std::size_t maxEntries)
    : dir_(std::move(dir)), budget_(budgetBytes), maxEntries_(maxEntries) {}

std::string ArtCache::DefaultDir() {
#if defined(__EMSCRIPTEN__)
    // A browser's files live in memory for one page: a cache there would only hold every
    // raster twice, beside its texture.
    return {};
#endif
    if (const char* xdg = AbsoluteEnv("XDG_CACHE_HOME")) return std::string(xdg) + "/partywalk/art";
    if (const char* home = AbsoluteEnv("HOME")) return std::string(home) + "/.cache/partywalk/art";
    // An empty path makes a cache that is not enabled.
    return {};
}

// Each hash continues from the one before, so the key depends on the format mark, the source
// bytes, the width and the height together.
std::uint64_t ArtCache::Key(std::string_view source, int w, int h) {
    std::uint64_t k = Fnv1a(kMagic.data(), kMagic.size());
    k = Fnv1a(source, k);
    k = Fnv1a(&w, sizeof w, k);
    return Fnv1a(&h, sizeof h, k);
}

std::string ArtCache::path(std::uint64_t key) const {
    // Sixteen hex digits and the terminator; key 255 is named 00000000000000ff.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return dir_ + "/" + name + std::string(kSuffix);
}

// Tells only that an entry is there: its header and checksum are not looked at, so a Read may
// still miss. It does not count as a use.
bool ArtCache::Has(std::uint64_t key) const {
    if (!enabled()) return false;
    if (inMemory()) {
        std::lock_guard lock(mutex_);
        return std::any_of(memory_.begin(), memory_.end(), [&](const auto& e) { return e.first == key; });
    }
    std::error_code ec;
    // symlink_status does not follow links, so a link under the entry's name counts as absent.
    return fs::is_regular_file(fs::symlink_status(path(key), ec));
}

std::optional<std::string> ArtCache::entry(std::uint64_t key, int w, int h, Header* head) const {
    if (!enabled() || w <= 0 || h <= 0) return std::nullopt;
    if (inMemory()) {
        std::lock_guard lock(mutex_);
        for (auto it = memory_.begin(); it != memory_.end(); ++it) {
            if (it->first != key) continue;
            // splice relinks the node without copying the entry, and `it` stays valid for the
            // lines below.
            memory_.splice(memory_.begin(), memory_, it);  // most recently used
            if (!EntryHolds(it->second, key, w, h, head)) return std::nullopt;
            // Returns a copy, so the caller can decode after the lock is released, even if the
            // entry is evicted meanwhile.
            return it->second;
        }
        return std::nullopt;
    }
    const std::string p = path(key);
    // Runs of one pixel each are the largest an entry can honestly be.
    const std::uintmax_t largest = sizeof(Header) + std::uintmax_t(w) * std::uintmax_t(h) * 8;
    std::string why;
    std::optional<std::string> entry = ReadRegularFile(p, {largest, "an art cache entry", false}, &why);
    if (!entry || !EntryHolds(*entry, key, w, h, head)) return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        // Until the first write has scanned the folder the index is empty and nothing is found
        // here; the file time set below is what that scan goes by.
        if (auto it = index_.find(fs::path(p).filename().string()); it != index_.end())
            it->second.used = Clock::now();
    }
    std::error_code ec;
    const auto written = fs::last_write_time(p, ec);
    const auto now = fs::file_time_type::clock::now();
    // Carries the use over to later runs. A failure to set the time is ignored, as the entry
    // itself is good.
    if (!ec && now - written > kTouchAfter) fs::last_write_time(p, now, ec);  // recently used
    return entry;
}

// On false the caller must not use `pixels`: decoding writes as it goes and may have filled part
// of them.
bool ArtCache::Read(std::uint64_t key, int w, int h, void* pixels, int pitch) const {
    if (pitch < w * 4) return false;
    Header head{};
    const std::optional<std::string> e = entry(key, w, h, &head);
    return e && DecodeEntry(*e, head, w, h, pixels, pitch);
}

std::optional<ArtRuns> ArtCache::ReadRuns(std::uint64_t key, int w, int h) const {
    Header head{};
    std::optional<std::string> e = entry(key, w, h, &head);
    if (!e || head.encoding != Encoding::Runs) return std::nullopt;
    return ArtRuns::FromEntry(std::move(*e), w, h);
}

void ArtCache::Write(std::uint64_t key, int w, int h, const void* pixels, int pitch) {
    if (!enabled() || w <= 0 || h <= 0 || pitch < w * 4) return;
    // Encoded before any lock is taken, so other threads can use the cache meanwhile.
    std::string entry = EncodeEntry(key, w, h, pixels, pitch);
    // An entry larger than the whole budget would push out all the others and still not fit.
    if (!fits(entry.size()) || maxEntries_ == 0) return;

    if (inMemory()) {
        std::lock_guard lock(mutex_);
        // An older entry of this key goes first, with its bytes, so that the key is not held or
        // counted twice.
        std::erase_if(memory_, [&](const auto& e) {
            if (e.first != key) return false;
            memoryBytes_ -= e.second.size();
            return true;
        });
        memoryBytes_ += entry.size();
        memory_.emplace_front(key, std::move(entry));
        // Evicts from the least recently used end. The new entry at the front survives, since it
        // fits both budgets on its own.
        while (memory_.size() > maxEntries_ || memoryBytes_ > budget_) {
            memoryBytes_ -= memory_.back().second.size();
            memory_.pop_back();
        }
        return;
    }

    std::error_code ec;
    fs::create_directories(dir_, ec);
    const std::string final = path(key);
    // mkostemps creates the file with O_EXCL under a random name: nothing planted is followed.
    std::string temp = final + ".XXXXXX" + std::string(kTempSuffix);
    // The suffix length tells mkostemps that the X's to replace stand before ".tmp".
    const int fd = ::mkostemps(temp.data(), int(kTempSuffix.size()), O_CLOEXEC);
    if (fd < 0) return;
    ::fchmod(fd, 0644);
    bool ok = true;
    for (std::size_t done = 0; ok && done < entry.size();) {
        const ssize_t n = ::write(fd, entry.data() + done, entry.size() - done);
        // An interrupted write is tried again from the same place, and a short one continues from
        // where it stopped; other errors end the loop.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += std::size_t(n);
    }
    // close stands first so that the descriptor is released even when writing failed, and its own
    // error counts as a failed write.
    ok = ::close(fd) == 0 && ok;
    // Renaming replaces an older entry of the same key in one step.
    if (ok) fs::rename(temp, final, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return;
    }
    std::lock_guard lock(mutex_);
    noteWritten(fs::path(final).filename().string(), entry.size());
}

void ArtCache::noteWritten(const std::string& name, std::uintmax_t bytes) {
    if (!scanned_) {
        scan();  // sees the new entry itself
    } else {
        // A rewritten entry's old size is taken off before the new one is added: going from 300 to
        // 200 bytes lowers the total by 100.
        if (auto it = index_.find(name); it != index_.end()) indexBytes_ -= it->second.bytes;
        index_[name] = {Clock::now(), bytes};
        indexBytes_ += bytes;
    }
    trimIndex();
    removeSome();
}

void ArtCache::scan() {
    // Set before the folder is read, so a folder that cannot be opened is not tried again at each
    // write.
    scanned_ = true;
    index_.clear();
    indexBytes_ = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
        const fs::path& p = e.path();
        if (!IsEntry(p) && !IsTemp(p)) continue;
        std::error_code sizeError, timeError;
        const std::uintmax_t size = e.file_size(sizeError);
        const auto written = e.last_write_time(timeError);
        // Another process may delete or rename a file during the scan; one whose size or time
        // cannot be read is left out.
        if (sizeError || timeError) continue;
        if (IsTemp(p)) {
            // A live writer's file counts against the budget; a dead one's goes.
            if (now - written > kStaleTemp) doomed_.push_back(p.filename().string());
            else indexBytes_ += size;
            continue;
        }
        // File times and Clock may count from different starting points, so the age is carried
        // over instead: a file written two hours ago counts as used two hours before now.
        const auto used = Clock::now() - std::chrono::duration_cast<Clock::duration>(now - written);
        index_[p.filename().string()] = {used, size};
        indexBytes_ += size;
    }
}

// Only decides what goes; removeSome deletes the files. The sizes come off the total at once, so
// the folder can stay over budget until the queue is worked off.
void ArtCache::trimIndex() {
    if (indexBytes_ <= budget_ && index_.size() <= maxEntries_) return;
    std::vector<std::pair<Clock::time_point, std::string>> byAge;
    byAge.reserve(index_.size());
    for (const auto& [name, info] : index_) byAge.emplace_back(info.used, name);
    // Oldest use first; equal times are ordered by name.
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [used, name] : byAge) {
        if (indexBytes_ <= budget_ && index_.size() <= maxEntries_) break;
        auto it = index_.find(name);
        indexBytes_ -= it->second.bytes;
        index_.erase(it);
        doomed_.push_back(name);
    }
}

// Takes at most kRemovalsPerWrite names from the queue and leaves the rest to later writes, so one
// write after a large trim is not held up. A name leaves the queue even if its file could not be
// removed.
void ArtCache::removeSome() {
    std::error_code ec;
    for (std::size_t n = 0; n < kRemovalsPerWrite && !doomed_.empty(); ++n) {
        if (!index_.contains(doomed_.front())) fs::remove(dir_ + "/" + doomed_.front(), ec);  // not written again since
        doomed_.pop_front();
    }
}

}  // namespace pw
