#pragma once
// What the inspector overlay shows and changes, apart from its drawing (tools/Inspector.cpp):
// the selected object, every registered field read and written through the registry by its
// kind, the engine log's last lines, and the hot reload of the scene being played.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace pw {

class InspectorModel : private EngineObserver {
public:
    static constexpr std::size_t kLogLines = 64;
    static constexpr double kPollSeconds = 1.0;

    explicit InspectorModel(Engine& engine);
    ~InspectorModel() override;
    InspectorModel(const InspectorModel&) = delete;
    InspectorModel& operator=(const InspectorModel&) = delete;

    Engine& engine() { return *engine_; }

    // [SECTION] Selection: null once the object is gone
    GameObject* selected() { return selected_.get(); }
    void Select(GameObject* object) { selected_ = object ? object->weak() : Weak<GameObject>{}; }

    // [SECTION] Fields, by kind: flags, whole numbers, numbers and texts can be edited;
    // references, sprites, colours and bindings are shown as `print` shows them.
    static bool Editable(const FieldInfo& field);
    // The value of an editable field; nullopt for the others.
    static std::optional<Value> Read(Component& component, const FieldInfo& field);
    // False (nothing changed) when the field is not editable or `value` is of another kind.
    static bool Write(Component& component, const FieldInfo& field, const Value& value);
    std::string Describe(Component& component, const FieldInfo& field) const;

    // [SECTION] Log: the last kLogLines lines the engine recorded, oldest first
    const std::deque<std::string>& logLines() const { return log_; }

    // [SECTION] Hot reload
    // Between frames, while the overlay is shown: at most once every kPollSeconds, looks at
    // the active scene's file; when it changed, reads it again and, if it is valid, loads the
    // scene afresh. An invalid file leaves the scene running; `problems` says why, as
    // `partywalk check` would. Returns true when it reloaded.
    bool Poll(double now);
    const std::vector<LoadError>& problems() const { return problems_; }
    const std::string& reloadNote() const { return note_; }

private:
    void LogLine(std::string_view line) override;
    std::optional<std::filesystem::file_time_type> modified(const std::string& scene) const;

    Engine* engine_;
    Weak<GameObject> selected_;
    std::deque<std::string> log_;
    double lastPoll_ = -1e9;
    std::string watched_;  // the scene whose file time is kept
    std::optional<std::filesystem::file_time_type> watchedTime_;
    std::vector<LoadError> problems_;
    std::string note_;
};

}  // namespace pw
