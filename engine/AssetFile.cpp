#include "engine/AssetFile.h"

#include <fcntl.h>     // open, O_NONBLOCK, O_NOFOLLOW
#include <sys/stat.h>  // fstat, S_ISREG
#include <unistd.h>    // read, close

#include <algorithm>  // min
#include <cerrno>
#include <cstdio>
#include <cstring>  // std::strerror

namespace pw {

namespace {

const char* DescribeType(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a special file";
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string DescribeBytes(std::uintmax_t bytes) {
    constexpr std::uintmax_t kKi = 1024;
    char text[48];
    if (bytes < kKi) {
        std::snprintf(text, sizeof text, "%ju bytes", bytes);
        return text;
    }
    const char* units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    if (value == double(std::uintmax_t(value))) std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
    else std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::optional<std::string> ReadRegularFile(const std::string& path, const ReadLimits& limits,
                                           std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Looked at before it is opened: opening a device or a FIFO can block or have effects.
    struct stat st {};
    if ((limits.followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("not a regular file but ") + DescribeType(st.st_mode));
    // Non-blocking, so that a FIFO swapped in since the look cannot hang the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (limits.followLinks ? 0 : O_NOFOLLOW);
    Fd file{::open(path.c_str(), flags)};
    if (file.fd < 0) return fail(std::strerror(errno));
    if (::fstat(file.fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("not a regular file but ") + DescribeType(st.st_mode));
    auto tooLarge = [&](std::uintmax_t size) {
        return fail(DescribeBytes(size) + ", larger than the " + DescribeBytes(limits.maxBytes) + " " +
                    limits.kindName + " may be");
    };
    if (std::uintmax_t(st.st_size) > limits.maxBytes) return tooLarge(std::uintmax_t(st.st_size));

    // Read to the end rather than trusting the size: the file may grow or shrink meanwhile. A
    // byte more than its size, so that the read that finds the end needs no larger buffer
    // (growing one would copy the file and, for a while, hold it twice).
    std::string bytes(std::size_t(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > limits.maxBytes) return tooLarge(bytes.size());
            bytes.resize(std::min<std::uintmax_t>(bytes.size() + 64 * 1024, limits.maxBytes + 1));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string RefuseAssetPath(std::string_view path) {
    if (path.starts_with('/')) return "an absolute path; asset paths are relative to the asset folder";
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (path.substr(at, slash - at) == "..") return "a \"..\" part leads outside the asset folder";
        at = slash + 1;
    }
    return "";
}

}  // namespace pw
