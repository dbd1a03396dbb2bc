#pragma once
// What the fuzz targets share: a check that stops the run with a message libFuzzer keeps,
// a stream that swallows output, and the game's registry and asset set.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/Engine.h"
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

// No registered reference points at an object that is no longer in the tree: the engine empties
// them before it frees the objects. (A label or sound that dangles is caught by ASan as it is
// followed.)
inline void CheckReferences(const Engine& engine) {
    std::set<const GameObject*> live;
    std::vector<const GameObject*> stack;
    for (const auto& root : engine.roots()) stack.push_back(root.get());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        live.insert(o);
        for (const auto& child : o->children()) stack.push_back(child.get());
    }
    for (const GameObject* o : live)
        for (const auto& c : o->components())
            for (const FieldInfo& f : c->type().fields) {
                const GameObject* target = ReferencedObject(f, *c);
                Check(!target || live.count(target), "a reference points at a destroyed object");
            }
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
