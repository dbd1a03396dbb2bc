#include "platform/sdl/Previews.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>  // abs
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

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

// The folder a preview goes into, each folder from previews/ down made if missing; empty, or
// why not: a link or a file where a folder must be.
std::string MakeRealFolders(const fs::path& root, const fs::path& folder) {
    fs::path at = root;
    for (const fs::path& part : folder.lexically_relative(root)) {
        at /= part;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (status.type() == fs::file_type::not_found) {
            if (!fs::create_directory(at, ec) && ec) return ec.message();
            continue;
        }
        if (ec) return ec.message();
        const std::string rel = at.lexically_relative(root).generic_string();
        if (fs::is_symlink(status)) return rel + " is a link; previews go only into real folders";
        if (!fs::is_directory(status)) return rel + " is not a folder";
    }
    return "";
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

bool IsOldPartial(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(kPartialSuffix)) return false;
    // NAME.png.XXXXXX.part
    const std::string_view stem = std::string_view(name).substr(0, name.size() - std::string_view(kPartialSuffix).size());
    if (stem.size() < 7 || stem[stem.size() - 7] != '.' || !IsPreviewName(stem.substr(0, stem.size() - 7))) return false;
    std::error_code ec;
    const auto written = entry.last_write_time(ec);
    return !ec && fs::file_time_type::clock::now() - written > kStalePartial;
}

}  // namespace

PreviewReport UpdatePreviews(const std::string& assetsDir, bool write) {
    PreviewReport report;
    const fs::path root(assetsDir);
    const fs::path previews = root / kPreviewsDir;
    std::error_code ec;
    const fs::file_status folder = fs::symlink_status(previews, ec);
    if (fs::is_symlink(folder)) {
        report.refused = std::string(kPreviewsDir) +
                         " is a link; previews are written only into a real folder inside the asset folder";
        return report;
    }
    if (folder.type() != fs::file_type::not_found && !fs::is_directory(folder)) {
        report.refused = std::string(kPreviewsDir) + " is not a folder";
        return report;
    }

    std::vector<fs::path> pictures;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        if (it->path() == previews) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() == ".svg" && it->is_regular_file(ec)) pictures.push_back(it->path());
    }
    std::sort(pictures.begin(), pictures.end());

    std::unique_ptr<Rasteriser> rasteriser;  // made for the first preview to write
    std::set<fs::path> wanted;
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
        wanted.insert(file);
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
        if (why = MakeRealFolders(root, file.parent_path()); !why.empty()) {
            report.failed.push_back(rel + ": " + why);
            continue;
        }
        if (!rasteriser) rasteriser = std::make_unique<Rasteriser>(1);
        SDL_Surface* small = rasteriser->RasteriseWithin(std::make_shared<const std::string>(*source), size.first,
                                                         size.second, Pictures::kCoarseDeadline, why);
        const bool written = small && WritePng(small, file.string(), why);
        if (small) SDL_FreeSurface(small);
        if (!written) report.failed.push_back(rel + ": " + why);
    }

    // Only files named as previews (and this tool's own temporary files) are ever deleted.
    std::vector<fs::path> unwanted;
    for (auto it = fs::recursive_directory_iterator(previews, ec); !ec && it != fs::end(it); it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(status)) continue;
        const std::string name = it->path().filename().string();
        if ((IsPreviewName(name) && !wanted.contains(it->path())) || IsOldPartial(*it)) unwanted.push_back(it->path());
    }
    std::sort(unwanted.begin(), unwanted.end());
    for (const fs::path& file : unwanted) {
        report.stale.push_back(file.lexically_relative(root).generic_string());
        if (write && !fs::remove(file, ec)) report.failed.push_back(report.stale.back() + ": " + ec.message());
    }
    return report;
}

}  // namespace pw
