// `partywalk sim [--trace] [--max-frames N] [SCRIPT]`: the game booted headless and driven by a script
// (tools/Sim.h), from a file or standard input.

#include <fcntl.h>     // open: a script is checked before it is read
#include <sys/stat.h>  // fstat
#include <unistd.h>    // read, close

#include <cerrno>
#include <cstring>  // strerror
#include <iostream>
#include <streambuf>
#include <system_error>

#include "app/HeadlessBoot.h"
#include "app/Commands.h"
#include "tools/Output.h"
#include "tools/Sim.h"

namespace pw {

namespace {

// A script's bytes straight from its descriptor: a read error is thrown (Sim::Run says so),
// where the standard streams would only see an end of file.
class ScriptSource : public std::streambuf {
public:
    explicit ScriptSource(int fd) : fd_(fd) {}
    ~ScriptSource() override {
        if (fd_ > STDERR_FILENO) ::close(fd_);
    }
    ScriptSource(const ScriptSource&) = delete;
    ScriptSource& operator=(const ScriptSource&) = delete;

protected:
    int_type underflow() override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
            if (n > 0) {
                setg(buffer_, buffer_, buffer_ + n);
                return traits_type::to_int_type(buffer_[0]);
            }
            if (n == 0) return traits_type::eof();
            if (errno != EINTR) throw std::system_error(errno, std::generic_category());
        }
    }

private:
    int fd_;
    char buffer_[16384];
};

// The script's descriptor, or -1 with why not ("No such file or directory").
int OpenScript(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        why = "it is a directory";
        return -1;
    }
    return fd;
}

}  // namespace

int RunSim(const SimOptions& options) {
    std::string error;
    auto boot = BootHeadless({options.common.assets, {}}, &error, options.common.isTestAd);
    if (!boot) {
        std::cerr << "partywalk sim: " << error << '\n';
        return 1;
    }
    int fd = STDIN_FILENO;
    if (!options.script.empty()) {
        std::string why;
        if ((fd = OpenScript(options.script, why)) < 0) {
            std::cerr << "partywalk sim: cannot read the script \"" << options.script << "\": " << why
                      << '\n';
            return ExitStatus(SimStatus::ScriptError);
        }
    }
    ScriptSource source(fd);
    std::istream script(&source);
    StandardOutput out;
    if (!out.Finish("partywalk sim")) return 1;  // a closed descriptor: say so before running
    SimStatus status;
    {
        Sim sim(*boot->engine, out.stream(), std::cerr, {options.trace, options.maxFrames, 0.0f});
        status = sim.Launch();
        if (status == SimStatus::Ok) status = sim.Run(script);
    }
    if (!out.Finish("partywalk sim")) return 1;
    return ExitStatus(status);
}

}  // namespace pw
