// Runs a command and prints what it cost: wall seconds, CPU seconds (user + system, of it and
// its children) and peak RSS in KiB, on one line. GNU time rounds CPU time to 10 ms, which is a
// fifth of what a start-up of ours costs; rusage has microseconds.
//
// Usage: runstat OUTFILE COMMAND [ARG...]   (the command's own output passes through)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: runstat OUTFILE COMMAND [ARG...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("runstat: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("runstat: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("runstat: wait4");
        return 2;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // wait4 gives the child's own usage; what it waited for is in RUSAGE_CHILDREN (it has ended).
    rusage all{};
    getrusage(RUSAGE_CHILDREN, &all);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    const double cpu = seconds(all.ru_utime) + seconds(all.ru_stime);
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror("runstat: output");
        return 2;
    }
    std::fprintf(out, "%.4f %.4f %ld\n", wall, cpu, all.ru_maxrss);
    std::fclose(out);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
