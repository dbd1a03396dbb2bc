/*
 * Turns engine events into console lines. Warnings and failed loads are always passed to err_,
 * while log lines need verbose. Both sinks can be replaced through the constructor, and the
 * defaults end in writeLine.
 */
#include "app/Report.h"

#include <cstdio>

namespace pw {

namespace {

// One write for the line and its end, so that lines of two writers never interleave.
void writeLine(std::FILE* to, std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), to);
}

}  // namespace

void ConsoleReport::ToStderr(std::string_view line) { writeLine(stderr, line); }

void ConsoleReport::ToStdout(std::string_view line) {
    writeLine(stdout, line);
    std::fflush(stdout);
}

// Static, so it writes to the real stderr even when an object's err_ is another sink.
void ConsoleReport::Failed(const std::string& line) { ToStderr("partywalk: " + line); }

void ConsoleReport::Warning(std::string_view line) { err_("partywalk: " + std::string(line)); }

void ConsoleReport::LogLine(std::string_view line) {
    if (verbose_) err_(line);
}

void ConsoleReport::SceneLoaded(const std::string& scene) {
    const std::string line = "scene " + scene + " loaded";
    // Verbose wins: the line goes to err_ alone, never to both sinks.
    if (verbose_) err_(line);
    else if (scenesOnStdout_) out_(line);
}

void ConsoleReport::LoadFailed(const std::vector<LoadError>& errors) {
    for (const LoadError& e : errors) err_("partywalk: " + e.str());
}

}  // namespace pw
