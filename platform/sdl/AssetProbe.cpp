#include "platform/sdl/AssetProbe.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include "engine/AssetFile.h"
#include "platform/sdl/Audio.h"    // RefuseSound
#include "platform/sdl/Pictures.h"  // RefusePicture, the rasterising deadline
#include "platform/sdl/QuietStderr.h"
#include "platform/sdl/Rasteriser.h"

namespace pw {

namespace {
// A small raster is enough to parse the SVG, and cheap to draw.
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
    if (it == pictures_.end()) it = pictures_.emplace(path, probe(path, false, false)).first;
    return it->second;
}

const std::string& AssetProbe::Sound(const std::string& path, bool streamed) {
    auto& known = streamed ? music_ : sounds_;
    auto it = known.find(path);
    if (it == known.end()) it = known.emplace(path, probe(path, true, streamed)).first;
    return it->second;
}

std::string AssetProbe::probe(const std::string& path, bool sound, bool streamed) {
    std::string why;
    const auto bytes =
        ReadAssetFile(assetsDir_ + "/" + path, sound ? AssetKind::Sound : AssetKind::Picture, &why);
    if (!bytes) return why;
    if (sound) {
        if (!audioOpen_) return "";  // no decoder to ask; the file at least reads
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        if (!rw) return SDL_GetError();
        if (streamed) {  // music is opened, as the game opens it, and streams
            Mix_Music* music = Mix_LoadMUS_RW(rw, 1);
            if (!music) return Mix_GetError();
            Mix_FreeMusic(music);
            return "";
        }
        if (std::string refused = SdlAudio::RefuseSound(*bytes); !refused.empty()) {
            SDL_RWclose(rw);
            return refused;
        }
        Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) return Mix_GetError();
        Mix_FreeChunk(chunk);
        return "";
    }
    if (std::string refused = Pictures::RefusePicture(path, *bytes); !refused.empty()) return refused;
    return EndsWith(path, ".svg") ? rasterise(*bytes) : decodePng(*bytes);
}

std::string AssetProbe::decodePng(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) return IMG_GetError();
    SDL_FreeSurface(surface);
    return "";
}

// On a worker, as the game does, and given up after the game's own deadline: a picture whose
// drawing never ends must not hang the checker either.
std::string AssetProbe::rasterise(const std::string& bytes) {
    if (!rasteriser_) rasteriser_ = std::make_unique<Rasteriser>(1);
    std::string why;
    SDL_Surface* surface = rasteriser_->RasteriseWithin(std::make_shared<const std::string>(bytes), kSvgProbeSize,
                                                        kSvgProbeSize, Pictures::kCoarseDeadline, why);
    if (surface) SDL_FreeSurface(surface);
    return why;
}

}  // namespace pw
