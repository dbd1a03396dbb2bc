/*
 * Turns one key press into a pause or a resume by walking the object tree for a component that
 * looks like a level controller and invoking one of its named operations. The component is known
 * by its type's operations and fields, not by its class, so this code needs no header for it.
 * Which operation runs depends on which of two objects is shown, and the pause button is asked
 * first.
 */
#include "platform/sdl/PauseKey.h"

#include <vector>

#include "engine/Registry.h"
#include "engine/Widgets.h"

namespace pw {

namespace {

constexpr std::string_view kPauseOp = "ButtonPaused";
constexpr std::string_view kResumeOp = "ButtonGoon";
constexpr std::string_view kPauseButtonField = "buttonPaused";
constexpr std::string_view kPausedStateField = "buttonStop";

// Both fields must hold objects, because PressPauseKey reads them as GameObject pointers without
// testing them again.
bool IsLevelController(const TypeInfo& type) {
    const FieldInfo* pause = type.field(kPauseButtonField);
    const FieldInfo* paused = type.field(kPausedStateField);
    return type.op(kPauseOp) && type.op(kResumeOp) && pause && pause->kind == FieldKind::Object &&
           paused && paused->kind == FieldKind::Object;
}

Component* FindLevelController(std::span<const std::unique_ptr<GameObject>> roots) {
    std::vector<const GameObject*> walk;
    // Pushed in reverse, as the children are below, so that the stack pops them in their own
    // order: depth first, parent before children.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) walk.push_back(it->get());
    while (!walk.empty()) {
        const GameObject& o = *walk.back();
        walk.pop_back();
        // Skipping here leaves out the whole subtree, as its children are never pushed.
        if (!o.activeSelf() || o.destroyed()) continue;
        for (const auto& c : o.components())
            if (IsLevelController(c->type())) return c.get();
        const auto children = o.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) walk.push_back(it->get());
    }
    return nullptr;
}

bool Shown(const GameObject* o) { return o && !o->destroyed() && o->activeInHierarchy(); }

}  // namespace

PauseKeyResult PressPauseKey(std::span<const std::unique_ptr<GameObject>> roots) {
    Component* level = FindLevelController(roots);
    if (!level) return PauseKeyResult::NoLevel;
    const TypeInfo& type = level->type();
    GameObject* pauseButton = type.field(kPauseButtonField)->get<GameObject*>(*level);
    GameObject* pausedState = type.field(kPausedStateField)->get<GameObject*>(*level);

    if (Shown(pauseButton)) {
        // A locked pause button (while a companion waits to be found) locks the key too.
        const Button* button = pauseButton->GetComponent<Button>();
        if (button && !button->interactable) return PauseKeyResult::Ignored;
        type.op(kPauseOp)->invoke(*level);
        return PauseKeyResult::Paused;
    }
    if (Shown(pausedState)) {
        type.op(kResumeOp)->invoke(*level);
        return PauseKeyResult::Resumed;
    }
    return PauseKeyResult::Ignored;
}

std::string_view PauseKeyOperation(PauseKeyResult result) {
    switch (result) {
        case PauseKeyResult::Paused: return kPauseOp;
        case PauseKeyResult::Resumed: return kResumeOp;
        default: return "";
    }
}

}  // namespace pw
