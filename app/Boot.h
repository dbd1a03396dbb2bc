#pragma once
// Start-up shared by the game, `sim`, `check`, tests and benchmarks: the registry, the scene
// library of an assets folder, the host bridge and the engine, built in that order. Loading
// the first scene is a separate step so that observers (sim's trace) can be attached first.

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HostBridge.h"
#include "engine/Registry.h"
#include "engine/SceneFile.h"

namespace pw {

struct BootOptions {
    std::string assets;  // folder holding scenes/build.json and the assets
    // The components the scenes may use: the game's, or a test's own.
    std::function<void(Registry&)> registerComponents;  // empty: RegisterGameComponents
};

class Boot {
public:
    // Null, with `error` saying why, when `options.assets` is not an asset set. `host` is the
    // platform's bridge (app/DesktopHost.h, the page's, the JNI one); it must outlive the boot.
    static std::unique_ptr<Boot> Create(const BootOptions& options, HostBridge& host,
                                        std::string* error);
    // The same with a host the boot keeps (the tools' recording host: app/HeadlessBoot.h).
    static std::unique_ptr<Boot> Create(const BootOptions& options, std::unique_ptr<HostBridge> host,
                                        std::string* error);

    // Loads the build's first scene, as the app does at launch.
    bool LoadFirstScene(std::vector<LoadError>* errors);

    Boot(const Boot&) = delete;
    Boot& operator=(const Boot&) = delete;

    // Declared in building order: the engine goes first when the boot is destroyed.
    Registry registry;
    std::optional<SceneLibrary> scenes;
    std::unique_ptr<HostBridge> ownedHost;  // when Create was given one to keep
    HostBridge* host = nullptr;
    std::unique_ptr<Engine> engine;

private:
    Boot() = default;
};

}  // namespace pw
