#pragma once
// The `partywalk sim` interpreter: drives an engine from script lines, between frames or by
// running frames, and prints values and (while tracing) events. Usable from code: feed it
// lines, read what it prints from the streams it was given.
//
// Commands: load NAME, dt SECONDS, frame [N], call [COMPONENT.]OP, click REF, tap REF, back,
// set [COMPONENT.]NAME VALUE, x|y|z REF VALUE, show REF, hide REF, host TEXT, host-escaped TEXT,
// print ITEM..., expect ITEM VALUE, trace on|off, away on|off. `host` sends the rest of the
// line as it is; `host-escaped` reads each \xNN in it as that byte, for a message that a line
// cannot carry as it is (one with a line break or a carriage return at its end). `back` is the
// back key (Esc on the desktop);
// `away on` and `away off`: the player left the game (minimised it) and came back. REF: a
// reference field of the level controller, RewardDialog or LoopDialog, each optionally followed
// by /child/path; or /path from the scene root. `tap` is a player's tap, as recorded sessions
// write it: unlike `click` it fails when the button is hidden or not interactable, so a replay
// that drifted stops at that line.
// `expect` fails unless `print ITEM` would print VALUE (the rest of the line).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace pw {

struct SimConfig {
    bool trace = false;          // print events from the start
    std::uint64_t maxFrames = 0;  // frames a script may run in all; 0: no bound
    float maxFrameTime = 0.0f;    // largest `dt` a script may set; 0: no bound
};

enum class SimStatus {
    Ok,
    ScriptError,  // a line that cannot run (exit status 2)
    LoadFailed,   // a scene that failed to load (exit status 1)
    OutputLost,   // what the script printed could not be written (exit status 1)
};

// [SECTION] The script's words and REFs, read here and written by the recorder (tools/Record.h)
// The blanks between the words of a line; no word, and so no REF, holds one.
inline constexpr std::string_view kScriptBlanks = " \t\r\n\v\f";

// What a REF names: the object at a /path from the scene root (Base::Root, `rest` the whole
// REF), one of the kept ad manager's dialogs (Base::Dialog, `head` "RewardDialog" or
// "LoopDialog"), or what a reference field of the level controller points at (Base::Field,
// `head` the field); `rest` is then the path below it, "" for itself.
struct SimRef {
    enum class Base { Root, Dialog, Field } base;
    std::string_view head, rest;
};
SimRef ParseSimRef(std::string_view ref);  // `ref` not empty
// The REF of the object at `path` from the scene root: "RewardDialog/..." or "LoopDialog/..."
// for one in a dialog of the kept ad manager (`inKeptAdManager`), else "/path"; "" when no
// word can hold it.
std::string SimRefOf(std::string_view path, bool inKeptAdManager);

int ExitStatus(SimStatus status);

// The text of a `host-escaped` line that sends `message`: every control byte and the
// backslash as \xNN, everything else as it is.
std::string EscapeHostMessage(std::string_view message);

// The level controller of the scene (under any of its three names), or null (the menu).
Component* FindLevelController(const Engine& engine);

// What a script's words name in the engine's scene: REFs, [COMPONENT.]NAME targets and the
// items that `print` reads, each with why when it does not resolve. The Sim's commands go
// through it; the recorder reads a session's end state with it (tools/Record.h): it watches
// nothing and writes nowhere.
class SimReader {
public:
    explicit SimReader(Engine& engine) : engine_(&engine) {}

    struct Target {
        Component* component;
        const FieldInfo* field;  // exactly one of field and prop
        const PropInfo* prop;
        std::string label;       // as written in the script
    };

    // Each returns null (or nullopt) with error() saying why when the name does not resolve.
    // What `print ITEM` prints after the item's name.
    std::optional<std::string> Read(std::string_view item);
    GameObject* ResolveRef(std::string_view ref);
    Component* LevelController();
    // "COMPONENT.NAME" names a component of the scene or a kept object; a bare "NAME" the level
    // controller's. Returns the component (null when not found) and the part after the dot.
    std::pair<Component*, std::string_view> SplitDotted(std::string_view dotted);
    std::optional<Target> ResolveTarget(std::string_view dotted, bool mustBeSettable);
    const std::string& error() const { return error_; }

private:
    Component* findComponent(std::string_view name);

    Engine* engine_;
    std::string error_;
};

class Sim {
public:
    // Prints values and events to `out`, errors to `err`. Watches the engine (EngineObserver)
    // for as long as it lives: its events, log lines, warnings, host calls and failed loads.
    Sim(Engine& engine, std::ostream& out, std::ostream& err, SimConfig config = {});
    ~Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    // Loads the build's first scene, as the app does at launch; no frame runs.
    SimStatus Launch();
    // Runs one script line. Line numbers count every line fed, skipped ones too. Once a line
    // has failed, or the output stream has gone bad, nothing more runs and the failure is
    // returned again.
    SimStatus Feed(std::string_view line);
    // Feeds every line of `in` until its end or the first failure. A line longer than
    // kMaxLineBytes fails (a script's longest, a host message, is a few KiB; /dev/zero would
    // be one endless line), and so does an exception from `in`'s buffer: a read error.
    SimStatus Run(std::istream& in);
    static constexpr std::size_t kMaxLineBytes = 64u << 10;

    // What `print ITEM` prints after the item's name; nullopt when it does not resolve.
    std::optional<std::string> Read(std::string_view item);

    float frameTime() const { return dt_; }
    std::uint64_t framesRun() const { return framesRun_; }
    int lineNumber() const { return line_; }

    struct Tracer;  // the Sim's engine observer

private:
    SimStatus run(std::string_view line);
    SimStatus fail(const std::string& message);
    SimStatus loadFailed(const std::string& what, const std::vector<LoadError>& errors);
    // Runs a command through Engine::RunBetweenFrames; a load it asked for that fails is the
    // line's failure.
    SimStatus betweenFrames(const std::function<SimStatus()>& command);

    SimStatus cmdLoad(const std::vector<std::string_view>& args);
    SimStatus cmdDt(const std::vector<std::string_view>& args);
    SimStatus cmdFrame(const std::vector<std::string_view>& args);
    SimStatus cmdCall(const std::vector<std::string_view>& args);
    SimStatus cmdClick(const std::vector<std::string_view>& args, bool mustTake);
    SimStatus cmdSet(const std::vector<std::string_view>& args);
    SimStatus cmdCoordinate(char axis, const std::vector<std::string_view>& args);
    SimStatus cmdShow(bool show, const std::vector<std::string_view>& args);
    SimStatus cmdPrint(const std::vector<std::string_view>& args);
    SimStatus cmdExpect(std::string_view rest);
    SimStatus cmdBack(const std::vector<std::string_view>& args);
    SimStatus cmdAway(const std::vector<std::string_view>& args);
    SimStatus cmdTrace(const std::vector<std::string_view>& args);

    Engine* engine_;
    std::ostream* err_;
    SimConfig config_;
    SimReader items_;
    std::unique_ptr<Tracer> tracer_;
    float dt_ = 0.02f;
    std::uint64_t framesRun_ = 0;
    int line_ = 0;
    std::optional<SimStatus> failed_;
    bool frameLoadFailed_ = false;
    std::vector<LoadError> frameLoadErrors_;
};

}  // namespace pw
