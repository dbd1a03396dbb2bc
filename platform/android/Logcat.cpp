/*
 * Turns engine reports into log lines with a priority. The LogcatReport methods build the text and
 * hand it to write_, which is WriteLogcat unless the constructor was given another writer.
 */
#include "platform/android/Logcat.h"

#ifdef __ANDROID__
#include <android/log.h>
#else
#include <cstdio>
#endif

namespace pw {

void WriteLogcat(LogcatPriority priority, const std::string& line) {
#ifdef __ANDROID__
    // Indexed by the enum's value, so the order must match LogcatPriority: Error is 2 and picks
    // ANDROID_LOG_ERROR.
    const int levels[] = {ANDROID_LOG_INFO, ANDROID_LOG_WARN, ANDROID_LOG_ERROR};
    __android_log_write(levels[static_cast<int>(priority)], kLogcatTag, line.c_str());
#else
    const char* levels[] = {"I", "W", "E"};
    std::fprintf(stderr, "%s/%s: %s\n", levels[static_cast<int>(priority)], kLogcatTag, line.c_str());
#endif
}

void LogcatReport::SceneLoaded(const std::string& scene) {
    write_(LogcatPriority::Info, "scene " + scene + " loaded");
}

void LogcatReport::LoadFailed(const std::vector<LoadError>& errors) {
    // One line per error; an empty list writes nothing.
    for (const LoadError& e : errors) write_(LogcatPriority::Error, e.str());
}

void LogcatReport::Warning(std::string_view line) { write_(LogcatPriority::Warning, std::string(line)); }

void LogcatReport::LogLine(std::string_view line) { write_(LogcatPriority::Info, std::string(line)); }

}  // namespace pw
