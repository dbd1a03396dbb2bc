#pragma once
// The game's report on a phone. Android discards stderr, so what the engine tells its observers
// (its log lines, its warnings about the scene it runs, a scene load that failed) goes to
// logcat under one tag: `adb logcat -s partywalk`.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace pw {

inline constexpr const char* kLogcatTag = "partywalk";

enum class LogcatPriority { Info, Warning, Error };

// One line under kLogcatTag: to logcat on Android, to stderr elsewhere (the desktop's tests).
void WriteLogcat(LogcatPriority priority, const std::string& line);

// Where a report's lines go: WriteLogcat, or a test's record of them.
using LogcatWriter = std::function<void(LogcatPriority, const std::string&)>;

class LogcatReport final : public EngineObserver {
public:
    using Writer = LogcatWriter;
    explicit LogcatReport(Writer writer = WriteLogcat) : write_(std::move(writer)) {}

    void SceneLoaded(const std::string& scene) override;
    void LoadFailed(const std::vector<LoadError>& errors) override;
    void Warning(std::string_view line) override;
    void LogLine(std::string_view line) override;

private:
    Writer write_;
};

}  // namespace pw
