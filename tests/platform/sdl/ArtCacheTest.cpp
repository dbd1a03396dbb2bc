#include "platform/sdl/ArtCache.h"

#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/sdl/Painter.h"
#include "tests/platform/sdl/PaintOne.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, gone afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path_(::testing::TempDir() + "pw_artcache_" + std::to_string(::getpid()) + "_" + name) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const std::string& str() const { return path_; }

private:
    std::string path_;
};

std::vector<unsigned char> Pattern(int w, int h, int pitch, unsigned char seed) {
    std::vector<unsigned char> p(std::size_t(pitch) * std::size_t(h), 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x) p[std::size_t(y * pitch + x)] = (unsigned char)(seed + y * 31 + x);
    return p;
}

std::vector<fs::path> Entries(const std::string& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

TEST(ArtCache, KeysDifferBySourceAndSize) {
    const auto k = ArtCache::Key("<svg/>", 10, 20);
    EXPECT_EQ(k, ArtCache::Key("<svg/>", 10, 20));
    EXPECT_NE(k, ArtCache::Key("<svg />", 10, 20));
    EXPECT_NE(k, ArtCache::Key("<svg/>", 20, 10));
    EXPECT_NE(k, ArtCache::Key("<svg/>", 10, 21));
}

// Rows may be padded on either side; only w*4 bytes of each row are kept.
TEST(ArtCache, ReadsBackWhatWasWrittenWhateverThePitch) {
    TempFolder dir("roundtrip");
    ArtCache cache(dir.str());
    const int w = 5, h = 3;
    const auto key = ArtCache::Key("a", w, h);
    const auto written = Pattern(w, h, 24, 7);
    EXPECT_FALSE(cache.Has(key));
    cache.Write(key, w, h, written.data(), 24);
    EXPECT_TRUE(cache.Has(key));

    std::vector<unsigned char> tight(w * 4 * h);
    ASSERT_TRUE(cache.Read(key, w, h, tight.data(), w * 4));
    std::vector<unsigned char> padded(std::size_t(32) * h, 0x11);
    ASSERT_TRUE(cache.Read(key, w, h, padded.data(), 32));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x) {
            EXPECT_EQ(tight[std::size_t(y * w * 4 + x)], written[std::size_t(y * 24 + x)]);
            EXPECT_EQ(padded[std::size_t(y * 32 + x)], written[std::size_t(y * 24 + x)]);
        }
    EXPECT_EQ(padded[std::size_t(w * 4)], 0x11) << "the padding is not written";
    // No temporary file is left behind.
    EXPECT_EQ(Entries(dir.str()).size(), 1u);
}

// Flat art is stored as runs of equal pixels, far smaller, and reads back the same.
TEST(ArtCache, FlatArtIsStoredAsRuns) {
    TempFolder dir("runs");
    ArtCache cache(dir.str());
    const int w = 64, h = 48, pitch = 64 * 4 + 8;
    std::vector<unsigned char> flat(std::size_t(pitch) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t pixel = y < 20 ? 0xFF336699u : (x == 10 ? 0x80FFFFFFu : 0xFF99CC33u);
            std::memcpy(&flat[std::size_t(y * pitch + x * 4)], &pixel, 4);
        }
    const auto key = ArtCache::Key("flat", w, h);
    cache.Write(key, w, h, flat.data(), pitch);
    EXPECT_LT(fs::file_size(Entries(dir.str()).at(0)), std::uintmax_t(w * h * 4 / 8));
    std::vector<unsigned char> out(std::size_t(pitch) * h, 0);
    ASSERT_TRUE(cache.Read(key, w, h, out.data(), pitch));
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(std::memcmp(&out[std::size_t(y * pitch)], &flat[std::size_t(y * pitch)], w * 4), 0) << "row " << y;

    // Runs that do not fill the picture exactly are a miss.
    const fs::path file = Entries(dir.str()).at(0);
    for (const int delta : {-1, +1}) {
        cache.Write(key, w, h, flat.data(), pitch);
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(ArtCache::kHeaderBytes);
        std::uint32_t count = 0;
        f.read(reinterpret_cast<char*>(&count), 4);
        count = std::uint32_t(int(count) + delta);
        f.seekp(ArtCache::kHeaderBytes);
        f.write(reinterpret_cast<const char*>(&count), 4);
        f.close();
        EXPECT_FALSE(cache.Read(key, w, h, out.data(), pitch)) << "first run's count " << delta;
    }
}

