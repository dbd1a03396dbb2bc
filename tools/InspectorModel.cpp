/*
 * Keeps the data behind the inspector and reloads the scene being played when its file changes. As
 * an observer of the engine it collects the last log lines, and it reads and writes component
 * fields according to their registered kind. Poll compares the file's time with the one it
 * remembers, checks the file with Reread and only then loads it, leaving the outcome in note_ and
 * problems_.
 */
#include "tools/InspectorModel.h"


namespace pw {

InspectorModel::InspectorModel(Engine& engine) : engine_(&engine) { engine.AddObserver(*this); }

// The engine would otherwise go on calling an observer that no longer exists.
InspectorModel::~InspectorModel() { engine_->RemoveObserver(*this); }

void InspectorModel::LogLine(std::string_view line) {
    log_.emplace_back(line);
    // Lines arrive one at a time, so removing one is enough to keep the limit.
    if (log_.size() > kLogLines) log_.pop_front();
}

// [SECTION] Fields

bool InspectorModel::Editable(const FieldInfo& field) {
    // Read and Write list the same kinds; a new editable kind has to be added to all three.
    switch (field.kind) {
        case FieldKind::Bool:
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::String: return true;
        default: return false;
    }
}

std::optional<Value> InspectorModel::Read(Component& c, const FieldInfo& f) {
    switch (f.kind) {
        case FieldKind::Bool: return f.get<bool>(c);
        case FieldKind::Int: return f.get<int>(c);
        case FieldKind::Float: return f.get<float>(c);
        case FieldKind::String: return f.get<std::string>(c);
        default: return std::nullopt;
    }
}

namespace {
// The value must hold exactly V: an int is not converted for a float field but refused.
template <class V>
bool put(Component& c, const FieldInfo& f, const Value& value) {
    const V* v = std::get_if<V>(&value);
    if (!v) return false;
    f.get<V>(c) = *v;
    return true;
}
}  // namespace

bool InspectorModel::Write(Component& c, const FieldInfo& f, const Value& value) {
    switch (f.kind) {
        case FieldKind::Bool: return put<bool>(c, f, value);
        case FieldKind::Int: return put<int>(c, f, value);
        case FieldKind::Float: return put<float>(c, f, value);
        case FieldKind::String: return put<std::string>(c, f, value);
        default: return false;
    }
}

std::string InspectorModel::Describe(Component& c, const FieldInfo& f) const {
    return FormatField(c, f);
}

// [SECTION] Hot reload

std::optional<std::filesystem::file_time_type> InspectorModel::modified(
    const std::string& scene) const {
    const std::string& dir = engine_->scenes().assetsDir();
    if (dir.empty() || scene.empty()) return std::nullopt;  // a build held in memory
    // With an error code, a file that is missing for a moment gives no time instead of an
    // exception.
    std::error_code ec;
    auto time = std::filesystem::last_write_time(dir + "/scenes/" + scene + ".json", ec);
    if (ec) return std::nullopt;
    return time;
}

bool InspectorModel::Poll(double now) {
    if (now - lastPoll_ < kPollSeconds) return false;
    lastPoll_ = now;
    const std::string scene = engine_->activeSceneName();
    const auto time = modified(scene);
    if (scene != watched_) {  // another scene: its file as it is now is the one playing
        watched_ = scene;
        watchedTime_ = time;
        problems_.clear();
        return false;
    }
    if (!time || time == watchedTime_) return false;
    // Remembered before the file is read, so a broken file is reported once per save and not at
    // every poll.
    watchedTime_ = time;

    std::vector<LoadError> errors;
    // A file with problems stops here, and the scene being played goes on untouched.
    if (!engine_->scenes().Reread(scene, errors)) {
        problems_ = std::move(errors);
        note_ = scene + " was not reloaded: its file has problems";
        return false;
    }
    problems_.clear();
    if (!engine_->LoadSceneNow(scene, &errors)) {
        problems_ = std::move(errors);
        note_ = scene + " failed to load";
        return false;
    }
    watched_ = engine_->activeSceneName();
    note_ = scene + " reloaded from its file";
    return true;
}

}  // namespace pw
