#include "platform/sdl/Previews.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>    // fdopendir: the previews folder is walked by descriptor
#include <fcntl.h>     // openat, O_NOFOLLOW
#include <sys/stat.h>  // fstatat
#include <unistd.h>    // dup, close, unlinkat

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>  // abs
#include <cstdio>
#include <cstring>  // strerror
#include <filesystem>
#include <memory>
#include <set>
#include <utility>  // exchange

#include "engine/AssetFile.h"
#include "engine/FieldKinds.h"  // ParseFloat
#include "engine/Hash.h"
#include "platform/sdl/Pictures.h"  // RefusePicture, the rasterising deadline
#include "platform/sdl/PngFile.h"
#include "platform/sdl/Rasteriser.h"

namespace pw {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kHashDigits = 16;
// A temporary file this old belongs to a run that was killed: a preview takes milliseconds.
constexpr auto kStalePartial = std::chrono::minutes(10);
}  // namespace

std::string PreviewPath(std::string_view picture, std::string_view source) {
    const std::size_t dot = picture.rfind('.');
    const std::size_t slash = picture.rfind('/');
    const std::string_view stem =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
            ? picture.substr(0, dot)
            : picture;
    char hash[kHashDigits + 1];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(source)));
    return std::string(kPreviewsDir) + "/" + std::string(stem) + "-" + hash + ".png";
}

bool IsPreviewName(std::string_view name) {
    constexpr std::string_view kTail = ".png";
    if (name.size() < 1 + kHashDigits + kTail.size() || !name.ends_with(kTail)) return false;
    const std::string_view hash = name.substr(name.size() - kTail.size() - kHashDigits, kHashDigits);
    return name[name.size() - kTail.size() - kHashDigits - 1] == '-' &&
           std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::pair<int, int> PreviewSize(double w, double h) {
    const double scale = std::min(1.0 / kPreviewDivisor, double(kPreviewLongSide) / std::max({w, h, 1.0}));
    return {std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale)))};
}

// [SECTION] The size an SVG declares

namespace {

// The value of attribute `name` in the start tag `tag`; nullopt when it has none.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    std::size_t i = 0;
    while (i < tag.size()) {
        const std::size_t eq = tag.find('=', i);
        if (eq == std::string_view::npos) return std::nullopt;
        std::size_t nameEnd = eq;
        while (nameEnd > i && std::isspace(static_cast<unsigned char>(tag[nameEnd - 1]))) --nameEnd;
        std::size_t nameStart = nameEnd;
        while (nameStart > i && !std::isspace(static_cast<unsigned char>(tag[nameStart - 1]))) --nameStart;
        std::size_t q = eq + 1;
        while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) return std::nullopt;
        const std::size_t close = tag.find(tag[q], q + 1);
        if (close == std::string_view::npos) return std::nullopt;
        if (tag.substr(nameStart, nameEnd - nameStart) == name) return tag.substr(q + 1, close - q - 1);
        i = close + 1;
    }
    return std::nullopt;
}

// A length in pixels at 96 per inch, as the rasteriser reads it; nullopt for none it can use
// (a percentage has nothing to be a percentage of on the root element).
std::optional<double> Length(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::size_t end = 0;
    while (end < text.size() && std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos) ++end;
    // "2e" of "2em" is no exponent.
    while (end > 0 && (text[end - 1] == 'e' || text[end - 1] == 'E')) --end;
    const std::optional<float> number = ParseFloat(text.substr(0, end));
    if (!number) return std::nullopt;
    const std::string_view unit = text.substr(end);
    struct Unit {
        std::string_view name;
        double pixels;
    };
    static constexpr Unit kUnits[] = {{"", 1.0},       {"px", 1.0},       {"pt", 96.0 / 72.0}, {"pc", 16.0},
                                      {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96.0}};
    for (const Unit& u : kUnits)
        if (unit == u.name) return double(*number) * u.pixels;
    return std::nullopt;
}

}  // namespace