// Kept as runs, any part of a picture copies out as the same pixels Read gives, whatever the
// runs' layout; plain pixels and runs that do not fill the picture read as nothing.
TEST(ArtCache, RunsCopyAnyPartAsRead) {
    TempFolder dir("artruns");
    ArtCache cache(dir.str());
    const int w = 37, h = 23;
    std::vector<std::uint32_t> flat(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)  // bands over rows' ends, short runs, a translucent patch
            flat[std::size_t(y * w + x)] = (y * w + x) / 50 % 2 ? 0xFF336699u
                                           : x % 7 == 3           ? 0xFF000000u | std::uint32_t(y * 9 + x)
                                           : x >= 30 && y >= 4 && y < 9 ? 0x8012FFFFu
                                                                        : 0xFF99CC33u;
    const auto key = ArtCache::Key("runs", w, h);
    cache.Write(key, w, h, flat.data(), w * 4);
    std::vector<std::uint32_t> read(flat.size());
    ASSERT_TRUE(cache.Read(key, w, h, read.data(), w * 4));
    ASSERT_EQ(read, flat);
    std::optional<ArtRuns> runs = cache.ReadRuns(key, w, h);
    ASSERT_TRUE(runs);
    EXPECT_EQ(runs->width(), w);
    // Translucent: columns 30 to 36 of rows 5 to 8, but for column 31's every seventh.
    EXPECT_FALSE(runs->opaque());
    EXPECT_TRUE(runs->Opaque(0, 0, 30, h));
    EXPECT_TRUE(runs->Opaque(0, 0, w, 5));
    EXPECT_TRUE(runs->Opaque(20, 9, w, h));
    EXPECT_FALSE(runs->Opaque(29, 5, 31, 6));
    EXPECT_FALSE(runs->Opaque(36, 8, 37, 9));

    struct Part {
        int x0, y0, x1, y1;
    };
    const auto copies = [&](const Part& p, ArtRuns::Layout layout, std::uint32_t (*to)(std::uint32_t)) {
        const int pw = p.x1 - p.x0, pitch = pw + 3;  // padded rows: the padding stays
        std::vector<std::uint32_t> out(std::size_t(pitch * (p.y1 - p.y0)), 0xDEADBEEFu);
        runs->Copy(p.x0, p.y0, p.x1, p.y1, out.data(), pitch * 4, layout);
        for (int y = p.y0; y < p.y1; ++y)
            for (int x = 0; x < pitch; ++x) {
                const std::uint32_t got = out[std::size_t((y - p.y0) * pitch + x)];
                const std::uint32_t want = x < pw ? to(flat[std::size_t(y * w + p.x0 + x)]) : 0xDEADBEEFu;
                if (got != want) return ::testing::AssertionFailure() << "at " << p.x0 + x << ", " << y;
            }
        return ::testing::AssertionSuccess();
    };
    const auto same = [](std::uint32_t p) { return p; };
    // ABGR to ARGB: red and blue change places.
    const auto argb = [](std::uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; };
    const Part parts[] = {{0, 0, w, h}, {5, 3, 29, 20}, {36, 0, 37, h}, {0, 22, w, 23}, {13, 7, 14, 8}, {3, 0, 3, h}};
    for (const Part& p : parts) {
        EXPECT_TRUE(copies(p, ArtRuns::kStored, same)) << p.x0 << "," << p.y0 << " " << p.x1 << "," << p.y1;
        EXPECT_TRUE(copies(p, {16, 8, 0, 24}, argb)) << "as ARGB, " << p.x0 << "," << p.y0;
    }

    EXPECT_FALSE(cache.ReadRuns(key, w, h + 1)) << "another size";
    const auto noise = Pattern(w, h, w * 4, 5);  // no two pixels alike: stored plain
    const auto plainKey = ArtCache::Key("plain", w, h);
    cache.Write(plainKey, w, h, noise.data(), w * 4);
    EXPECT_TRUE(cache.Read(plainKey, w, h, read.data(), w * 4));
    EXPECT_FALSE(cache.ReadRuns(plainKey, w, h));
    const fs::path file = dir.str() + "/" + [&] {
        char name[17];
        std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
        return std::string(name);
    }() + ".art";
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(ArtCache::kHeaderBytes);
        f.put('\x7F');  // the first run's count
    }
    EXPECT_FALSE(cache.ReadRuns(key, w, h)) << "damaged";
}

