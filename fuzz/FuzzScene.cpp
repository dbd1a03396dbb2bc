// Scene files: arbitrary bytes through the loader and validator with the game's registry. A
// scene that passes is loaded into an engine and played for a few frames with every button
// pressed, so whatever the validator lets through must also be safe to run.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneFile.h"
#include "engine/Widgets.h"
#include "fuzz/FuzzSupport.h"
#include "platform/headless/RecordingHost.h"

namespace {

constexpr std::string_view kName = "fuzz";
constexpr std::string_view kLabel = "scenes/fuzz.json";
constexpr int kFrames = 3;
constexpr float kFrameTime = 0.35f;

const pw::Registry& gameRegistry() { return pw::fuzz::Game().registry; }

void collectButtons(pw::GameObject& object, std::vector<pw::Weak<pw::GameObject>>& out) {
    if (object.GetComponent<pw::Button>()) out.push_back(object.weak());
    for (const auto& child : object.children()) collectButtons(*child, out);
}

void play(std::string_view json) {
    pw::SceneLibrary library = pw::SceneLibrary::FromMemory({{std::string(kName), std::string(json)}},
                                                            gameRegistry());
    pw::RecordingHost host;
    pw::Engine engine(gameRegistry(), library, host);
    std::vector<pw::LoadError> errors;
    // Parsed once already; a second parse of the same text must agree.
    pw::fuzz::Check(engine.LoadSceneNow(kName, &errors), "a scene that validated failed to load");
    for (int i = 0; i < kFrames; ++i) {
        engine.Frame(kFrameTime);
        std::vector<pw::Weak<pw::GameObject>> buttons;
        for (const auto& root : engine.roots()) collectButtons(*root, buttons);
        for (const auto& weak : buttons)
            if (pw::GameObject* o = weak.get())
                if (auto* b = o->GetComponent<pw::Button>()) {
                    // Scenes not in this build fail, cleanly.
                    engine.RunBetweenFrames([b] { b->Click(); });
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
    play(json);
    return 0;
}
