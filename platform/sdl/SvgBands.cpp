#include "platform/sdl/SvgBands.h"

#include <algorithm>
#include <cstring>

namespace pw {

SvgBands::Job::Job(int w, int h) : w_(w), h_(h), pixels_(std::size_t(w) * std::size_t(h) * 4) {}

int SvgBands::Job::Rows(int rows) {
    if (whole()) return made_;
    const std::size_t pitch = std::size_t(w_) * 4;
    unsigned char* dst = pixels_.data() + std::size_t(made_) * pitch;
    const int made = std::clamp(rasterise(made_, std::clamp(rows, 1, h_ - made_), dst), 1, h_ - made_);
    for (std::size_t i = 3, end = std::size_t(made) * pitch; opaque_ && i < end; i += 4)
        opaque_ = dst[i] == 0xFF;
    made_ += made;
    return made_;
}

bool BandPace::Step(SvgBands::Job& job, double deadline, const std::function<double()>& clock) {
    for (double now = clock(); !job.whole();) {
        int rows = rows_;
        if (perRow_ > 0.0) rows = std::clamp(int((deadline - now) / perRow_), 1, rows_);
        const int before = job.rowsMade();
        const int made = job.Rows(rows) - before;
        const double end = clock();
        // A band cut short at the bottom says nothing of the next. Each band flattens the
        // shapes it crosses afresh, so a short band costs more a row: the estimate errs
        // towards shorter frames.
        if (made == rows) {
            perRow_ = std::max(end - now, 1e-9) / made;
            rows_ = std::clamp(int(target_ / perRow_), std::max(1, rows_ / 2), rows_ * 2);
        }
        now = end;
        if (now + perRow_ > deadline) break;
    }
    return job.whole();
}

}  // namespace pw