// The checksum covers the pixels, not the header: an entry whose header claims rows its pixels
// do not cover (a writer's bug, another version's layout) is a miss, never rows left unwritten.
TEST(ArtCache, AnEntryWhosePixelsDoNotFillItsHeaderIsAMiss) {
    TempFolder dir("short");
    ArtCache cache(dir.str());
    const int w = 6, h = 5;
    const auto key = ArtCache::Key("c", w, h);
    const std::vector<unsigned char> flat(std::size_t(w * 4 * (h + 1)), 0x5A);
    const auto patterned = Pattern(w, h + 1, w * 4, 3);
    constexpr std::size_t kHeightAt = 20;  // magic, key, width, then the height
    for (const auto* pixels : {&flat, &patterned}) {
        for (const int written : {h - 1, h + 1}) {
            SCOPED_TRACE(testing::Message() << (pixels == &flat ? "runs" : "raw") << ", "
                                            << written << " rows under a header of " << h);
            cache.Write(key, w, written, pixels->data(), w * 4);
            const fs::path file = Entries(dir.str()).at(0);
            {
                std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
                f.seekp(kHeightAt);
                const std::uint32_t claimed = h;
                f.write(reinterpret_cast<const char*>(&claimed), 4);
            }
            std::vector<unsigned char> out(std::size_t(w * 4 * h), 0);
            EXPECT_FALSE(cache.Read(key, w, h, out.data(), w * 4));
        }
    }
}

// A miss, never wrong pixels: another size, another key, a file cut short or grown, another
// format, no folder at all.
TEST(ArtCache, DamagedOrMismatchedEntriesAreMisses) {
    TempFolder dir("damaged");
    ArtCache cache(dir.str());
    const int w = 4, h = 4;
    const auto key = ArtCache::Key("b", w, h);
    const auto px = Pattern(w, h, w * 4, 1);
    std::vector<unsigned char> out(px.size());

    cache.Write(key, w, h, px.data(), w * 4);
    EXPECT_FALSE(cache.Read(key, w, h + 1, out.data(), w * 4));
    EXPECT_FALSE(cache.Read(key, w + 1, h, out.data(), (w + 1) * 4));
    EXPECT_FALSE(cache.Read(key + 1, w, h, out.data(), w * 4));
    EXPECT_FALSE(cache.Read(key, w, h, out.data(), w * 4 - 1)) << "a pitch too short for a row";

    const fs::path file = Entries(dir.str()).at(0);
    const auto size = fs::file_size(file);
    fs::resize_file(file, size - 1);
    EXPECT_FALSE(cache.Read(key, w, h, out.data(), w * 4));
    cache.Write(key, w, h, px.data(), w * 4);
    { std::ofstream(file, std::ios::app) << 'x'; }
    EXPECT_FALSE(cache.Read(key, w, h, out.data(), w * 4));
    cache.Write(key, w, h, px.data(), w * 4);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.put('X');  // the magic
    }
    EXPECT_FALSE(cache.Read(key, w, h, out.data(), w * 4));
    cache.Write(key, w, h, px.data(), w * 4);
    {
        // Well-formed, but one pixel is not what was written: the checksum says so.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(ArtCache::kHeaderBytes + 5);
        f.put(char(px[5] ^ 0x40));
    }
    EXPECT_FALSE(cache.Read(key, w, h, out.data(), w * 4));
    cache.Write(key, w, h, px.data(), w * 4);
    EXPECT_TRUE(cache.Read(key, w, h, out.data(), w * 4)) << "rewritten whole";
    // An entry that is a link (planted in a shared folder) is not followed.
    fs::rename(file, dir.str() + "/elsewhere");
    fs::create_symlink(dir.str() + "/elsewhere", file);
    EXPECT_FALSE(cache.Read(key, w, h, out.data(), w * 4));
    fs::remove(file);

    ArtCache none("");
    EXPECT_FALSE(none.enabled());
    none.Write(key, w, h, px.data(), w * 4);
    EXPECT_FALSE(none.Read(key, w, h, out.data(), w * 4));
    ArtCache missing(dir.str() + "/not/made/yet");
    EXPECT_FALSE(missing.Read(key, w, h, out.data(), w * 4));
    missing.Write(key, w, h, px.data(), w * 4);
    EXPECT_TRUE(missing.Read(key, w, h, out.data(), w * 4)) << "the folder is made on first write";
}

