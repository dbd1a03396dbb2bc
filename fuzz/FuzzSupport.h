#pragma once
// What the fuzz targets share: a check that stops the run with a message libFuzzer keeps,
// a stream that swallows output, and the game's registry and asset set.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/SceneFile.h"
#include "app/GameComponents.h"

namespace pw::fuzz {

inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Output the targets produce but nobody reads.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

inline std::ostream& NullStream() {
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

// The game's registry and its asset set, parsed once for the whole run: each input gets a
// fresh engine over them, so inputs do not affect one another.
struct GameBuild {
    Registry registry;
    std::optional<SceneLibrary> scenes;
};

inline GameBuild& Game() {
    static GameBuild* build = [] {
        auto* b = new GameBuild();
        RegisterGameComponents(b->registry);
        std::string error;
        b->scenes = SceneLibrary::FromFolder(PW_ASSETS_DIR, b->registry, &error);
        if (!b->scenes) {
            std::fprintf(stderr, "fuzz: %s\n", error.c_str());
            std::abort();
        }
        return b;
    }();
    return *build;
}

}  // namespace pw::fuzz
