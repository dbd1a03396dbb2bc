#include "tools/Output.h"

#include <fcntl.h>   // fcntl: is the descriptor open at all; open
#include <sys/stat.h>  // lstat: a device or a pipe is written in place
#include <unistd.h>  // write, close, unlink

#include <cerrno>
#include <cstdio>   // rename
#include <cstdlib>  // mkostemps
#include <cstring>  // strerror
#include <iostream>

namespace pw {

FdOutput::FdOutput(int fd) : fd_(fd) {
    setp(buffer_, buffer_ + sizeof buffer_);
    // A closed descriptor fails every write; say so before anything is printed.
    if (::fcntl(fd_, F_GETFL) == -1) error_ = "standard output is closed";
}

FdOutput::~FdOutput() { drain(); }

bool FdOutput::drain() {
    const char* at = pbase();
    const char* end = pptr();
    setp(buffer_, buffer_ + sizeof buffer_);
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
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdOutput::sync() { return drain() ? 0 : -1; }

StandardOutput::StandardOutput() : buffer_(STDOUT_FILENO), stream_(&buffer_) {
    if (!buffer_.error().empty()) stream_.setstate(std::ios::badbit);
}

bool StandardOutput::Finish(const std::string& command) {
    stream_.flush();
    if (buffer_.error().empty()) return true;
    std::cerr << command << ": cannot write the output: " << buffer_.error() << '\n';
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
    : fd_(fd), path_(std::move(path)), temp_(std::move(temp)), buffer_(fd), stream_(&buffer_) {}

FileOutput::~FileOutput() { Close(); }

std::string FileOutput::Commit() {
    if (temp_.empty()) return "";
    stream_.flush();
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) return std::strerror(errno);
    temp_.clear();
    return "";
}

std::string FileOutput::Close() {
    if (fd_ < 0) return buffer_.error();
    stream_.flush();
    std::string error = buffer_.error();
    if (::close(fd_) != 0 && error.empty()) error = std::strerror(errno);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());  // never committed: PATH stays as it was
    return error;
}

}  // namespace pw
