/*
 * Encodes an SDL surface to PNG bytes in memory, then puts those bytes on disk with plain POSIX
 * calls relative to an open folder descriptor. The two steps meet only in a byte vector, so an
 * encoding failure is known before the disk is touched. The path variants split off the folder,
 * open it and hand over to the descriptor variants. Each step returns false with its reason in
 * `why`, and the first failure ends the chain.
 */
#include "platform/sdl/PngFile.h"

#include <SDL_image.h>
#include <fcntl.h>     // openat, O_NOFOLLOW, O_EXCL
#include <sys/stat.h>  // fstatat: a device or a pipe is written in place
#include <unistd.h>    // write, close, renameat, unlinkat

#include <cerrno>
#include <cstring>  // strerror
#include <random>   // the temporary file's name

namespace pw {

// On failure `png` may hold part of an image, so use it only after true.
bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>& png, std::string& why) {
    png.clear();
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        why = SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    // The stream can only be appended to: its size is unknown and seeking fails.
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
    // The 1 makes SDL_image close the stream, which frees `rw` through the close callback, so it
    // must not be used afterwards.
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
        // A write may take fewer bytes than asked: of 100 bytes, 60 written leaves `done` at 60
        // and the next pass offers the last 40.
        if (n > 0) done += std::size_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else ok = false;
        // Zero sets no errno, hence the fixed text; it ends the loop, which could otherwise spin
        // forever.
        if (!ok) why = n == 0 ? "nothing written" : std::strerror(errno);
    }
    // Close runs on every path, but its error is reported only if no write failed first.
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool WriteFileWholeAt(int folder, const std::string& name, const std::vector<unsigned char>& bytes,
                      std::string& why) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode) &&
        !S_ISLNK(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            why = "it is a directory";
            return false;
        }
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        return WriteAllAndClose(fd, bytes, why);
    }
    // O_EXCL under a name nobody can guess: nothing planted is followed or overwritten.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = name + ".";
        // sizeof counts the closing NUL: 63 - 1 gives 62 letters, indices 0 to 61.
        for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
        temp += kPartialSuffix;
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = WriteAllAndClose(fd, bytes, why);
    // Renaming within one folder stays on one filesystem, and replaces a link itself, not its
    // target.
    if (ok && ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlinkat(folder, temp.c_str(), 0);
    return ok;
}

bool WriteFileWhole(const std::string& path, const std::vector<unsigned char>& bytes, std::string& why) {
    const std::size_t slash = path.rfind('/');
    // "a.png" gives ".", "/a.png" gives "/", "out/a.png" gives "out".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const bool ok = WriteFileWholeAt(fd, slash == std::string::npos ? path : path.substr(slash + 1), bytes, why);
    ::close(fd);
    return ok;
}

bool WritePng(SDL_Surface* surface, const std::string& path, std::string& why) {
    std::vector<unsigned char> png;
    return EncodePng(surface, png, why) && WriteFileWhole(path, png, why);
}

// `folder` stays open and remains the caller's to close.
bool WritePngAt(SDL_Surface* surface, int folder, const std::string& name, std::string& why) {
    std::vector<unsigned char> png;
    return EncodePng(surface, png, why) && WriteFileWholeAt(folder, name, png, why);
}

}  // namespace pw
