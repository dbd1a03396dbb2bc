#include "tools/Record.h"

#include <algorithm>  // std::max, std::none_of
#include <cmath>      // std::round
#include <cstdio>
#include <functional>

#include "ads/AdEmpty.h"  // kAdManagerObject
#include "tools/Sim.h"

namespace pw {

namespace {

// Exactly as `dt` reads it back: nine significant digits round-trip a float.
std::string exactFloat(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

void walk(const GameObject& object, const std::function<void(const GameObject&)>& visit) {
    if (object.destroyed()) return;
    visit(object);
    for (const auto& child : object.children()) walk(*child, visit);
}

const GameObject& rootOf(const GameObject& object) {
    const GameObject* o = &object;
    while (o->parent()) o = o->parent();
    return *o;
}

}  // namespace

SessionRecorder::SessionRecorder(Engine& engine, LineOut out, std::string_view header)
    : engine_(&engine), out_(std::move(out)) {
    while (!header.empty()) {
        const std::size_t end = header.find('\n');
        line("# " + std::string(header.substr(0, end)));
        header = end == std::string_view::npos ? "" : header.substr(end + 1);
    }
    engine.AddObserver(*this);
    engine.inbox().WatchPosts([this](std::string_view receiver, std::string_view op, std::string_view message) {
        // Only the reward answer has a script line; the inbox takes nothing else from a host.
        if (receiver == kAdManagerObject && op == kRewardOperation) HostMessage(message);
    });
}

SessionRecorder::~SessionRecorder() {
    engine_->inbox().WatchPosts(nullptr);
    Finish();
}

void SessionRecorder::line(std::string_view text) { out_(text); }

void SessionRecorder::flushFrames() {
    if (runFrames_ == 0) return;
    if (runDt_ != writtenDt_) {
        line("dt " + exactFloat(runDt_));
        writtenDt_ = runDt_;
    }
    line(runFrames_ == 1 ? std::string("frame") : "frame " + std::to_string(runFrames_));
    runFrames_ = 0;
}

float SessionRecorder::FrameStarting(float measured) {
    if (finished_) return measured;
    carried_ += measured;
    measuredSum_ += measured;
    ++measuredFrames_;
    auto onGrid = [](double seconds) {
        return float(std::max(0.0, std::round(seconds * kFrameGrid)) / kFrameGrid);
    };
    float dt = steady_;
    if (steady_ < 0.0f || std::abs(carried_ - steady_) > kDrift) {
        dt = onGrid(carried_);  // this frame takes up what the clock is owed
        // From now on the mean frame of the run that ends here, once there was a run to say.
        steady_ = onGrid(measuredFrames_ >= kMeanFrames ? measuredSum_ / double(measuredFrames_)
                                                        : double(measured));
        measuredSum_ = 0.0;
        measuredFrames_ = 0;
    }
    carried_ -= dt;
    if (runFrames_ > 0 && dt != runDt_) flushFrames();
    runDt_ = dt;
    ++runFrames_;
    return dt;
}

std::string SessionRecorder::TapRef(const Engine& engine, const GameObject& button) {
    const std::string path = button.path();
    const GameObject& root = rootOf(button);
    const std::string ref = SimRefOf(path, root.name() == kAdManagerObject && root.keptAcrossLoads());
    // A name shared with a sibling would take the tap to the first of them.
    if (ref.starts_with('/') && engine.FindPath(path) != &button) return "";
    return ref;
}

void SessionRecorder::Tapping(const GameObject& button) {
    if (finished_) return;
    flushFrames();
    std::string ref = TapRef(*engine_, button);
    if (ref.empty()) line("# a tap on \"" + button.path() + "\", which no REF names");
    else line("tap " + ref);
}

void SessionRecorder::BackPressing() {
    if (finished_) return;
    flushFrames();
    line("back");
}

void SessionRecorder::ApplicationPausing(bool paused) {
    if (finished_) return;
    flushFrames();
    line(paused ? "away on" : "away off");
}

void SessionRecorder::HostMessage(std::string_view message) {
    if (finished_) return;
    flushFrames();
    // A line break would end the line, and a reader of scripts saved with CRLF drops a
    // carriage return at the end: a message with a control byte is written escaped.
    const bool plain = std::none_of(message.begin(), message.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    });
    line(plain ? "host " + std::string(message) : "host-escaped " + EscapeHostMessage(message));
}

void SessionRecorder::SceneLoaded(const std::string& scene) {
    if (finished_) return;
    flushFrames();
    line("# load " + scene);
}

void SessionRecorder::Finish() {
    if (finished_) return;
    flushFrames();
    finished_ = true;
    engine_->RemoveObserver(*this);

    SimReader reader(*engine_);
    auto expect = [&](const std::string& item) {
        auto value = reader.Read(item);
        if (value && value->find_first_of("\r\n") == std::string::npos)
            line("expect " + item + " " + *value);
    };
    line("# the state the session ended in");
    expect("scene");
    expect("timescale");
    if (const Component* level = FindLevelController(*engine_))
        for (const auto& f : level->type().fields) expect(std::string(f.name));
    for (const auto& root : engine_->roots())
        walk(*root, [&](const GameObject& o) {
            std::string ref = TapRef(*engine_, o);
            if (!ref.empty()) expect(ref + ".active");
        });
}

}  // namespace pw
