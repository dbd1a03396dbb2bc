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

namespace pw {

class ArtCache {
public:
    static constexpr std::uintmax_t kDefaultBudget = 64u << 20;
    static constexpr std::size_t kDefaultMaxEntries = 2048;  // the game draws about 60 pictures
    static constexpr std::size_t kHeaderBytes = 40;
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
