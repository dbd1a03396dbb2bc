#include "platform/sdl/PngFile.h"

#include <SDL_image.h>
#include <fcntl.h>     // O_CLOEXEC
#include <sys/stat.h>  // lstat: a device or a pipe is written in place
#include <unistd.h>

#include <cerrno>
#include <cstdlib>  // mkostemps
#include <cstring>  // strerror

namespace pw {

bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>& png, std::string& why) {
    png.clear();
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        why = SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("not seekable"); };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<unsigned char>*>(r->hidden.unknown.data1);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* r) -> int {
        SDL_FreeRW(r);
        return 0;
    };
    if (IMG_SavePNG_RW(surface, rw, 1) == 0 && !png.empty()) return true;
    why = IMG_GetError();
    if (why.empty()) why = "the PNG encoder made nothing";
    return false;
}

namespace {

// All of `bytes` to `fd`, then closes it; false with errno's text in `why`.
bool WriteAllAndClose(int fd, const std::vector<unsigned char>& bytes, std::string& why) {
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += std::size_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else ok = false;
        if (!ok) why = n == 0 ? "nothing written" : std::strerror(errno);
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool WriteFileWhole(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            why = "it is a directory";
            return false;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        return WriteAllAndClose(fd, bytes, why);
    }
    std::string temp = path + ".XXXXXX" + kPartialSuffix;
    const int suffix = int(std::strlen(kPartialSuffix));
    const int fd = ::mkostemps(temp.data(), suffix, O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // mkostemps makes it 0600; a picture is for everyone to read, as a new file would be.
    ::fchmod(fd, 0644);
    bool ok = WriteAllAndClose(fd, bytes, why);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool WritePng(SDL_Surface* surface, const std::string& path, std::string& why) {
    std::vector<unsigned char> png;
    return EncodePng(surface, png, why) && WriteFileWhole(path, png, why);
}

}  // namespace pw
