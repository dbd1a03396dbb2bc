#include "platform/sdl/AssetProbe.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include "engine/AssetFile.h"
#include "platform/sdl/QuietStderr.h"

namespace pw {

namespace {
// Decoding only: a small raster is enough to parse the SVG and cheap to draw.
constexpr int kSvgProbeSize = 64;

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

AssetProbe::AssetProbe(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
    // SDL's dummy device decodes every sound as a real one does and needs no hardware.
    QuietStderr quiet;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return;
    Mix_Init(MIX_INIT_OGG);
    audioOpen_ = true;
}

AssetProbe::~AssetProbe() {
    if (audioOpen_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    SDL_Quit();  // also frees SDL's per-thread error text
}

const std::string& AssetProbe::Picture(const std::string& path) {
    auto it = pictures_.find(path);
    if (it == pictures_.end()) it = pictures_.emplace(path, probe(path, false)).first;
    return it->second;
}

const std::string& AssetProbe::Sound(const std::string& path) {
    auto it = sounds_.find(path);
    if (it == sounds_.end()) it = sounds_.emplace(path, probe(path, true)).first;
    return it->second;
}

std::string AssetProbe::probe(const std::string& path, bool sound) {
    std::string why;
    const auto bytes =
        ReadAssetFile(assetsDir_ + "/" + path, sound ? AssetKind::Sound : AssetKind::Picture, &why);
    if (!bytes) return why;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    if (!rw) return SDL_GetError();
    if (sound) {
        if (!audioOpen_) {
            SDL_RWclose(rw);
            return "";  // no decoder to ask; the file at least reads
        }
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) return Mix_GetError();
        Mix_FreeChunk(chunk);
        return "";
    }
    SDL_Surface* surface = EndsWith(path, ".svg") ? IMG_LoadSizedSVG_RW(rw, kSvgProbeSize, kSvgProbeSize)
                                                  : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!surface) return IMG_GetError();
    SDL_FreeSurface(surface);
    return "";
}

}  // namespace pw
