#include <iostream>

#include "app/Boot.h"
#include "app/Commands.h"
#include "tools/Output.h"
#include "platform/sdl/AssetProbe.h"

namespace pw {

namespace {

// Every picture and sound the valid scenes name, opened and decoded as the game would; click
// sounds that no scene holds; and references that will lose their object (warnings: the game
// runs on without them).
void checkAssets(SceneLibrary& scenes, std::vector<LoadError>& problems,
                 std::vector<LoadError>& warnings) {
    AssetProbe probe(scenes.assetsDir());
    std::vector<const SceneData*> valid;
    for (const std::string& name : scenes.buildList()) {
        std::vector<LoadError> ignored;  // reported by CheckAll already
        const SceneData* scene = scenes.Get(name, ignored);
        if (!scene) continue;
        valid.push_back(scene);
        for (LoadError& w : ReferencesIntoSelfDestroyingObjects(*scene)) warnings.push_back(std::move(w));
        for (const AssetUse& use : AssetsNamed(*scene)) {
            const std::string& why = use.sound ? probe.Sound(use.path, use.streamed) : probe.Picture(use.path);
            if (!why.empty())
                problems.push_back({scene->file, use.objectPath, use.field,
                                    "cannot load " + use.path + ": " + why});
        }
    }
    for (LoadError& p : ClickSoundsFoundNowhere(valid)) problems.push_back(std::move(p));
}

}  // namespace

int RunCheck(const CheckOptions& options) {
    std::string error;
    auto boot = Boot::Create({options.common.assets, options.common.isTestAd, {}}, &error);
    if (!boot) {
        std::cerr << "partywalk check: " << error << '\n';
        return 1;
    }
    std::vector<LoadError> problems = boot->scenes->CheckAll();
    std::vector<LoadError> warnings;
    checkAssets(*boot->scenes, problems, warnings);
    std::size_t scenes = boot->scenes->buildList().size();
    if (scenes == 0) problems.push_back({"scenes/build.json", "", "", "the build list is empty"});
    StandardOutput out;
    for (const auto& p : problems) out.stream() << p.str() << '\n';
    for (const auto& w : warnings) out.stream() << w.str() << '\n';
    if (problems.empty()) out.stream() << scenes << (scenes == 1 ? " scene ok\n" : " scenes ok\n");
    if (!out.Finish("partywalk check")) return 1;
    return problems.empty() ? 0 : 1;
}

}  // namespace pw
