#pragma once
// Rasterised art kept on disk between runs. SDL_image's SVG rasteriser costs about 9 ns for
// every pixel of every shape, so a full-screen picture of overlapping layers costs tens of
// milliseconds each time it is drawn at a new size, at every start; its pixels read back in
// about one.
//
// An entry is keyed by the SVG's bytes and the output size: edited art or another window size
// never reads stale pixels. Files: DIR/<16 hex digits>.art, a header and then the pixels (4
// bytes each, rows top to bottom), as they are or as runs of equal pixels, whichever is smaller. Writes go through a temporary file and a rename, so a reader
// (another copy of the game) never sees half a file. The folder is kept under a byte budget,
// least recently used first out. Any failure reads as a miss or skips the write: the cache
// only ever saves time.

#include <cstdint>
#include <string>
#include <string_view>

namespace pw {

class ArtCache {
public:
    static constexpr std::uintmax_t kDefaultBudget = 64u << 20;

    // An empty `dir` is no cache: nothing is read or written.
    explicit ArtCache(std::string dir, std::uintmax_t budgetBytes = kDefaultBudget);

    // $XDG_CACHE_HOME/partywalk/art, else $HOME/.cache/partywalk/art; empty when neither is set.
    static std::string DefaultDir();
    static std::uint64_t Key(std::string_view source, int w, int h);

    bool enabled() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }

    bool Has(std::uint64_t key) const;
    // Fills `pixels` (h rows of `pitch` bytes) with the entry of exactly w x h; false when
    // there is none or it is damaged.
    bool Read(std::uint64_t key, int w, int h, void* pixels, int pitch) const;
    // Stores w x h pixels (rows of `pitch` bytes), then trims the folder to the budget.
    void Write(std::uint64_t key, int w, int h, const void* pixels, int pitch) const;

private:
    std::string path(std::uint64_t key) const;
    void trim() const;

    std::string dir_;
    std::uintmax_t budget_;
};

}  // namespace pw