// Over budget, the least recently used entries go; a read counts as a use.
TEST(ArtCache, KeepsToItsBudgetLeastRecentlyUsedFirst) {
    TempFolder dir("budget");
    const int w = 16, h = 16;
    const std::uintmax_t entry = ArtCache::kHeaderBytes + w * h * 4;  // header and raw pixels: the pattern has no runs
    ArtCache cache(dir.str(), 2 * entry);
    const auto px = Pattern(w, h, w * 4, 3);
    std::vector<unsigned char> out(px.size());
    const auto a = ArtCache::Key("a", w, h), b = ArtCache::Key("b", w, h), c = ArtCache::Key("c", w, h);

    cache.Write(a, w, h, px.data(), w * 4);
    cache.Write(b, w, h, px.data(), w * 4);
    // File times are coarse on some file systems: both written well before the read.
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& p : Entries(dir.str())) fs::last_write_time(p, before);
    ASSERT_TRUE(cache.Read(a, w, h, out.data(), w * 4));  // a is now the most recent
    cache.Write(c, w, h, px.data(), w * 4);
    EXPECT_TRUE(cache.Has(a));
    EXPECT_FALSE(cache.Has(b));
    EXPECT_TRUE(cache.Has(c));

    ArtCache tiny(dir.str(), entry - 1);
    const auto d = ArtCache::Key("d", w, h);
    tiny.Write(d, w, h, px.data(), w * 4);
    EXPECT_FALSE(tiny.Has(d)) << "an entry bigger than the whole budget is not written";
}

// A read marks an entry used only when its time is old: no file-system write on every read.
TEST(ArtCache, AReadTouchesOnlyAnOldEntry) {
    TempFolder dir("touch");
    ArtCache cache(dir.str());
    const int w = 4, h = 4;
    const auto key = ArtCache::Key("t", w, h);
    const auto px = Pattern(w, h, w * 4, 2);
    std::vector<unsigned char> out(px.size());
    cache.Write(key, w, h, px.data(), w * 4);
    const fs::path file = Entries(dir.str()).at(0);
    const auto now = fs::file_time_type::clock::now();
    for (const auto age : {std::chrono::minutes(30), std::chrono::minutes(120)}) {
        fs::last_write_time(file, now - age);
        ASSERT_TRUE(cache.Read(key, w, h, out.data(), w * 4));
        const bool touched = fs::last_write_time(file) > now - std::chrono::minutes(1);
        EXPECT_EQ(touched, age > ArtCache::kTouchAfter) << age.count() << " minutes old";
    }
}

// Temporary files count and those of a writer killed long ago go; planted links are not
// followed; a folder of countless empty entries is brought to the entry budget a few files
// per write.
TEST(ArtCache, TemporaryFilesLinksAndEntryCountAreKeptInCheck) {
    TempFolder dir("hostile");
    TempFolder outside("outside");
    const int w = 4, h = 4;
    const auto px = Pattern(w, h, w * 4, 5);
    std::vector<unsigned char> out(px.size());
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(3);
    const auto plant = [&](const std::string& name, std::size_t bytes, bool stale) {
        const std::string p = dir.str() + "/" + name;
        std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
        if (stale) fs::last_write_time(p, old);
    };

    plant("00000000000000aa.art.4242.tmp", 300000, true);  // a killed writer's
    {
        ArtCache cache(dir.str());
        const auto key = ArtCache::Key("k", w, h);
        // The name the game used to write through, predictable from the key and pid.
        fs::create_symlink(outside.str() + "/victim", dir.str() + "/" + [&] {
            char name[40];
            std::snprintf(name, sizeof name, "%016llx.art.%d.tmp", static_cast<unsigned long long>(key), int(::getpid()));
            return std::string(name);
        }());
        cache.Write(key, w, h, px.data(), w * 4);
        EXPECT_TRUE(cache.Read(key, w, h, out.data(), w * 4));
        EXPECT_FALSE(fs::exists(outside.str() + "/victim")) << "written through a planted link";
        EXPECT_FALSE(fs::exists(dir.str() + "/00000000000000aa.art.4242.tmp")) << "a dead writer's file stays";
    }

    // A live writer's file counts against the bytes: only room for it and the newest entry.
    TempFolder live("live");
    const std::uintmax_t entry = ArtCache::kHeaderBytes + w * h * 4;
    {
        ArtCache cache(live.str(), 3 * entry);
        std::ofstream(live.str() + "/0000000000000001.art.AbCdEf.tmp", std::ios::binary) << std::string(2 * entry - 10, 'x');
        const auto a = ArtCache::Key("a", w, h), b = ArtCache::Key("b", w, h);
        cache.Write(a, w, h, px.data(), w * 4);
        cache.Write(b, w, h, px.data(), w * 4);
        EXPECT_FALSE(cache.Has(a));
        EXPECT_TRUE(cache.Has(b));
        EXPECT_TRUE(fs::exists(live.str() + "/0000000000000001.art.AbCdEf.tmp"));
    }

    TempFolder many("many");
    constexpr int kPlanted = 300;
    for (int i = 0; i < kPlanted; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "%016x.art", i);
        std::ofstream(many.str() + "/" + name);
        fs::last_write_time(many.str() + "/" + name, old);
    }
    ArtCache cache(many.str(), ArtCache::kDefaultBudget, 8);
    std::vector<std::uint64_t> keys;
    for (int i = 0; i < 8; ++i) {
        keys.push_back(ArtCache::Key(std::to_string(i), w, h));
        const auto before = Entries(many.str()).size();
        cache.Write(keys.back(), w, h, px.data(), w * 4);
        EXPECT_LE(before + 1 - Entries(many.str()).size(), ArtCache::kRemovalsPerWrite) << "write " << i;
    }
    EXPECT_EQ(Entries(many.str()).size(), 8u);
    for (const auto k : keys) EXPECT_TRUE(cache.Has(k));
}

