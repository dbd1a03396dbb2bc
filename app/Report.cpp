#include "app/Report.h"

#include <cstdio>

namespace pw {

void ConsoleReport::Failed(const std::string& line) { std::fprintf(stderr, "partywalk: %s\n", line.c_str()); }

void ConsoleReport::Warning(std::string_view line) {
    std::fprintf(stderr, "partywalk: %.*s\n", int(line.size()), line.data());
}

void ConsoleReport::LogLine(std::string_view line) {
    if (verbose_) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

void ConsoleReport::SceneLoaded(const std::string& scene) {
    if (verbose_) std::fprintf(stderr, "scene %s loaded\n", scene.c_str());
    else if (scenesOnStdout_) std::printf("scene %s loaded\n", scene.c_str());
}

void ConsoleReport::LoadFailed(const std::vector<LoadError>& errors) {
    for (const LoadError& e : errors) Failed(e.str());
}

}  // namespace pw
