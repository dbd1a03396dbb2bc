#include "level/WalkGuard.h"

#include "level/Tables.h"

namespace pw {

namespace {
// On its way: it walked on in this frame short of the exit line, or it stands between the
// centre line and the exit line (its centre wait, or a stop under a panel). One standing still
// left of the centre line waits to be sent; one put back to the left has ended its walk; one
// that ran on past the exit line has left the stage.
bool OnItsWay(float x, float lastX) {
    if (x >= level::kExitLine) return false;
    return x > lastX || x >= level::kCentreLine;
}
}  // namespace

void WalkGuard::Update() {
    if (!walkers || !shield) return;
    const auto children = walkers->children();
    // The first frame has nothing to compare with: it counts as one without a move.
    if (lastX_.size() != children.size()) {
        lastX_.clear();
        for (const auto& walker : children) lastX_.push_back(walker->localPosition.x);
    }
    bool busy = false;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const float x = children[i]->localPosition.x;
        busy = busy || OnItsWay(x, lastX_[i]);
        lastX_[i] = x;
    }
    if (shield->activeSelf() != busy) shield->SetActive(busy);
}

}  // namespace pw
