#include "app/Report.h"

namespace pw {

void ConsoleReport::Failed(const std::string& line) { std::cerr << "partywalk: " << line << '\n'; }

void ConsoleReport::Warning(std::string_view line) { *err_ << "partywalk: " << line << '\n'; }

void ConsoleReport::LogLine(std::string_view line) {
    if (verbose_) *err_ << line << '\n';
}

void ConsoleReport::SceneLoaded(const std::string& scene) {
    if (verbose_) *err_ << "scene " << scene << " loaded\n";
    else if (scenesOnStdout_) *out_ << "scene " << scene << " loaded" << std::endl;
}

void ConsoleReport::LoadFailed(const std::vector<LoadError>& errors) {
    for (const LoadError& e : errors) *err_ << "partywalk: " << e.str() << '\n';
}

}  // namespace pw
