#include "tools/Output.h"

#include <fcntl.h>   // fcntl: is the descriptor open at all; open
#include <sys/stat.h>  // lstat: a device or a pipe is written in place
#include <unistd.h>  // write, close, unlink

#include <algorithm>  // std::min
#include <cerrno>
#include <cstdio>   // rename, fprintf
#include <cstdlib>  // mkostemps
#include <cstring>  // strerror

namespace pw {

FdWriter::FdWriter(int fd) : fd_(fd) {
    // A closed descriptor fails every write; say so before anything is printed.
    if (::fcntl(fd_, F_GETFL) == -1) error_ = "standard output is closed";
}

void FdWriter::Write(std::string_view text) {
    while (!text.empty()) {
        if (used_ == sizeof buffer_ && !Flush()) return;
        const std::size_t n = std::min(text.size(), sizeof buffer_ - used_);
        std::memcpy(buffer_ + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

bool FdWriter::Flush() {
    const char* at = buffer_;
    const char* end = buffer_ + used_;
    used_ = 0;
    if (!error_.empty()) return false;
    while (at < end) {
        const ssize_t n = ::write(fd_, at, std::size_t(end - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        at += n;
    }
    return true;
}

int FdOutput::overflow(int c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    writer_.Write({&byte, 1});
    return writer_.error().empty() ? c : traits_type::eof();
}

std::streamsize FdOutput::xsputn(const char* text, std::streamsize count) {
    writer_.Write({text, std::size_t(count)});
    return writer_.error().empty() ? count : 0;
}

StandardOutput::StandardOutput() : buffer_(STDOUT_FILENO), stream_(&buffer_) {
    if (!buffer_.error().empty()) stream_.setstate(std::ios::badbit);
}

bool StandardOutput::Finish(const std::string& command) {
    stream_.flush();
    if (buffer_.error().empty()) return true;
    // Not std::cerr: this file is in a page's build (FileOutput), where the mere mention of a
    // standard stream brings the C++ streams' start-up and all their locale code along.
    std::fprintf(stderr, "%s: cannot write the output: %s\n", command.c_str(), buffer_.error().c_str());
    return false;
}

std::unique_ptr<FileOutput> FileOutput::Create(const std::string& path, std::string* why) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        const int fd = S_ISDIR(info.st_mode) ? -1 : ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            *why = S_ISDIR(info.st_mode) ? "it is a directory" : std::strerror(errno);
            return nullptr;
        }
        return std::unique_ptr<FileOutput>(new FileOutput(fd, path, ""));
    }
    constexpr std::string_view kSuffix = ".part";
    std::string temp = path + ".XXXXXX" + std::string(kSuffix);
    const int fd = ::mkostemps(temp.data(), int(kSuffix.size()), O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return nullptr;
    }
    ::fchmod(fd, 0644);  // mkostemps makes it 0600: a recording is a file like any other
    return std::unique_ptr<FileOutput>(new FileOutput(fd, path, std::move(temp)));
}

FileOutput::FileOutput(int fd, std::string path, std::string temp)
    : fd_(fd), path_(std::move(path)), temp_(std::move(temp)), writer_(fd) {}

FileOutput::~FileOutput() { Close(); }

std::string FileOutput::Commit() {
    if (temp_.empty()) return "";
    writer_.Flush();
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) return std::strerror(errno);
    temp_.clear();
    return "";
}

std::string FileOutput::Close() {
    if (fd_ < 0) return writer_.error();
    writer_.Flush();
    std::string error = writer_.error();
    if (::close(fd_) != 0 && error.empty()) error = std::strerror(errno);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());  // never committed: PATH stays as it was
    return error;
}

}  // namespace pw