std::optional<std::pair<double, double>> SvgSize(std::string_view source, std::string* why) {
    std::size_t at = 0;
    for (;; at += 4) {
        at = source.find("<svg", at);
        if (at == std::string_view::npos) {
            *why = "no <svg> element";
            return std::nullopt;
        }
        const char next = at + 4 < source.size() ? source[at + 4] : '\0';
        if (next == '>' || next == '/' || std::isspace(static_cast<unsigned char>(next))) break;
    }
    std::size_t end = at + 4;
    for (char quote = 0; end < source.size(); ++end) {
        const char c = source[end];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    const std::string_view tag = source.substr(at + 4, end - at - 4);
    std::optional<double> w, h;
    if (auto v = Attribute(tag, "width")) w = Length(*v);
    if (auto v = Attribute(tag, "height")) h = Length(*v);
    if (auto box = Attribute(tag, "viewBox"); box && (!w || !h)) {
        std::string numbers(*box);
        std::replace(numbers.begin(), numbers.end(), ',', ' ');
        double x = 0, y = 0, bw = 0, bh = 0;
        if (std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &x, &y, &bw, &bh) == 4) {
            if (!w) w = bw;
            if (!h) h = bh;
        }
    }
    const auto usable = [](const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0.0; };
    if (!usable(w) || !usable(h)) {
        *why = "its <svg> element declares no size (width and height in pixels, or a viewBox)";
        return std::nullopt;
    }
    return std::pair{*w, *h};
}

// [SECTION] The previews folder

namespace {

// A real folder, opened without following a link: every name below it is resolved from this
// descriptor alone, so a link swapped in on the way cannot lead the tool outside.
class Folder {
public:
    Folder() = default;
    explicit Folder(int fd) : fd_(fd) {}
    Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Folder& operator=(Folder&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Folder() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    static Folder Open(const std::string& path) {
        return Folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    // The folder `name` in this one, made when `make` and missing; empty with errno ELOOP for a
    // link, ENOTDIR for anything else that is not a folder.
    Folder Sub(const std::string& name, bool make) const {
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::openat(fd_, name.c_str(), kFlags);
        if (fd < 0 && errno == ENOENT && make && (::mkdirat(fd_, name.c_str(), 0755) == 0 || errno == EEXIST))
            fd = ::openat(fd_, name.c_str(), kFlags);
        if (fd < 0 && errno == ENOTDIR) {
            // O_NOFOLLOW on a link to a folder gives ENOTDIR with O_DIRECTORY on some kernels.
            struct stat info {};
            if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) errno = ELOOP;
        }
        return Folder(fd);
    }

private:
    int fd_ = -1;
};

// Why `rel` (a folder below the asset folder) cannot be used, after Folder::Sub failed.
std::string FolderProblem(const std::string& rel) {
    if (errno == ELOOP) return rel + " is a link; previews go only into real folders";
    if (errno == ENOTDIR) return rel + " is not a folder";
    return rel + ": " + std::strerror(errno);
}

// The folder a preview at `rel` ("previews/art/ui/x-....png") goes into, each folder below the
// previews folder made if missing; empty with why not in `why`.
Folder PreviewFolder(const Folder& previews, const std::string& rel, std::string& why) {
    Folder at(::dup(previews.fd()));
    std::string walked(kPreviewsDir);
    std::size_t start = kPreviewsDir.size() + 1;
    for (std::size_t slash; (slash = rel.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string part = rel.substr(start, slash - start);
        walked += "/" + part;
        Folder next = at.Sub(part, true);
        if (!next) {
            why = FolderProblem(walked);
            return {};
        }
        at = std::move(next);
    }
    return at;
}

// Why the preview at `file` is not the one of a picture of that declared size; empty when it
// is. Decoded as the game decodes a preview.
std::string Damage(const fs::path& file, std::pair<int, int> expected) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) return "a link, not a preview";
    std::string why;
    const auto bytes = ReadAssetFile(file.string(), AssetKind::Picture, &why);
    if (!bytes) return why;
    if (std::string refused = Pictures::RefusePicture(file.string(), *bytes); !refused.empty()) return refused;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) return IMG_GetError();
    // SDL_image rounds a rasterised size up, after float arithmetic: 43 may come out as 44.
    if (std::abs(surface->w - expected.first) > 1 || std::abs(surface->h - expected.second) > 1)
        why = std::to_string(surface->w) + " x " + std::to_string(surface->h) + " pixels, not " +
              std::to_string(expected.first) + " x " + std::to_string(expected.second);
    SDL_FreeSurface(surface);
    return why;
}

// One of this tool's temporary files (NAME.png.XXXXXX.part) left by a run that was killed.
bool IsOldPartial(std::string_view name, const struct stat& info) {
    const std::string_view suffix = kPartialSuffix;
    if (!name.ends_with(suffix)) return false;
    const std::string_view stem = name.substr(0, name.size() - suffix.size());
    if (stem.size() < 7 || stem[stem.size() - 7] != '.' || !IsPreviewName(stem.substr(0, stem.size() - 7))) return false;
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(info.st_mtime);
    return age > kStalePartial;
}