TEST(ArtCache, DefaultFolderIgnoresRelativeSettings) {
    struct Case {
        const char* xdg;   // null: unset
        const char* home;
        const char* dir;
    };
    const Case cases[] = {
        {"/x/cache", "/home/p", "/x/cache/partywalk/art"},
        {"cache", "/home/p", "/home/p/.cache/partywalk/art"},
        {"", "/home/p", "/home/p/.cache/partywalk/art"},
        {nullptr, "/home/p", "/home/p/.cache/partywalk/art"},
        {"cache", "home", ""},
        {nullptr, nullptr, ""},
    };
    const std::string xdg = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        if (c.xdg) ::setenv("XDG_CACHE_HOME", c.xdg, 1);
        else ::unsetenv("XDG_CACHE_HOME");
        if (c.home) ::setenv("HOME", c.home, 1);
        else ::unsetenv("HOME");
        EXPECT_EQ(ArtCache::DefaultDir(), c.dir);
    }
    ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
}

// Without a disk: the same entries, kept in memory within the same budgets.
TEST(ArtCache, InMemoryKeepsEntriesWithinItsBudget) {
    const int w = 4, h = 4;
    const auto px = Pattern(w, h, w * 4, 9);
    std::vector<unsigned char> out(px.size());
    ArtCache cache(std::string(ArtCache::kInMemory), ArtCache::kDefaultBudget, 2);
    const auto a = ArtCache::Key("a", w, h), b = ArtCache::Key("b", w, h), c = ArtCache::Key("c", w, h);
    cache.Write(a, w, h, px.data(), w * 4);
    cache.Write(b, w, h, px.data(), w * 4);
    ASSERT_TRUE(cache.Read(a, w, h, out.data(), w * 4));
    EXPECT_EQ(out, px);
    cache.Write(c, w, h, px.data(), w * 4);
    EXPECT_TRUE(cache.Has(a));
    EXPECT_FALSE(cache.Has(b)) << "the least recently used goes";
    EXPECT_TRUE(cache.Has(c));
    EXPECT_FALSE(fs::exists(std::string(ArtCache::kInMemory)));
}

// The painter's SVG art drawn from the cache looks exactly as rasterised; edited art is
// rasterised anew, not read stale.
TEST(ArtCache, PainterDrawsCachedArtAsRasterised) {
    TempFolder assets("assets");
    TempFolder cacheDir("painter");
    const auto writeSvg = [&](const char* fill) {
        std::ofstream(assets.str() + "/pic.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
            << R"(<rect width="40" height="20" fill="#204060"/><circle cx="20" cy="10" r="8" fill=")"
            << fill << R"("/></svg>)";
    };
    // A 320x180 output shows the 1920x1080 canvas at 1/6: the 240x120 item is 40x20 pixels.
    const auto draw = [&](const std::string& cache) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        std::vector<std::uint32_t> pixels;
        {
            Pictures pictures(renderer, assets.str(), cache);
            Painter painter(renderer, pictures);
            test::PaintOne(painter, "pic.svg", {-120.0f, -60.0f, 240.0f, 120.0f});
            SDL_RenderPresent(renderer);
            const auto* p = static_cast<const std::uint32_t*>(target->pixels);
            pixels.assign(p, p + 320 * 180);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        return pixels;
    };

    writeSvg("#f0c020");
    const auto plain = draw("");
    EXPECT_EQ(plain[90 * 320 + 160], 0xFFF0C020u) << "the circle's centre";
    EXPECT_EQ(draw(cacheDir.str()), plain) << "rasterised, and stored";
    ASSERT_EQ(Entries(cacheDir.str()).size(), 1u);
    EXPECT_EQ(draw(cacheDir.str()), plain) << "read from the cache";

    writeSvg("#c03030");
    const auto edited = draw(cacheDir.str());
    EXPECT_EQ(edited[90 * 320 + 160], 0xFFC03030u);
    EXPECT_EQ(Entries(cacheDir.str()).size(), 2u);
}

}  // namespace
}  // namespace pw
