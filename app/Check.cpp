#include <iostream>
#include <set>
#include <tuple>

#include "app/HeadlessBoot.h"
#include "app/Commands.h"
#include "tools/Output.h"
#include "engine/AssetFile.h"  // DescribeBytes
#include "platform/sdl/AssetProbe.h"
#include "platform/sdl/PictureLimits.h"  // the budget of the pictures on screen

namespace pw {

namespace {

// What a scene's pictures would cost decoded if every one were shown at once, at one pixel a
// canvas unit (a 1080-line phone screen): its objects' sprites, and the pictures their
// components' Sprite fields can put there, each distinct picture and size once.
std::size_t DecodedCost(const std::vector<ObjectData>& objects,
                        std::set<std::tuple<std::string, int, int>>& counted) {
    std::size_t bytes = 0;
    for (const ObjectData& o : objects) {
        const int w = PictureLimits::PixelSize(o.visual.size.x, 1.0f), h = PictureLimits::PixelSize(o.visual.size.y, 1.0f);
        const auto add = [&](const std::string& path) {
            if (!path.empty() && counted.emplace(path, w, h).second) bytes += PictureLimits::DecodedBytes(w, h);
        };
        if (o.visual.size.x > 0.0f && o.visual.size.y > 0.0f) {
            add(o.visual.sprite);
            for (const ComponentData& c : o.components)
                for (const FieldValue& v : c.values)
                    if (v.field->kind == FieldKind::Sprite) add(std::get<std::string>(v.value));
        }
        bytes += DecodedCost(o.children, counted);
    }
    return bytes;
}

void checkPictureBudget(const SceneData& scene, std::vector<LoadError>& warnings) {
    std::set<std::tuple<std::string, int, int>> counted;
    const std::size_t bytes = DecodedCost(scene.roots, counted);
    if (bytes <= PictureLimits::kSceneBudgetBytes) return;
    warnings.push_back({scene.file, "", "",
                        "warning: its pictures take " + DescribeBytes(bytes) +
                            " decoded, shown at one pixel a canvas unit, more than the " +
                            DescribeBytes(PictureLimits::kSceneBudgetBytes) +
                            " the game gives the pictures on screen; past that it draws them smaller"});
}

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
        checkPictureBudget(*scene, warnings);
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
    auto boot = BootHeadless({options.common.assets, {}}, &error, options.common.isTestAd);
    if (!boot) {
        std::cerr << "partywalk check: " << error << '\n';
        return 1;
    }
    std::vector<LoadError> problems = boot->scenes->CheckAll();
    std::vector<LoadError> warnings;
    checkAssets(*boot->scenes, problems, warnings);
    std::size_t scenes = boot->scenes->buildList().size();
    boot->scenes->FirstScene(problems);  // a build with no first scene is a problem too
    StandardOutput out;
    for (const auto& p : problems) out.stream() << p.str() << '\n';
    for (const auto& w : warnings) out.stream() << w.str() << '\n';
    if (problems.empty()) out.stream() << scenes << (scenes == 1 ? " scene ok\n" : " scenes ok\n");
    if (!out.Finish("partywalk check")) return 1;
    return problems.empty() ? 0 : 1;
}

}  // namespace pw
