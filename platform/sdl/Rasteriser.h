#pragma once
// SVG art rasterised by worker threads, so that no picture can hold up the frame loop: the
// loop waits for what a frame needs with a deadline, and keeps reading quit signals meanwhile.
// SDL_image's rasteriser cannot be interrupted, so a picture past its deadline is given up
// (the caller draws a placeholder) and its worker is left to finish on its own; a new worker
// takes its place. Workers that are still busy when the rasteriser goes are not waited for.
//
// Urgent jobs (what the frame on screen needs) go before the others. A finished picture in
// the format the art cache keeps is stored there by the worker, off the frame loop.

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace pw {

class ArtCache;

// The format SDL_image rasterises SVG into: the art cache keeps pixels in it, and the pictures'
// textures are made in it.
inline constexpr Uint32 kSvgFormat = SDL_PIXELFORMAT_ABGR8888;

// The SVG `source` rasterised by SDL_image to fit w x h pixels; null, with IMG_GetError()
// saying why, when it cannot be.
SDL_Surface* RasteriseSvg(std::string_view source, int w, int h);

class Rasteriser {
public:
    using Clock = std::chrono::steady_clock;

    struct Job {
        std::shared_ptr<const std::string> source;  // the SVG's bytes
        int w = 0, h = 0;
        std::uint64_t cacheKey = 0;            // stored in `cache` when done, if there is one
        std::shared_ptr<ArtCache> cache;
        bool keepResult = true;  // false: only stored in the cache (the worker frees it)
        // Filled in by the worker; read once `done`.
        std::atomic<bool> done{false};
        SDL_Surface* surface = nullptr;  // owned by whoever takes the job's result
        std::string error;
        std::atomic<Clock::rep> started{0};  // when a worker took it; 0 while queued
        bool abandoned = false;              // given up (under the rasteriser's lock)

        ~Job() {
            if (surface) SDL_FreeSurface(surface);
        }
        // How long a worker has been at it.
        Clock::duration running() const {
            const Clock::rep at = started.load();
            return at == 0 ? Clock::duration{} : Clock::now().time_since_epoch() - Clock::duration(at);
        }
    };

    // At least one worker; `workers` 0 picks one fewer than the machine's cores, at most 4.
    explicit Rasteriser(int workers = 0);
    ~Rasteriser();
    Rasteriser(const Rasteriser&) = delete;
    Rasteriser& operator=(const Rasteriser&) = delete;

    void Submit(const std::shared_ptr<Job>& job, bool urgent);
    // Waits until some job finishes or `timeout` passes.
    void WaitAny(std::chrono::milliseconds timeout);
    // Gives a job up: queued, it is dropped; running, its worker is replaced.
    void Abandon(const std::shared_ptr<Job>& job);
    // `source` rasterised at w x h now, on a worker, given up once a worker has been at it for
    // longer than `deadline`: the caller's surface, or null with why not in `why`.
    SDL_Surface* RasteriseWithin(std::shared_ptr<const std::string> source, int w, int h,
                                 std::chrono::milliseconds deadline, std::string& why);

private:
    struct Shared;
    void spawn();

    std::shared_ptr<Shared> shared_;
};

}  // namespace pw
