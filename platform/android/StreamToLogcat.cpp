#include "platform/android/StreamToLogcat.h"

#include <fcntl.h>   // O_CLOEXEC, F_DUPFD_CLOEXEC
#include <unistd.h>  // pipe2, dup2, read, close

#include <cerrno>
#include <cstring>  // strerror
#include <system_error>
#include <utility>

namespace pw {

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string Why(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

}  // namespace

LogcatLines::LogcatLines(LogcatPriority priority, LogcatWriter writer, std::size_t limit)
    : priority_(priority), write_(std::move(writer)), limit_(limit) {}

void LogcatLines::Add(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        pending_.append(bytes.substr(0, newline));
        while (pending_.size() > limit_) {
            // Back to the lead byte of the character the limit falls in (at most three back).
            std::size_t cut = limit_;
            for (int back = 0; back < 3 && cut > 1 && IsUtf8Continuation(pending_[cut]); ++back) --cut;
            Write(std::string_view(pending_).substr(0, cut));
            pending_.erase(0, cut);
        }
        if (newline == std::string_view::npos) return;
        Write(pending_);
        pending_.clear();
        bytes.remove_prefix(newline + 1);
    }
}

void LogcatLines::Finish() {
    Write(pending_);
    pending_.clear();
}

void LogcatLines::Write(std::string_view line) {
    if (!line.empty()) write_(priority_, std::string(line));
}

StreamToLogcat::StreamToLogcat(std::FILE* stream, LogcatPriority priority, LogcatWriter writer)
    : stream_(stream) {
    std::fflush(stream);
    fd_ = ::fileno(stream);
    int ends[2] = {-1, -1};
    std::string failure;
    if (fd_ < 0) failure = "it has no file descriptor";
    else if (::pipe2(ends, O_CLOEXEC) != 0) failure = Why("pipe");
    else if ((saved_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0)) < 0) failure = Why("dup");
    else if (::dup2(ends[1], fd_) < 0) failure = Why("dup2");
    if (ends[1] >= 0) ::close(ends[1]);  // the stream's descriptor is the pipe's one writing end now
    if (failure.empty()) {
        try {
            reader_ = std::thread([in = ends[0], lines = LogcatLines(priority, writer)]() mutable {
                char buffer[4096];
                for (;;) {
                    const ssize_t n = ::read(in, buffer, sizeof buffer);
                    if (n > 0) lines.Add({buffer, static_cast<std::size_t>(n)});
                    else if (n == 0 || errno != EINTR) break;
                }
                lines.Finish();
                ::close(in);
            });
        } catch (const std::system_error& e) {
            failure = std::string("no thread: ") + e.what();
            ::dup2(saved_, fd_);  // before the reading end closes: a write into it would raise SIGPIPE
        }
    }
    if (failure.empty()) {
        std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
        return;
    }
    if (ends[0] >= 0) ::close(ends[0]);
    if (saved_ >= 0) ::close(saved_);
    saved_ = -1;
    const char* name = stream == stderr ? "stderr" : stream == stdout ? "stdout" : "a stream";
    writer(LogcatPriority::Error, std::string(name) + " does not reach logcat (what is printed there is lost): " +
                                      failure);
}

StreamToLogcat::~StreamToLogcat() {
    if (!reader_.joinable()) return;
    std::fflush(stream_);
    // The pipe's writing end closes with this (or, should that fail, with the descriptor): the
    // thread reads what is left, writes the last line and ends.
    if (::dup2(saved_, fd_) < 0) ::close(fd_);
    ::close(saved_);
    reader_.join();
}

}  // namespace pw
