// `partywalk sim [--trace] [SCRIPT]`: the game booted headless and driven by a script
// (tools/Sim.h), from a file or standard input.

#include <fcntl.h>     // open: a script is checked before it is read
#include <sys/stat.h>  // fstat
#include <unistd.h>    // close

#include <cerrno>
#include <cstring>  // strerror
#include <fstream>
#include <iostream>

#include "app/Boot.h"
#include "app/Commands.h"
#include "tools/Output.h"
#include "tools/Sim.h"

namespace pw {

namespace {
// Empty when `path` can be read as a script, else why not ("No such file or directory").
std::string whyUnreadable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    const bool directory = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    return directory ? "it is a directory" : "";
}

}  // namespace

int RunSim(const SimOptions& options) {
    std::string error;
    auto boot = Boot::Create({options.common.assets, options.common.isTestAd, {}}, &error);
    if (!boot) {
        std::cerr << "partywalk sim: " << error << '\n';
        return 1;
    }
    std::ifstream file;
    if (!options.script.empty()) {
        std::string why = whyUnreadable(options.script);
        if (why.empty()) {
            file.open(options.script, std::ios::binary);
            if (!file) why = std::strerror(errno);
        }
        if (!why.empty()) {
            std::cerr << "partywalk sim: cannot read the script \"" << options.script << "\": " << why
                      << '\n';
            return ExitStatus(SimStatus::ScriptError);
        }
    }
    StandardOutput out;
    if (!out.Finish("partywalk sim")) return 1;  // a closed descriptor: say so before running
    SimStatus status;
    {
        Sim sim(*boot->engine, out.stream(), std::cerr, {options.trace, 0, 0.0f});
        status = sim.Launch();
        if (status == SimStatus::Ok) status = sim.Run(options.script.empty() ? std::cin : file);
    }
    if (!out.Finish("partywalk sim")) return 1;
    return ExitStatus(status);
}

}  // namespace pw
