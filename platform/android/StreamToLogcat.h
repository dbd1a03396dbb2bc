#pragma once
// What the program prints to stderr or stdout, to logcat. Android discards both streams, and
// more than the engine's report writes there: the SDL back end's own complaints (a font,
// picture or sound that cannot be loaded, the art cache), SDL_image's, SDL_mixer's and
// FreeType's. For the life of a StreamToLogcat the stream's file descriptor is a pipe whose
// lines a thread of its own writes under kLogcatTag.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "platform/android/Logcat.h"

namespace pw {

// The longest piece of a line written as one entry. logcat cuts an entry at about 4 KB (the
// bound has shrunk once between Android versions), so a longer line goes in pieces of this size.
inline constexpr std::size_t kLogcatLineLimit = 4000;

// Cuts a stream of bytes into logcat's entries: a line is written once its newline has come
// (however many writes it took), a line longer than `limit` bytes in pieces of at most `limit`,
// each cut before a UTF-8 character rather than through it, and whatever is left without a
// newline by Finish. Empty lines are dropped: an empty entry says nothing.
class LogcatLines {
public:
    LogcatLines(LogcatPriority priority, LogcatWriter writer, std::size_t limit = kLogcatLineLimit);
    void Add(std::string_view bytes);
    void Finish();

private:
    void Write(std::string_view line);

    LogcatPriority priority_;
    LogcatWriter write_;
    std::size_t limit_;
    std::string pending_;  // the line so far, never longer than limit_
};

// Redirects `stream` (stderr, stdout) into a pipe read by a thread that hands its lines to
// `writer` as entries of `priority`, and makes the stream line-buffered, so that a line leaves in
// one write and writes from several threads do not interleave within it. The destructor flushes
// the stream, gives its file descriptor back what it had, and waits until the thread has written
// the last line. If the redirection cannot be set up, the stream stays as it was and `writer` is
// told so, once. The writer runs on the thread and must not write to `stream` itself (the
// desktop's WriteLogcat writes to stderr): that would feed the pipe its own lines.
class StreamToLogcat {
public:
    StreamToLogcat(std::FILE* stream, LogcatPriority priority, LogcatWriter writer);
    ~StreamToLogcat();
    StreamToLogcat(const StreamToLogcat&) = delete;
    StreamToLogcat& operator=(const StreamToLogcat&) = delete;

    bool redirected() const { return reader_.joinable(); }

private:
    std::FILE* stream_;
    int fd_ = -1;     // the stream's descriptor
    int saved_ = -1;  // what it referred to before
    std::thread reader_;
};

}  // namespace pw
