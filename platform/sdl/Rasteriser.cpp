/*
 * Jobs pass through one queue under one mutex: Submit adds them, and each worker takes one from
 * the front, draws it with the lock released, then locks again to hand over the result. Since a
 * running draw cannot be stopped, Abandon only marks the job and starts another worker, and the
 * marked one exits when its draw returns. RasteriseWithin builds a blocking call with a deadline
 * out of Submit, WaitAny and Abandon.
 */
#include "platform/sdl/Rasteriser.h"

#include <SDL_image.h>

#include <algorithm>
#include <thread>
#include <utility>  // exchange

#include "platform/sdl/ArtCache.h"

namespace pw {

SDL_Surface* RasteriseSvg(std::string_view source, int w, int h) {
    // The stream reads the caller's bytes in place, so they must stay alive until it is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(source.data(), int(source.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    return surface;
}

struct Rasteriser::Shared {
    std::mutex mutex;
    std::condition_variable work;  // a job queued, or stopping
    std::condition_variable done;  // a job finished
    std::deque<std::shared_ptr<Job>> queue;
    bool stopping = false;
};

Rasteriser::Rasteriser(int workers) : shared_(std::make_shared<Shared>()) {
    // One core, or an unknown count reported as 0, still gives one worker; 4 cores give 3, and 8
    // give 4.
    if (workers <= 0) workers = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
    for (int i = 0; i < workers; ++i) spawn();
}

Rasteriser::~Rasteriser() {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    for (auto& job : shared_->queue) job->abandoned = true;
    shared_->queue.clear();
    shared_->work.notify_all();
}

void Rasteriser::spawn() {
    // Detached, holding the shared state: a worker stuck in a picture outlives us harmlessly.
    std::thread([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->work.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping) return;
            std::shared_ptr<Job> job = std::move(shared->queue.front());
            shared->queue.pop_front();
            // Kept at 1 or more, because 0 means still queued to running().
            job->started = std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1);
            lock.unlock();

            SDL_Surface* surface = RasteriseSvg(*job->source, job->w, job->h);
            // SDL keeps its error text per thread, so it has to be read here, on the worker.
            std::string error = surface ? "" : IMG_GetError();
            // Only an exact match in format and size is stored, and this happens even for a job
            // abandoned meanwhile.
            if (surface && job->cache && surface->format->format == kSvgFormat && surface->w == job->w &&
                surface->h == job->h && SDL_LockSurface(surface) == 0) {
                job->cache->Write(job->cacheKey, job->w, job->h, surface->pixels, surface->pitch);
                SDL_UnlockSurface(surface);
            }

            lock.lock();
            if (job->abandoned || shared->stopping || !job->keepResult) {
                // Nobody takes it any more. A worker given up on was replaced: one too many now.
                if (surface) SDL_FreeSurface(surface);
                if (job->abandoned) return;
                job->done.store(true);
                continue;
            }
            job->surface = surface;
            job->error = std::move(error);
            job->done.store(true);
            shared->done.notify_all();
        }
    }).detach();
}

void Rasteriser::Submit(const std::shared_ptr<Job>& job, bool urgent) {
    std::lock_guard lock(shared_->mutex);
    if (urgent) shared_->queue.push_front(job);
    else shared_->queue.push_back(job);
    shared_->work.notify_one();
}

void Rasteriser::WaitAny(std::chrono::milliseconds timeout) {
    std::unique_lock lock(shared_->mutex);
    // May return early or for another job, so callers check their own job again.
    shared_->done.wait_for(lock, timeout);
}

void Rasteriser::Abandon(const std::shared_ptr<Job>& job) {
    std::lock_guard lock(shared_->mutex);
    // A second call must not start a second replacement.
    if (job->done || job->abandoned) return;
    job->abandoned = true;
    const auto queued = std::find(shared_->queue.begin(), shared_->queue.end(), job);
    if (queued != shared_->queue.end()) shared_->queue.erase(queued);
    else spawn();
}

SDL_Surface* Rasteriser::RasteriseWithin(std::shared_ptr<const std::string> source, int w, int h,
                                         std::chrono::milliseconds deadline, std::string& why) {
    auto job = std::make_shared<Job>();
    job->source = std::move(source);
    job->w = w;
    job->h = h;
    Submit(job, true);
    while (!job->done.load()) {
        // Time in the queue does not count: running() is zero until a worker takes the job.
        if (job->running() > deadline) {
            Abandon(job);
            why = "rasterising took longer than " + std::to_string(deadline.count() / 1000) + " s; given up";
            return nullptr;
        }
        WaitAny(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(shared_->mutex);  // the worker hands the job over under it
    // Emptying the job's pointer keeps ~Job from freeing the surface the caller now owns.
    SDL_Surface* surface = std::exchange(job->surface, nullptr);
    if (!surface) why = job->error;
    return surface;
}

}  // namespace pw
