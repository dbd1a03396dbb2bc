#include "platform/sdl/SvgBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pw {
namespace {

// A picture whose bands cost `perBand` seconds each and `perRow` a row, on a clock of its own;
// it counts how often each row is made.
class TimedJob final : public SvgBands::Job {
public:
    TimedJob(int w, int h, double perBand, double perRow, double* clock)
        : Job(w, h), made(std::size_t(h), 0), perBand_(perBand), perRow_(perRow), clock_(clock) {}
    std::vector<int> made;

private:
    int rasterise(int y0, int rows, unsigned char* dst) override {
        *clock_ += perBand_ + perRow_ * rows;
        for (int y = y0; y < y0 + rows; ++y) ++made[std::size_t(y)];
        std::fill(dst, dst + std::size_t(rows) * std::size_t(width()) * 4, 0xFF);
        return rows;
    }
    double perBand_, perRow_;
    double* clock_;
};

// Frame after frame, each Step stops by the deadline, give or take one band's own cost (a
// band that is short costs more a row than the last one measured), or makes one row when even
// that takes longer; it goes on where it stopped, making every row once; the speed it learns
// makes the picture in about as many frames as its work needs at the budget.
TEST(BandPace, EachFrameKeepsToItsBudgetAndTheNextGoesOn) {
    struct Case {
        const char* name;
        double perBand, perRow;
        int rows;
    };
    const Case cases[] = {
        {"a fast machine", 1e-4, 1e-5, 1000},
        {"a phone, the band's shapes costing a third of the budget", 2e-3, 5e-4, 1000},
        {"a row alone past the budget", 4e-3, 4e-3, 50},
        {"a picture of one row", 1e-4, 1e-5, 1},
    };
    constexpr double kBudget = 0.006;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double clock = 0.0;
        TimedJob job(7, c.rows, c.perBand, c.perRow, &clock);
        BandPace pace(kBudget);
        const auto now = [&clock] { return clock; };
        int frames = 0;
        for (bool whole = false; !whole && frames < 100000; ++frames) {
            const double start = clock;
            const int before = job.rowsMade();
            whole = pace.Step(job, start + kBudget, now);
            EXPECT_EQ(whole, job.whole());
            EXPECT_GT(job.rowsMade(), before) << "every frame makes a band";
            // The first band, before anything is known of the speed, is kFirstRows tall.
            const double limit = std::max(std::max(kBudget, c.perBand + c.perRow) + c.perBand,
                                          frames == 0 ? c.perBand + c.perRow * BandPace::kFirstRows : 0.0);
            EXPECT_LE(clock - start, limit + 1e-12) << "frame " << frames;
        }
        ASSERT_TRUE(job.whole());
        EXPECT_TRUE(std::all_of(job.made.begin(), job.made.end(), [](int n) { return n == 1; }));
        const double work = c.rows * c.perRow;
        const int needed = int(std::ceil(work / (kBudget - std::min(c.perBand, kBudget / 2))));
        EXPECT_LE(frames, 2 * needed + 8) << "it learns how tall a band may be";
    }
}

}  // namespace
}  // namespace pw
