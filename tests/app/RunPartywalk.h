#pragma once
// Runs the partywalk executable as a process and captures what it says: for the tests of its
// command line and exit statuses.

#include <sys/wait.h>
#include <unistd.h>  // getpid

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace pw::test {

struct Outcome {
    int status = -1;  // exit status, -1 when killed by a signal
    std::string out, err;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file in the test's temporary folder, unique to this process.
inline std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path =
        ::testing::TempDir() + "partywalk_" + std::to_string(::getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// `args` are shell words; `env` is put in front of the command ("env -u DISPLAY", say);
// `stdoutTo` replaces the capture of standard output (">/dev/full", ">&-").
inline Outcome RunPartywalk(const std::string& args, const std::string& input = "",
                            const std::string& env = "", const std::string& stdoutTo = "") {
    static int runs = 0;
    const std::string tag = "run" + std::to_string(++runs);
    const std::string in = WriteTemp(tag + ".in", input);
    const std::string out = WriteTemp(tag + ".out", "");
    const std::string err = WriteTemp(tag + ".err", "");
    const std::string command = env + " '" PW_PARTYWALK_EXE "' " + args + " <'" + in + "' " +
                                (stdoutTo.empty() ? ">'" + out + "'" : stdoutTo) + " 2>'" +
                                err + "'";
    const int raw = std::system(command.c_str());
    Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    return o;
}

}  // namespace pw::test
