// The host's message entry: receiver, operation and message as arbitrary bytes (invalid
// UTF-8, lone UTF-16 surrogates, very long texts) into the engine's HostInbox and the ad
// manager's ReceiveRewardFromAndroid, with a level loaded and a reward offer made or not.
//
// Input: a run of records, each an action byte and what that action reads:
//   texts are a 16-bit little-endian length and that many bytes (cut at the input's end).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/AdEmpty.h"
#include "engine/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "level/Buttonevents.h"
#ifdef PW_FUZZ_UTF16
#include "platform/android/NativeEntry.h"
#include "engine/Utf16.h"
#include "platform/headless/RecordingHost.h"
#endif

namespace {

constexpr const char* kLevels[] = {"youxi", "youxi1", "youxi2"};
constexpr float kMaxFrameTime = 0.35f;
constexpr std::size_t kLongUnit = 1024;  // a long text is this many bytes times a count byte

enum Action : std::uint8_t {
    Post,          // receiver, operation, message: queued, delivered by the next frame
    DeliverNow,    // the same, delivered between frames
    Frame,         // frame time byte
    Reward,        // message: straight into ReceiveRewardFromAndroid
    Offer,         // the level's AD, then the dialog's yes: a reward is stored and asked for
    TimeOut,       // the countdown at 0: the next frame ends the level
    LongText,      // count byte, pattern byte: a long message to the ad manager
    FromJava,      // message as UTF-16 units, converted as the JNI entry does
    MenuAndBack,   // level byte: through the menu into a level
    ActionCount
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool done() const { return p_ == end_; }
    std::uint8_t byte() { return p_ == end_ ? 0 : *p_++; }
    std::string text() {
        std::size_t n = byte();
        n |= std::size_t(byte()) << 8;
        n = std::min<std::size_t>(n, std::size_t(end_ - p_));
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    // A name: the registered one, or arbitrary bytes.
    std::string name(std::string_view known) {
        return byte() % 2 == 0 ? std::string(known) : text();
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

struct Run {
    pw::RecordingHost host;
    pw::Engine engine;

    Run() : engine(pw::fuzz::Game().registry, *pw::fuzz::Game().scenes, host) {}

    void loadLevel(std::uint8_t which) {
        engine.LoadSceneNow("play");
        engine.Frame(0.0f);  // the ad manager's Start
        engine.LoadSceneNow(kLevels[which % 3]);
        engine.Frame(0.0f);  // level start
    }

    pw::Buttonevents* level() {
        pw::GameObject* o = engine.FindPath("Level");
        return o ? o->GetComponent<pw::Buttonevents>() : nullptr;
    }

    void post(Reader& in, bool now) {
        std::string receiver = in.name(pw::kAdManagerObject);
        std::string op = in.name(pw::kRewardOperation);
        std::string message = in.text();
        if (now) engine.RunBetweenFrames([&] { engine.inbox().DeliverNow(receiver, op, message); });
        else engine.inbox().Post(std::move(receiver), std::move(op), std::move(message));
    }

    void step(Reader& in) {
        switch (in.byte() % ActionCount) {
            case Post: post(in, false); break;
            case DeliverNow: post(in, true); break;
            case Frame: engine.Frame(kMaxFrameTime * float(in.byte()) / 255.0f); break;
            case Reward:
                if (pw::AdEmpty::Instance) pw::AdEmpty::Instance->ReceiveRewardFromAndroid(in.text());
                break;
            case Offer:
                if (auto* l = level()) l->AD();
                if (pw::AdEmpty::Instance) pw::AdEmpty::Instance->Btn_Yes();
                break;
            case TimeOut:
                if (auto* l = level()) l->Timer = 0.0f;
                break;
            case LongText: {
                std::size_t count = std::size_t(in.byte()) + 1;
                std::string message(count * kLongUnit, char(in.byte()));
                engine.inbox().Post(std::string(pw::kAdManagerObject),
                                    std::string(pw::kRewardOperation), std::move(message));
                break;
            }
            case FromJava: {
#ifdef PW_FUZZ_UTF16
                std::string bytes = in.text();
                std::u16string units(bytes.size() / 2, u'\0');
                for (std::size_t i = 0; i < units.size(); ++i)
                    units[i] = char16_t(std::uint8_t(bytes[2 * i]) |
                                        std::uint8_t(bytes[2 * i + 1]) << 8);
                if (units.size() > pw::kMaxMessageUnits) units.resize(pw::kMaxMessageUnits);
                std::string utf8 = pw::Utf16ToUtf8(units);
                // Converting back gives the same units, or U+FFFD where they were malformed.
                pw::fuzz::Check(pw::Utf8ToUtf16(utf8).size() == units.size(),
                                "UTF-16 to UTF-8 and back changed the length");
                engine.inbox().Post(std::string(pw::kAdManagerObject),
                                    std::string(pw::kRewardOperation), std::move(utf8));
#else
                in.text();
#endif
                break;
            }
            case MenuAndBack: loadLevel(in.byte()); break;
            default: break;
        }
        const float scale = engine.timeScale();
        pw::fuzz::Check(scale == 0.0f || scale == 1.0f, "a time scale other than 0 or 1");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    Run run;
    run.loadLevel(in.byte());
    pw::fuzz::Check(run.level() != nullptr, "no level controller in a level scene");
    while (!in.done()) run.step(in);
    run.engine.Frame(0.02f);  // whatever is still queued is delivered
    return 0;
}
