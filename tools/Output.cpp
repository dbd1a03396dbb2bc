#include "tools/Output.h"

#include <fcntl.h>   // fcntl: is the descriptor open at all; open
#include <unistd.h>  // write, close

#include <cerrno>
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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<FileOutput>(new FileOutput(fd));
}

FileOutput::FileOutput(int fd) : fd_(fd), buffer_(fd), stream_(&buffer_) {}

FileOutput::~FileOutput() { Close(); }

std::string FileOutput::Close() {
    if (fd_ < 0) return buffer_.error();
    stream_.flush();
    std::string error = buffer_.error();
    if (::close(fd_) != 0 && error.empty()) error = std::strerror(errno);
    fd_ = -1;
    return error;
}

}  // namespace pw
