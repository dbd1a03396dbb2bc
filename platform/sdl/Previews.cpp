#include "platform/sdl/Previews.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/AssetFile.h"
#include "engine/Hash.h"

namespace pw {

namespace fs = std::filesystem;

std::string PreviewPath(std::string_view picture, std::string_view source) {
    const std::size_t dot = picture.rfind('.');
    const std::size_t slash = picture.rfind('/');
    const std::string_view stem =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
            ? picture.substr(0, dot)
            : picture;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(source)));
    return std::string(kPreviewsDir) + "/" + std::string(stem) + "-" + hash + ".png";
}

std::pair<int, int> PreviewSize(int w, int h) {
    const double scale = std::min(1.0 / kPreviewDivisor, double(kPreviewLongSide) / std::max({w, h, 1}));
    return {std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale)))};
}

namespace {

SDL_Surface* Rasterise(const std::string& source, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(source.data(), int(source.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = w > 0 ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    return s;
}

// The preview of `source` at `file`, written whole or not at all; empty, or why not.
std::string WritePreview(const std::string& source, const fs::path& file) {
    SDL_Surface* natural = Rasterise(source, 0, 0);
    if (!natural) return IMG_GetError();
    if (natural->w <= 0 || natural->h <= 0) {
        SDL_FreeSurface(natural);
        return "a picture of no size";
    }
    const auto [w, h] = PreviewSize(natural->w, natural->h);
    SDL_FreeSurface(natural);
    SDL_Surface* small = Rasterise(source, w, h);
    if (!small) return IMG_GetError();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temp = file.string() + ".part";
    std::string why;
    if (IMG_SavePNG(small, temp.c_str()) != 0) why = IMG_GetError();
    SDL_FreeSurface(small);
    if (why.empty()) fs::rename(temp, file, ec);
    if (why.empty() && ec) why = ec.message();
    if (!why.empty()) fs::remove(temp, ec);
    return why;
}

}  // namespace

PreviewReport UpdatePreviews(const std::string& assetsDir, bool write) {
    PreviewReport report;
    const fs::path root(assetsDir);
    const fs::path previews = root / kPreviewsDir;
    std::set<fs::path> wanted;
    std::vector<fs::path> pictures;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec)) {
        if (it->path() == previews) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() == ".svg" && it->is_regular_file(ec)) pictures.push_back(it->path());
    }
    std::sort(pictures.begin(), pictures.end());
    for (const fs::path& picture : pictures) {
        const std::string rel = picture.lexically_relative(root).generic_string();
        std::string why;
        const auto source = ReadAssetFile(picture.string(), AssetKind::Picture, &why);
        if (!source) {
            report.failed.push_back(rel + ": " + why);
            continue;
        }
        const fs::path file = root / PreviewPath(rel, *source);
        wanted.insert(file);
        if (fs::is_regular_file(file, ec)) {
            ++report.current;
            continue;
        }
        report.missing.push_back(rel);
        if (!write) continue;
        if (why = WritePreview(*source, file); !why.empty()) report.failed.push_back(rel + ": " + why);
    }
    std::vector<fs::path> unwanted;
    for (auto it = fs::recursive_directory_iterator(previews, ec); !ec && it != fs::end(it); it.increment(ec))
        if (!it->is_directory(ec) && !wanted.contains(it->path())) unwanted.push_back(it->path());
    std::sort(unwanted.begin(), unwanted.end());
    for (const fs::path& file : unwanted) {
        report.stale.push_back(file.lexically_relative(root).generic_string());
        if (write && !fs::remove(file, ec)) report.failed.push_back(report.stale.back() + ": " + ec.message());
    }
    return report;
}

}  // namespace pw