// Below `folder` (at `rel`), the files that are previews no picture wants, or old temporary
// files: reported as stale and, with `write`, deleted. Folders are entered by descriptor and
// links never followed; nothing else is touched.
void RemoveStale(const Folder& folder, const std::string& rel, const std::set<std::string>& wanted, bool write,
                 PreviewReport& report) {
    std::vector<std::string> names;
    if (DIR* listing = ::fdopendir(::dup(folder.fd()))) {
        while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const std::string path = rel + "/" + name;
        if (S_ISDIR(info.st_mode)) {
            if (Folder sub = folder.Sub(name, false)) RemoveStale(sub, path, wanted, write, report);
            continue;
        }
        if (!S_ISREG(info.st_mode)) continue;
        if (!(IsPreviewName(name) && !wanted.contains(path)) && !IsOldPartial(name, info)) continue;
        report.stale.push_back(path);
        if (write && ::unlinkat(folder.fd(), name.c_str(), 0) != 0)
            report.failed.push_back(path + ": " + std::strerror(errno));
    }
}

}  // namespace

PreviewReport UpdatePreviews(const std::string& assetsDir, bool write) {
    PreviewReport report;
    const fs::path root(assetsDir);
    const fs::path previewsPath = root / kPreviewsDir;
    const Folder rootFolder = Folder::Open(assetsDir);
    if (!rootFolder) {
        report.refused = std::string(".: cannot be opened: ") + std::strerror(errno);
        return report;
    }
    Folder previews = rootFolder.Sub(std::string(kPreviewsDir), false);
    if (!previews && errno != ENOENT) {
        report.refused = errno == ELOOP ? std::string(kPreviewsDir) +
                                              " is a link; previews are written only into a real folder inside the asset folder"
                                        : FolderProblem(std::string(kPreviewsDir));
        return report;
    }

    std::error_code ec;
    std::vector<fs::path> pictures;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        if (it->path() == previewsPath) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() == ".svg" && it->is_regular_file(ec)) pictures.push_back(it->path());
    }
    std::sort(pictures.begin(), pictures.end());

    std::unique_ptr<Rasteriser> rasteriser;  // made for the first preview to write
    std::set<std::string> wanted;
    for (const fs::path& picture : pictures) {
        const std::string rel = picture.lexically_relative(root).generic_string();
        std::string why;
        const auto source = ReadAssetFile(picture.string(), AssetKind::Picture, &why);
        const auto natural = source ? SvgSize(*source, &why) : std::nullopt;
        if (!natural) {
            report.failed.push_back(rel + ": " + why);
            continue;
        }
        const auto size = PreviewSize(natural->first, natural->second);
        const std::string preview = PreviewPath(rel, *source);
        const fs::path file = root / preview;
        wanted.insert(preview);
        if (fs::symlink_status(file, ec).type() != fs::file_type::not_found) {
            const std::string damage = Damage(file, size);
            if (damage.empty()) {
                ++report.current;
                continue;
            }
            report.damaged.push_back(preview + ": " + damage);
        } else {
            report.missing.push_back(rel);
        }
        if (!write) continue;
        if (!previews && !(previews = rootFolder.Sub(std::string(kPreviewsDir), true))) {
            report.failed.push_back(rel + ": " + FolderProblem(std::string(kPreviewsDir)));
            continue;
        }
        const Folder into = PreviewFolder(previews, preview, why);
        if (!into) {
            report.failed.push_back(rel + ": " + why);
            continue;
        }
        if (!rasteriser) rasteriser = std::make_unique<Rasteriser>(1);
        SDL_Surface* small = rasteriser->RasteriseWithin(std::make_shared<const std::string>(*source), size.first,
                                                         size.second, Pictures::kCoarseDeadline, why);
        const bool written = small && WritePngAt(small, into.fd(), file.filename().string(), why);
        if (small) SDL_FreeSurface(small);
        if (!written) report.failed.push_back(rel + ": " + why);
    }

    // Only files named as previews (and this tool's own temporary files) are ever deleted.
    if (previews) RemoveStale(previews, std::string(kPreviewsDir), wanted, write, report);
    return report;
}

}  // namespace pw
