#pragma once
// Rasterised art kept between runs. SDL_image's SVG rasteriser costs about 9 ns for every
// pixel of every shape, so a full-screen picture of overlapping layers costs tens of
// milliseconds each time it is drawn at a new size, at every start; its pixels read back in
// about one.
//
// An entry is keyed by the SVG's bytes and the output size: edited art or another window size
// never reads stale pixels. Files: DIR/<16 hex digits>.art, a header and then the pixels (4
// bytes each, rows top to bottom), as they are or as runs of equal pixels, whichever is
// smaller; the header holds a checksum of what follows it, so damaged pixels read as a miss.
// Writes go to a temporary file of an unpredictable name, created exclusively (never through a
// link planted in a shared folder), then renamed into place, so a reader (another copy of the
// game) never sees half a file. Entries are opened only as regular files, never through a link.
//
// The folder is kept under a byte budget and an entry budget, least recently used first out;
// temporary files count, and those left by a writer killed long ago are removed. The folder
// is scanned once, at the first write; later writes keep the count in memory and remove at
// most a few files each. A read marks an entry used only when its time is an hour old, not
// with a write on every read. Any failure reads as a miss or skips the write: the cache only
// ever saves time.
//
// Without a disk (the browser), kInMemory keeps the entries in memory, under the same budgets.
// Safe to call from several threads at once.

#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// A cached picture kept as the runs of equal pixels its entry stores, drawn from without ever
// holding its pixels: a full-screen background of flat art takes a tenth of the memory. Each
// row's first run is indexed, so drawing part of the picture costs what that part shows.
class ArtRuns {
public:
    // Where each 8-bit channel of a 32-bit pixel sits (its shift: 0, 8, 16 or 24, each once).
    struct Layout {
        int r, g, b, a;
        bool operator==(const Layout&) const = default;
    };
    // As the cache stores them: SDL's ABGR8888.
    static constexpr Layout kStored{0, 8, 16, 24};
    int width() const { return w_; }
    int height() const { return h_; }
    // Whether every pixel of columns [x0, x1) of rows [y0, y1) has alpha 255 (as far as the
    // longest such stretch of each row goes: edges antialiased into the view are not).
    bool Opaque(int x0, int y0, int x1, int y1) const;
    bool opaque() const { return Opaque(0, 0, w_, h_); }
    std::size_t bytes() const { return entry_.capacity() + index_.capacity() * sizeof(RowStart); }
    // Columns [x0, x1) of rows [y0, y1) (within the picture) into `pixels` in layout `into`:
    // (x0, y0) at its start, rows `pitch` bytes apart.
    void Copy(int x0, int y0, int x1, int y1, void* pixels, int pitch, Layout into = kStored) const;

private:
    friend class ArtCache;
    struct RowStart {
        std::uint32_t run;   // the word of the row's first (count, pixel) pair
        std::uint32_t skip;  // pixels of that run on the rows above
        std::uint32_t opaqueFrom, opaqueTo;  // the row's longest stretch of opaque pixels
    };
    // The runs of an entry (its header already checked), or nothing when they do not fill
    // w x h exactly.
    static std::optional<ArtRuns> FromEntry(std::string entry, int w, int h);
    std::uint32_t word(std::size_t i) const;
    static constexpr std::size_t kRunsAt = 40;  // ArtCache::kHeaderBytes: the runs follow the header

    std::string entry_;  // the whole entry, as read
    std::size_t words_ = 0;  // two a run: its count, its pixel
    std::vector<RowStart> index_;
    int w_ = 0, h_ = 0;
};

class ArtCache {
public:
    static constexpr std::uintmax_t kDefaultBudget = 64u << 20;
    static constexpr std::size_t kDefaultMaxEntries = 2048;  // the game draws about 60 pictures
    static constexpr std::size_t kHeaderBytes = 40;
    struct Header;  // what an entry starts with (ArtCache.cpp)
    static constexpr std::size_t kRemovalsPerWrite = 64;
    // A temporary file this old belongs to a writer that is gone: writes take milliseconds.
    static constexpr std::chrono::minutes kStaleTemp{10};
    static constexpr std::chrono::hours kTouchAfter{1};
    // As `dir`: entries in memory only, for as long as the cache lives.
    static constexpr std::string_view kInMemory = ":memory:";

    // An empty `dir` is no cache: nothing is read or written.
    explicit ArtCache(std::string dir, std::uintmax_t budgetBytes = kDefaultBudget,
                      std::size_t maxEntries = kDefaultMaxEntries);

    // $XDG_CACHE_HOME/partywalk/art, else $HOME/.cache/partywalk/art; relative values are
    // ignored (they would put the cache wherever the game was started); empty when neither.
    static std::string DefaultDir();
    static std::uint64_t Key(std::string_view source, int w, int h);

    bool enabled() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }

    bool Has(std::uint64_t key) const;
    // Fills `pixels` (h rows of `pitch` bytes) with the entry of exactly w x h; false when
    // there is none or it is damaged.
    bool Read(std::uint64_t key, int w, int h, void* pixels, int pitch) const;
    // The entry of exactly w x h as its runs (ArtRuns); nothing when there is none, it is
    // damaged, or it is stored as plain pixels (then Read it).
    std::optional<ArtRuns> ReadRuns(std::uint64_t key, int w, int h) const;
    // Stores w x h pixels (rows of `pitch` bytes), then trims the cache to its budgets.
    void Write(std::uint64_t key, int w, int h, const void* pixels, int pitch);

private:
    using Clock = std::chrono::system_clock;
    struct Indexed {
        Clock::time_point used;
        std::uintmax_t bytes;
    };

    bool inMemory() const { return dir_ == kInMemory; }
    std::string path(std::uint64_t key) const;
    bool fits(std::uintmax_t bytes) const { return bytes <= budget_; }
    // The whole entry of `key`, its header (in `head`) and checksum checked against w x h,
    // marked used.
    std::optional<std::string> entry(std::uint64_t key, int w, int h, Header* head) const;
    void noteWritten(const std::string& name, std::uintmax_t bytes);  // mutex_ held
    void scan();                                                      // mutex_ held
    void trimIndex();                                                 // mutex_ held
    void removeSome();                                                // mutex_ held

    std::string dir_;
    std::uintmax_t budget_;
    std::size_t maxEntries_;

    mutable std::mutex mutex_;
    // On disk: what the folder holds as far as this process knows, from one scan and its own
    // writes since; files on their way out.
    bool scanned_ = false;
    mutable std::map<std::string, Indexed> index_;  // a read updates its entry's use
    std::uintmax_t indexBytes_ = 0;
    std::deque<std::string> doomed_;
    // In memory: the entries, most recently used first.
    mutable std::list<std::pair<std::uint64_t, std::string>> memory_;
    std::uintmax_t memoryBytes_ = 0;
};

}  // namespace pw
