#pragma once
// The inspector overlay (Dear ImGui, built with -DPW_INSPECTOR=ON): F1 on the desktop, or a
// long press in the top left corner on touch, shows it over the running game. The scene's
// object tree with editable active flags; the selected object's position and every registered
// field of its components, live; the time scale, the frame time and the engine log's last
// lines; and, while shown, the hot reload of the scene being played (tools/InspectorModel.h).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/InspectorModel.h"
#include "platform/sdl/OverlayToggle.h"
#include "platform/sdl/SdlGame.h"

namespace pw {

class Inspector : public DevOverlay {
public:
    // `cjkFont`: a font file for the log's and the scene's Chinese texts; empty: ImGui's own.
    Inspector(SDL_Window* window, SDL_Renderer* renderer, Engine& engine,
              const std::string& cjkFont = {});
    ~Inspector() override;

    bool HandleEvent(const SDL_Event& event) override;
    bool shown() const override { return toggle_.shown(); }
    void Update(double now) override;
    void Draw() override;

    InspectorModel& model() { return model_; }

private:
    void drawTree(GameObject& object);
    void drawSelected();
    void drawField(Component& component, const FieldInfo& field);

    InspectorModel model_;
    std::vector<std::pair<Weak<GameObject>, bool>> toggles_;  // active flags set in this frame
    OverlayToggle toggle_;
};

}  // namespace pw
