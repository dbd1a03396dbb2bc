// Scene files: arbitrary bytes through the loader and validator with the game's registry. A
// scene that passes is loaded into an engine and played for a few frames with every button
// pressed, so whatever the validator lets through must also be safe to run: once in a fresh
// engine (as the first scene of a run), once after the game's menu has been played, so that it
// meets a kept ad manager (as every later scene does, and its own ad managers destroy
// themselves). After every step no registered reference may point at a destroyed object.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ads/AdEmpty.h"
#include "engine/AssetFile.h"
#include "engine/Engine.h"
#include "engine/SceneFile.h"
#include "engine/Widgets.h"
#include "fuzz/FuzzSupport.h"
#include "platform/headless/RecordingHost.h"
#include "shell/PLAY.h"  // kMenuSceneName

namespace {

constexpr std::string_view kName = "fuzz";
constexpr std::string_view kLabel = "scenes/fuzz.json";
constexpr int kFrames = 3;
constexpr float kFrameTime = 0.35f;

const pw::Registry& gameRegistry() { return pw::fuzz::Game().registry; }

const std::string& menuScene() {
    static const std::string text = [] {
        std::string why;
        auto bytes = pw::ReadAssetFile(PW_ASSETS_DIR "/scenes/play.json", pw::AssetKind::Scene, &why);
        pw::fuzz::Check(bytes.has_value(), "the game's menu scene does not read");
        return *bytes;
    }();
    return text;
}

void collectButtons(pw::GameObject& object, std::vector<pw::Weak<pw::GameObject>>& out) {
    if (object.GetComponent<pw::Button>()) out.push_back(object.weak());
    for (const auto& child : object.children()) collectButtons(*child, out);
}

void play(std::string_view json, bool afterTheMenu) {
    pw::SceneLibrary library = pw::SceneLibrary::FromMemory(
        {{std::string(kName), std::string(json)}, {pw::kMenuSceneName, menuScene()}}, gameRegistry());
    pw::RecordingHost host;
    pw::Engine engine(gameRegistry(), library, host);
    std::vector<pw::LoadError> errors;
    if (afterTheMenu) {
        pw::fuzz::Check(engine.LoadSceneNow(pw::kMenuSceneName, &errors), "the menu failed to load");
        engine.Frame(kFrameTime);
        pw::fuzz::Check(pw::AdEmpty::Instance != nullptr, "the menu left no ad manager");
    }
    // Parsed once already; a second parse of the same text must agree.
    pw::fuzz::Check(engine.LoadSceneNow(kName, &errors), "a scene that validated failed to load");
    pw::fuzz::CheckReferences(engine);
    for (int i = 0; i < kFrames; ++i) {
        engine.Frame(kFrameTime);
        pw::fuzz::CheckReferences(engine);
        std::vector<pw::Weak<pw::GameObject>> buttons;
        for (const auto& root : engine.roots()) collectButtons(*root, buttons);
        for (const auto& weak : buttons)
            if (pw::GameObject* o = weak.get())
                if (auto* b = o->GetComponent<pw::Button>()) {
                    // Scenes not in this build fail, cleanly.
                    engine.RunBetweenFrames([b] { b->Click(); });
                    pw::fuzz::CheckReferences(engine);
                }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    std::vector<pw::LoadError> errors;
    auto scene = pw::ParseScene(kName, kLabel, json, gameRegistry(), errors);
    if (!scene) {
        // Refused: with at least one message, each naming the file.
        pw::fuzz::Check(!errors.empty(), "refused without a message");
        for (const auto& e : errors) {
            pw::fuzz::Check(e.file == kLabel, "a message that does not name the file");
            pw::fuzz::Check(!e.message.empty(), "an empty message");
        }
        return 0;
    }
    pw::fuzz::Check(errors.empty(), "accepted with messages");
    play(json, false);
    play(json, true);
    return 0;
}
