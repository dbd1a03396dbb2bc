/*
 * Runs a script against an Engine line by line: Feed skips blanks and comments, run picks the
 * command, and its handler acts on the engine or on what SimReader finds for the script's words.
 * The first status other than Ok is kept in failed_, and later lines return it without running. A
 * SimReader lookup that fails leaves its reason in error(), which the handler puts into its
 * message. The Tracer, an engine observer, prints events and hands failed loads over through
 * frameLoadFailed_, which the command that caused them turns into its own status. SessionRecorder
 * writes REFs and escaped messages with the same helpers, so writing and parsing must change
 * together.
 */
#include "tools/Sim.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>  // std::isfinite
#include <cstdio>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <system_error>


#include "ads/AdEmpty.h"
#include "level/Buttonevents.h"  // kLevelControllerNames
#include "engine/Widgets.h"

namespace pw {

// [SECTION] Index
// Tree walks and lookups; value parsing and formatting; the tracer; the Sim: lines,
// commands, references, items. The subcommand that runs a script file: app/SimCommand.cpp.

namespace {

// Read takes the word after an item's last dot as an object attribute when it is listed here,
// before it tries component fields. It handles "text" last, without a test of its own, so a name
// added here needs its own branch there or it would read a text label.
constexpr std::array<std::string_view, 6> kObjectAttributes{"active", "x",            "y",
                                                            "z",      "interactable", "text"};
constexpr std::string_view kBlanks = kScriptBlanks;

// [SECTION] Tree walks

// Pre-order over the scene and the kept objects, skipping objects marked for destruction.
// Stops when `visit` returns true.
bool walk(GameObject& object, const std::function<bool(GameObject&)>& visit) {
    // A destroyed object hides its whole subtree, including children that are not marked
    // themselves. Returning false lets the walk go on with the siblings.
    if (object.destroyed()) return false;
    if (visit(object)) return true;
    for (const auto& child : object.children())
        if (walk(*child, visit)) return true;
    return false;
}

// Roots are visited in the engine's order, so when several objects match, the callers get the
// first one in that order.
bool walkAll(const Engine& engine, const std::function<bool(GameObject&)>& visit) {
    for (const auto& root : engine.roots())
        if (walk(*root, visit)) return true;
    return false;
}

}  // namespace

namespace {

// Control bytes as \xNN, and the bytes `alsoEscaped` names; the rest as it is.
std::string escapeBytes(std::string_view text, std::string_view alsoEscaped) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A plain char may be signed: without the cast a UTF-8 byte such as 0xc3 would be
        // negative, compare below 0x20 and be escaped as if it were a control byte.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f && alsoEscaped.find(c) == std::string_view::npos) {
            out += c;
            continue;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        // Two digits in every case: a line feed, 0x0a, gives high half 0 and low half 10, so it is
        // written \x0a.
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

}  // namespace

// The backslash is escaped too, so that a literal one cannot be read back as the start of an
// escape: a\b becomes a\x5cb.
std::string EscapeHostMessage(std::string_view message) { return escapeBytes(message, "\\"); }

// The first component whose type the registry holds under one of the level controller's names.
Component* FindLevelController(const Engine& engine) {
    // Names the registry does not know are left out. If it knows none of them the list stays
    // empty, no component matches, and the result is null.
    std::vector<const TypeInfo*> types;
    for (auto name : kLevelControllerNames)
        if (const TypeInfo* t = engine.registry().Find(name)) types.push_back(t);
    Component* found = nullptr;
    walkAll(engine, [&](GameObject& o) {
        for (const auto& c : o.components())
            if (std::find(types.begin(), types.end(), &c->type()) != types.end()) {
                found = c.get();
                return true;
            }
        return false;
    });
    return found;
}

namespace {

// [SECTION] Values

std::string formatValue(const Value& value) {
    // The last line takes whatever is left to be a text: std::get throws for another kind, so a
    // kind added to Value needs a line of its own above it.
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return FormatFloat(*f);
    return std::get<std::string>(value);
}

// An object, not a function: a call with a std::string argument would otherwise also find
// std::quoted by argument-dependent lookup.
constexpr auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };

// Messages echo script words: control bytes (a NUL, an escape sequence) are shown as \xNN,
// never written raw to the terminal or a log.
std::string printable(std::string_view text) { return escapeBytes(text, {}); }

// The inverse of EscapeHostMessage; nullopt for a backslash that starts no \xNN.
std::optional<std::string> unescapeHostMessage(std::string_view text) {
    // Gives -1 for a character that is no hex digit. Capitals are accepted as well, although
    // EscapeHostMessage writes lower case.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // The length is tested first, which keeps the reads after it inside the text: for \x0 at
        // the very end, i + 3 equals the size and the escape is refused as cut short.
        if (i + 3 >= text.size() || text[i + 1] != 'x' || hex(text[i + 2]) < 0 || hex(text[i + 3]) < 0)
            return std::nullopt;
        // For \x5c this is 5 * 16 + 12 = 92, the backslash itself.
        out += char(hex(text[i + 2]) * 16 + hex(text[i + 3]));
        // Skips the x and the two digits; the loop's own increment steps over the backslash.
        i += 3;
    }
    return out;
}

// The words are views into `line` and must not outlive it. Runs of blanks count as one separator,
// so no word is empty.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (true) {
        i = line.find_first_not_of(kBlanks, i);
        if (i == std::string_view::npos) break;
        std::size_t end = line.find_first_of(kBlanks, i);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

}  // namespace

// [SECTION] Tracer

// What the Sim hears from the engine: events printed while tracing, warnings on stderr, and a
// failed load remembered for the line that caused it.
struct Sim::Tracer : EngineObserver {
    // The Sim that owns this tracer: warnings take its line number and error stream, and a failed
    // load is stored in its frameLoad fields.
    Sim* sim;
    Engine* engine;
    std::ostream* out;
    // Switched by the `trace` command. It gates the printed events alone; warnings and failed
    // loads get through either way.
    bool on = false;

    Tracer(Sim* s, Engine* e, std::ostream* o, bool trace) : sim(s), engine(e), out(o), on(trace) {}

    void emit(const std::string& event) const {
        if (on) *out << event << '\n';
    }
    // An audio source of the level controller, named by the first field that points at it.
    // What the engine does not find audible (a hidden object: the sound switch) is not a play.
    void AudioPlayed(AudioSource& source) override {
        // Tested here and not left to emit, because naming the source below walks the object tree,
        // which is wasted work while tracing is off.
        if (!on || !engine->Audible(source)) return;
        Component* level = FindLevelController(*engine);
        if (!level) return;
        for (const auto& f : level->type().fields)
            if (f.kind == FieldKind::ComponentRef && f.readRef(*level) == &source) {
                // Returning at the first match gives one event per play even when two fields point
                // at the same source. A source that no field of the level controller points at
                // prints nothing.
                emit("event play " + std::string(f.name));
                return;
            }
    }
    void TimeScaleChanged(float scale) override { emit("event timescale " + FormatFloat(scale)); }
    void QuitRequested() override { emit("event quit"); }
    void LogLine(std::string_view line) override { emit("event log " + std::string(line)); }
    void SceneLoaded(const std::string& scene) override { emit("event load " + scene); }
    // A null `arg` means a call without an argument. An empty argument still prints its separating
    // blank, so the two can be told apart in the trace.
    void HostCalled(std::string_view method, const std::string_view* arg) override {
        emit("event host " + std::string(method) + (arg ? " " + std::string(*arg) : ""));
    }
    // What the engine did about a fault of the scene: on stderr, with the script line.
    void Warning(std::string_view line) override {
        *sim->err_ << "partywalk sim: line " << sim->line_ << ": warning: " << printable(line) << '\n';
    }
    // The errors are copied because the command reads them only after the engine call that
    // reported them has returned.
    void LoadFailed(const std::vector<LoadError>& errors) override {
        sim->frameLoadFailed_ = true;
        sim->frameLoadErrors_ = errors;
    }
};

// `ref` must not be empty, since its first character is read; ResolveRef checks that beforehand.
// The parts are views into `ref`. "RewardDialog/Close" gives a Dialog base with rest "Close",
// while "door/Handle" gives the level controller's field "door" with rest "Handle". Without a
// slash the whole text is the head and the rest is empty.
SimRef ParseSimRef(std::string_view ref) {
    if (ref.front() == '/') return {SimRef::Base::Root, {}, ref};
    const std::size_t slash = ref.find('/');
    const std::string_view head = ref.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? "" : ref.substr(slash + 1);
    const bool dialog = head == kRewardDialogName || head == kLoopDialogName;
    return {dialog ? SimRef::Base::Dialog : SimRef::Base::Field, head, rest};
}

// The reverse of ParseSimRef, for a path without a leading slash. A path with a blank gets "",
// because a script line is split at blanks and the REF would fall apart into several words.
std::string SimRefOf(std::string_view path, bool inKeptAdManager) {
    if (path.find_first_of(kScriptBlanks) != std::string_view::npos) return "";
    const std::string panel = std::string(kAdManagerObject) + "/" + std::string(kDialogPanel) + "/";
    if (inKeptAdManager && path.starts_with(panel)) {
        const std::string_view rest = path.substr(panel.size());
        // After the dialog's name must come the end or a slash. Without that test a sibling such
        // as "LoopDialogOld" would pass for something inside LoopDialog; as it is, it keeps its
        // full path from the root.
        for (std::string_view dialog : {kRewardDialogName, kLoopDialogName})
            if (rest == dialog || (rest.starts_with(dialog) && rest.substr(dialog.size()).starts_with('/')))
                return std::string(rest);
    }
    return "/" + std::string(path);
}

// A script that is wrong and a scene that cannot be loaded give different exit codes, 2 and 1. The
// switch has no default, so a compiler can warn when a new status is not handled; the return after
// it covers values outside the enumeration.
int ExitStatus(SimStatus status) {
    switch (status) {
        case SimStatus::Ok: return 0;
        case SimStatus::ScriptError: return 2;
        case SimStatus::LoadFailed: return 1;
        case SimStatus::OutputLost: return 1;
    }
    return 2;
}

// The engine and both streams are kept by address and must outlive the Sim. The tracer gets `this`
// while the Sim is still being built, which works because its constructor only stores the pointer.
Sim::Sim(Engine& engine, std::ostream& out, std::ostream& err, SimConfig config)
    : engine_(&engine), err_(&err), config_(config), items_(engine),
      tracer_(std::make_unique<Tracer>(this, &engine, &out, config.trace)) {
    engine.AddObserver(*tracer_);
}

// The destructor's body runs before the members are destroyed, so the engine lets go of the tracer
// while it still exists.
Sim::~Sim() { engine_->RemoveObserver(*tracer_); }

// [SECTION] Lines

SimStatus Sim::Launch() {
    // Before the first Feed line_ is 0, so a failure here is reported without a line number.
    std::vector<LoadError> errors;
    SimStatus status = SimStatus::Ok;
    const std::string* first = engine_->scenes().FirstScene(errors);
    if (!first) {
        status = loadFailed("no first scene to load", errors);
    } else if (!engine_->LoadSceneNow(*first, &errors)) {
        status = loadFailed("scene " + quoted(*first) + " failed to load", errors);
    }
    // Keeping the status makes a later Feed or Run return it at once, so no script line runs
    // without its first scene.
    if (status != SimStatus::Ok) failed_ = status;
    return status;
}

SimStatus Sim::Feed(std::string_view line) {
    // Counted before any early return: blank lines and comments count too, which keeps the numbers
    // in messages equal to those of the script file.
    ++line_;
    if (failed_) return *failed_;
    std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos || line[first] == '#') return SimStatus::Ok;
    // Only leading blanks are cut. Trailing ones are passed on because `host` and `expect` take
    // the end of their line verbatim.
    SimStatus status = run(line.substr(first));
    // Output nobody can read makes the rest of the script pointless.
    if (status == SimStatus::Ok && !*tracer_->out) status = SimStatus::OutputLost;
    if (status != SimStatus::Ok) failed_ = status;
    return status;
}

SimStatus Sim::Run(std::istream& in) {
    // Read through the buffer itself, so that a read error reaches us as its exception
    // rather than as an end of file.
    std::streambuf* source = in.rdbuf();
    std::string line;
    // Starts from an earlier failure, such as one from Launch, in which case the loop does not
    // read anything.
    SimStatus status = failed_.value_or(SimStatus::Ok);
    try {
        while (status == SimStatus::Ok) {
            line.clear();
            // An int and not a char, so that a byte 0xff in the script stays distinct from the end
            // of the input.
            int c = EOF;
            while ((c = source->sbumpc()) != EOF && c != '\n') {
                // Tested before the byte is added: a line of exactly kMaxLineBytes passes, and one
                // more byte before the line end fails. A carriage return counts towards the
                // length, as it is removed only later. The bound keeps input without line breaks
                // from filling the memory.
                if (line.size() == kMaxLineBytes) {
                    // Feed, which does the counting, never sees this line, so it is counted here
                    // for the message to name the right one.
                    ++line_;
                    failed_ = fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
                    return *failed_;
                }
                line.push_back(char(c));
            }
            // A last line without a line break still runs, while a script that ends in a line
            // break gets no extra empty line.
            if (c == EOF && line.empty()) break;
            if (!line.empty() && line.back() == '\r') line.pop_back();  // scripts saved with CRLF
            status = Feed(line);
        }
    } catch (const std::system_error& e) {
        *err_ << "partywalk sim: cannot read the script"
              << (line_ > 0 ? " after line " + std::to_string(line_) : std::string()) << ": "
              << e.code().message() << '\n';
        // The exception left the loop before Feed could store a status, so it is stored here to
        // stop later lines.
        failed_ = SimStatus::ScriptError;
        return *failed_;
    }
    return status;
}

// Only reports and returns the status. Storing it in failed_ is left to Feed, or to Run for a line
// that never reaches Feed.
SimStatus Sim::fail(const std::string& message) {
    *err_ << "partywalk sim: line " << line_ << ": " << printable(message) << '\n';
    return SimStatus::ScriptError;
}

SimStatus Sim::loadFailed(const std::string& what, const std::vector<LoadError>& errors) {
    std::string where = line_ > 0 ? "line " + std::to_string(line_) + ": " : "";
    *err_ << "partywalk sim: " << where << printable(what) << '\n';
    for (const auto& e : errors) *err_ << "partywalk sim: " << printable(e.str()) << '\n';
    return SimStatus::LoadFailed;
}

// The command's own status comes back through the captured variable. A failed load takes
// precedence over it, whatever the command returned.
SimStatus Sim::betweenFrames(const std::function<SimStatus()>& command) {
    SimStatus status = SimStatus::Ok;
    std::vector<LoadError> errors;
    // A load the command asked for completes before the next line.
    if (!engine_->RunBetweenFrames([&] { status = command(); }, &errors)) {
        // The tracer may have heard of the same failure. Left set, the flag would be taken for a
        // failure of the next command that checks it.
        frameLoadFailed_ = false;  // reported here, not as a frame's
        return loadFailed("the scene asked for failed to load", errors);
    }
    return status;
}

// `line` starts with a non-blank character, as Feed has skipped the blanks. The commands that take
// text verbatim are handled before the line is split, because splitting would lose their blanks.
SimStatus Sim::run(std::string_view line) {
    std::size_t end = line.find_first_of(kBlanks);
    std::string_view command = line.substr(0, end);
    if (command == "host") {
        // The rest of the line after one blank, verbatim: "host Reward " sends "Reward ".
        std::string_view message = end == std::string_view::npos ? "" : line.substr(end + 1);
        return betweenFrames([&] {
            engine_->inbox().DeliverNow(kAdManagerObject, kRewardOperation, message);
            return SimStatus::Ok;
        });
    }
    if (command == "host-escaped") {
        // Decoded before the engine is involved, so a malformed message delivers nothing at all.
        auto message = unescapeHostMessage(end == std::string_view::npos ? "" : line.substr(end + 1));
        if (!message) return fail("host-escaped: a backslash must start \\xNN (two hex digits)");
        return betweenFrames([&] {
            engine_->inbox().DeliverNow(kAdManagerObject, kRewardOperation, *message);
            return SimStatus::Ok;
        });
    }
    if (command == "expect")
        return cmdExpect(end == std::string_view::npos ? "" : line.substr(end + 1));

    // There is at least one word, since the line is not blank; that is what makes begin() + 1
    // valid below.
    auto words = splitWords(line);
    std::vector<std::string_view> args(words.begin() + 1, words.end());
    if (command == "back") return cmdBack(args);
    if (command == "away") return cmdAway(args);
    // Loads and frames are not work between frames: they run on their own.
    if (command == "load") return cmdLoad(args);
    if (command == "frame") return cmdFrame(args);
    // The lambdas hold `args` and `command` by reference. That is sound because betweenFrames runs
    // the work before this function returns.
    std::function<SimStatus()> work;
    if (command == "dt") work = [&] { return cmdDt(args); };
    else if (command == "call") work = [&] { return cmdCall(args); };
    else if (command == "click") work = [&] { return cmdClick(args, false); };
    else if (command == "tap") work = [&] { return cmdClick(args, true); };
    else if (command == "set") work = [&] { return cmdSet(args); };
    else if (command == "x" || command == "y" || command == "z")
        work = [&] { return cmdCoordinate(command[0], args); };
    else if (command == "show" || command == "hide") work = [&] { return cmdShow(command == "show", args); };
    else if (command == "print") work = [&] { return cmdPrint(args); };
    else if (command == "trace") work = [&] { return cmdTrace(args); };
    else return fail("unknown command " + quoted(command));
    return betweenFrames(work);
}

// [SECTION] Commands

namespace {
// "" when `args` has `count` words, else what is wrong.
std::string arity(std::string_view command, const std::vector<std::string_view>& args,
                  std::size_t count, std::string_view usage) {
    // With two words, `call` gets "call takes one operation, not 2 words". Callers that accept a
    // varying number of words test the size themselves first and use this for the text alone.
    if (args.size() == count) return "";
    return std::string(command) + " takes " + std::string(usage) + ", not " +
           std::to_string(args.size()) + " word" + (args.size() == 1 ? "" : "s");
}
}  // namespace

// The load is carried out at once, so the next line already finds the new scene's objects. A
// failure counts as LoadFailed and not as a script error.
SimStatus Sim::cmdLoad(const std::vector<std::string_view>& args) {
    if (auto e = arity("load", args, 1, "a scene name"); !e.empty()) return fail(e);
    std::vector<LoadError> errors;
    if (engine_->LoadSceneNow(args[0], &errors)) return SimStatus::Ok;
    return loadFailed("scene " + quoted(args[0]) + " failed to load", errors);
}

SimStatus Sim::cmdDt(const std::vector<std::string_view>& args) {
    if (auto e = arity("dt", args, 1, "a number of seconds"); !e.empty()) return fail(e);
    auto seconds = ParseFloat(args[0]);
    if (!seconds || *seconds < 0.0f)
        return fail("dt: " + quoted(args[0]) + " is not a number of seconds (0 or more)");
    // A bound of 0 or less means that there is none.
    if (config_.maxFrameTime > 0.0f && *seconds > config_.maxFrameTime)
        return fail("dt: " + quoted(args[0]) + " is above the bound of " +
                    FormatFloat(config_.maxFrameTime) + " s");
    // Holds for every later `frame` until another `dt` changes it.
    dt_ = *seconds;
    return SimStatus::Ok;
}

SimStatus Sim::cmdFrame(const std::vector<std::string_view>& args) {
    if (args.size() > 1) return fail(arity("frame", args, 1, "at most a count"));
    std::uint64_t count = 1;
    if (!args.empty()) {
        auto n = ParseCount(args[0]);
        if (!n) return fail("frame: " + quoted(args[0]) + " is not a count of frames");
        count = *n;
    }
    // Compares with the frames still left instead of adding, since framesRun_ + count could
    // overflow for a huge count. With a bound of 1000 and 990 frames run, 10 more pass and 11
    // fail. The test comes before the loop, so a refused line runs none of its frames.
    if (config_.maxFrames > 0 && (count > config_.maxFrames - framesRun_))
        return fail("frame: the script may run " + std::to_string(config_.maxFrames) +
                    " frames in all, and " + std::to_string(framesRun_) + " have run");
    for (std::uint64_t i = 0; i < count; ++i) {
        engine_->Frame(dt_);
        ++framesRun_;
        // Looked at after each frame, so the run stops at the frame whose load failed and the
        // message can give its number.
        if (frameLoadFailed_) {
            frameLoadFailed_ = false;
            return loadFailed("the scene asked for during frame " + std::to_string(framesRun_) +
                                  " failed to load",
                              frameLoadErrors_);
        }
    }
    return SimStatus::Ok;
}

SimStatus Sim::cmdCall(const std::vector<std::string_view>& args) {
    if (auto e = arity("call", args, 1, "one operation"); !e.empty()) return fail(e);
    std::string_view name = args[0];
    // The operation's name may be bare, for the level controller, or follow a component's name and
    // a dot. A null target has its reason in items_.error().
    auto [target, op] = items_.SplitDotted(name);
    if (!target) return fail("call " + std::string(name) + ": " + items_.error());
    const OpInfo* info = target->type().op(op);
    if (!info)
        return fail("call: " + target->typeName() + " has no operation " + quoted(op));
    // A component that has stopped lacks an object it relies on, so its operation is refused
    // before it can run.
    if (target->stopped())
        return fail("call: " + target->typeName() + " has stopped: a reference it needs lost its object");
    info->invoke(*target);
    return SimStatus::Ok;
}

// `tap` stands for a player and fails on a button that is hidden or not interactable; `click`
// leaves out both tests and calls the button directly.
SimStatus Sim::cmdClick(const std::vector<std::string_view>& args, bool mustTake) {
    const std::string command = mustTake ? "tap" : "click";
    if (auto e = arity(command, args, 1, "one REF"); !e.empty()) return fail(e);
    GameObject* object = items_.ResolveRef(args[0]);
    if (!object) return fail(command + ": " + items_.error());
    auto* button = object->GetComponent<Button>();
    if (!button) return fail(command + ": " + quoted(args[0]) + " carries no button");
    if (mustTake && !object->activeInHierarchy())
        return fail("tap: " + quoted(args[0]) + " is hidden, so no tap can reach it");
    if (mustTake && !button->interactable)
        return fail("tap: " + quoted(args[0]) + " is not interactable");
    button->Click();
    return SimStatus::Ok;
}

// Needs exactly two words, so a text with a blank in it cannot be set. The value is parsed
// according to the kind of the field or property, and nothing is written if it does not parse.
SimStatus Sim::cmdSet(const std::vector<std::string_view>& args) {
    if (auto e = arity("set", args, 2, "a field and a value"); !e.empty()) return fail(e);
    auto target = items_.ResolveTarget(args[0], true);
    if (!target) return fail("set: " + items_.error());
    std::string_view text = args[1];
    auto wrong = [&](std::string_view what) {
        return fail("set " + target->label + ": " + quoted(text) + " is not " +
                    std::string(what));
    };
    Component& c = *target->component;
    if (const FieldInfo* f = target->field) {
        const FieldKindRow& row = KindRow(f->kind);
        // Kinds without a parser, which have no textual form to set, end here.
        if (!row.parse) return fail("set: " + target->label + " is not a number or flag field");
        auto v = row.parse(text);
        if (!v) return wrong(row.parseExpects);
        row.assign(*f, c, *v, nullptr);
        return SimStatus::Ok;
    }
    // A property takes its text as the kind of value it holds.
    const PropInfo& p = *target->prop;
    // Read only to learn which kind the property holds; the value itself is not used.
    const Value current = p.get(c);
    Value value = std::string(text);
    if (!std::holds_alternative<std::string>(current)) {
        // Text is already excluded, so what is neither a flag nor a whole number is treated as a
        // float.
        const FieldKindRow& row = KindRow(std::holds_alternative<bool>(current)  ? FieldKind::Bool
                                          : std::holds_alternative<int>(current) ? FieldKind::Int
                                                                                 : FieldKind::Float);
        auto v = row.parse(text);
        if (!v) return wrong(row.parseExpects);
        // The parsed variant may have alternatives that Value cannot be built from. The
        // compile-time test drops the assignment for those, as it would not compile.
        std::visit([&](const auto& x) {
            if constexpr (std::is_constructible_v<Value, decltype(x)>) value = x;
        }, *v);
    }
    // A property may refuse a value of the right kind, which is reported like a word that does not
    // parse.
    if (!p.set(c, value)) return wrong("a value " + target->label + " takes");
    return SimStatus::Ok;
}

SimStatus Sim::cmdCoordinate(char axis, const std::vector<std::string_view>& args) {
    std::string command(1, axis);
    if (auto e = arity(command, args, 2, "a REF and a number"); !e.empty()) return fail(e);
    GameObject* object = items_.ResolveRef(args[0]);
    if (!object) return fail(command + ": " + items_.error());
    auto v = ParseFloat(args[1]);
    if (!v) return fail(command + ": " + quoted(args[1]) + " is not a number");
    // Any axis other than x and y ends up as z, which relies on run passing only those three
    // letters. The coordinate is relative to the object's parent.
    float Vec3::*coordinate = axis == 'x' ? &Vec3::x : axis == 'y' ? &Vec3::y : &Vec3::z;
    object->localPosition.*coordinate = *v;
    return SimStatus::Ok;
}

// Changes the object's own flag. Under a hidden parent an object that was shown still cannot be
// tapped, because `tap` tests the whole chain.
SimStatus Sim::cmdShow(bool show, const std::vector<std::string_view>& args) {
    std::string command = show ? "show" : "hide";
    if (auto e = arity(command, args, 1, "one REF"); !e.empty()) return fail(e);
    GameObject* object = items_.ResolveRef(args[0]);
    if (!object) return fail(command + ": " + items_.error());
    object->SetActive(show);
    return SimStatus::Ok;
}

SimStatus Sim::cmdPrint(const std::vector<std::string_view>& args) {
    if (args.empty()) return fail("print takes at least one item");
    // Read every item first, so that a line with a bad item prints nothing.
    std::vector<std::string> values;
    for (auto item : args) {
        auto value = items_.Read(item);
        if (!value) return fail("print " + std::string(item) + ": " + items_.error());
        values.push_back(std::move(*value));
    }
    for (std::size_t i = 0; i < args.size(); ++i)
        *tracer_->out << args[i] << ' ' << values[i] << '\n';
    return SimStatus::Ok;
}

SimStatus Sim::cmdAway(const std::vector<std::string_view>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
        return fail("away takes on or off");
    engine_->SetApplicationPaused(args[0] == "on");
    // This command does not go through betweenFrames, so a load that failed inside the engine call
    // is known only from the flag the tracer set.
    if (!frameLoadFailed_) return SimStatus::Ok;
    frameLoadFailed_ = false;
    return loadFailed("the scene asked for failed to load", frameLoadErrors_);
}

SimStatus Sim::cmdBack(const std::vector<std::string_view>& args) {
    if (!args.empty()) return fail(arity("back", args, 0, "no words"));
    // The engine applies a load the key asks for itself, as it does between frames.
    engine_->PressBack();
    if (!frameLoadFailed_) return SimStatus::Ok;
    frameLoadFailed_ = false;
    return loadFailed("the scene asked for failed to load", frameLoadErrors_);
}

// Cut at the first space only: "/Label.text Hello  world" gives the item "/Label.text" and the
// value "Hello  world", double blank included. With nothing after the item, the empty text is
// expected.
SimStatus Sim::cmdExpect(std::string_view rest) {
    std::size_t blank = rest.find(' ');
    if (rest.empty() || rest.front() == ' ')
        return fail("expect takes an item and the value it should have");
    std::string_view item = rest.substr(0, blank);
    // The rest after one blank, verbatim: texts may hold blanks or be empty.
    std::string_view wanted = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
    auto value = items_.Read(item);
    if (!value) return fail("expect " + std::string(item) + ": " + items_.error());
    // Compared as text, numbers included, so the script must write a value exactly as Read formats
    // it.
    if (*value != wanted)
        return fail("expect " + std::string(item) + ": " + quoted(wanted) + " was expected, " +
                    quoted(*value) + " is what this build has");
    return SimStatus::Ok;
}

std::optional<std::string> Sim::Read(std::string_view item) { return items_.Read(item); }

SimStatus Sim::cmdTrace(const std::vector<std::string_view>& args) {
    if (args.size() == 1 && (args[0] == "on" || args[0] == "off")) {
        tracer_->on = args[0] == "on";
        return SimStatus::Ok;
    }
    return fail("trace takes on or off");
}

// [SECTION] References and items

Component* SimReader::LevelController() {
    // Wraps the plain search to leave a reason in error_, so callers can just return on null.
    Component* level = FindLevelController(*engine_);
    if (!level)
        error_ = "the scene " + quoted(engine_->activeSceneName()) + " has no level controller";
    return level;
}

Component* SimReader::findComponent(std::string_view name) {
    Component* found = nullptr;
    // The lambda stores and tests in one step: `found` is overwritten at each object and keeps the
    // match that ends the walk, or null after a full walk.
    walkAll(*engine_, [&](GameObject& o) { return (found = o.GetComponent(name)) != nullptr; });
    if (!found) error_ = "no component " + quoted(name) + " in the scene or the kept objects";
    return found;
}

// Cuts at the first dot: "Shop.Open" gives the component Shop and the name "Open", and a name
// without a dot belongs to the level controller. When the component is null, error_ is already
// set.
std::pair<Component*, std::string_view> SimReader::SplitDotted(std::string_view dotted) {
    if (auto dot = dotted.find('.'); dot != std::string_view::npos)
        return {findComponent(dotted.substr(0, dot)), dotted.substr(dot + 1)};
    return {LevelController(), dotted};
}

// Finds a base object from the REF's form and then follows the rest of the path below it. Null
// comes with a reason in error_.
GameObject* SimReader::ResolveRef(std::string_view ref) {
    if (ref.empty()) {
        error_ = "an empty REF";
        return nullptr;
    }
    const SimRef parsed = ParseSimRef(ref);
    if (parsed.base == SimRef::Base::Root) {
        GameObject* object = engine_->FindPath(ref);
        // A path can still lead to an object that is marked for destruction; to a script it counts
        // as gone.
        if (!object || object->destroyed()) {
            error_ = "no object at " + quoted(ref);
            return nullptr;
        }
        return object;
    }
    const std::string_view head = parsed.head, rest = parsed.rest;
    GameObject* base = nullptr;
    if (parsed.base == SimRef::Base::Dialog) {
        // The kept ad manager's object; a copy a scene brings along destroys itself.
        GameObject* manager = nullptr;
        // The first live object of that name is taken, and a later one replaces it only if it is
        // kept across loads. If a scene's copy comes first and the kept one second, the kept one
        // wins; in the opposite order the copy is passed over.
        for (const auto& root : engine_->roots())
            if (root->name() == kAdManagerObject && !root->destroyed() &&
                (!manager || root->keptAcrossLoads()))
                manager = root.get();
        if (!manager) {
            error_ = "there is no ad manager object " + quoted(kAdManagerObject);
            return nullptr;
        }
        const std::string dialog = std::string(kDialogPanel) + "/" + std::string(head);
        base = manager->Find(dialog);
        if (!base) {
            error_ = quoted(kAdManagerObject) + " has no " + quoted(dialog);
            return nullptr;
        }
    } else {
        Component* level = LevelController();
        if (!level) return nullptr;
        const FieldInfo* field = level->type().field(head);
        if (!field || !field->isReference()) {
            error_ = quoted(head) + " is not a reference field of " + level->typeName() +
                     ", RewardDialog, LoopDialog or a /path";
            return nullptr;
        }
        // Never stale (the engine empties it first); marked for destruction until the frame ends.
        base = ReferencedObject(*field, *level);
        // Folded into null so that an empty reference and one to a dying object give the same
        // message.
        if (base && base->destroyed()) base = nullptr;
        if (!base) {
            error_ = level->typeName() + "." + std::string(head) +
                     " does not point at a live object";
            return nullptr;
        }
    }
    // A REF without a path after its head means the base object itself.
    if (rest.empty()) return base;
    GameObject* object = base->Find(rest);
    if (!object || object->destroyed()) {
        error_ = "no object at " + quoted(ref);
        return nullptr;
    }
    return object;
}

// A field wins over a property of the same name, so at most one of the two pointers is set. A
// property without a setter is refused only when the caller asks for a settable target; whether a
// field can be set is left to cmdSet.
std::optional<SimReader::Target> SimReader::ResolveTarget(std::string_view dotted, bool mustBeSettable) {
    auto [component, name] = SplitDotted(dotted);
    if (!component) return std::nullopt;
    Target target{component, component->type().field(name), nullptr, std::string(dotted)};
    if (!target.field) target.prop = component->type().prop(name);
    if (!target.field && !target.prop) {
        error_ = component->typeName() + " has no field " + quoted(name);
        return std::nullopt;
    }
    if (mustBeSettable && target.prop && !target.prop->set) {
        error_ = component->typeName() + "." + std::string(name) + " cannot be set";
        return std::nullopt;
    }
    return target;
}

std::optional<std::string> SimReader::Read(std::string_view item) {
    // These words are taken before any lookup, so a level controller field of the same name can be
    // read only with its component's name in front.
    if (item == "timescale") return FormatFloat(engine_->timeScale());
    if (item == "scene") return engine_->activeSceneName();
    if (item == "sceneindex") return std::to_string(engine_->activeSceneIndex());

    // The last dot counts here, as object names may contain dots: "/Menu/v1.2/Play.active" asks
    // for "active" of "/Menu/v1.2/Play". When the last part is no known attribute, the whole item
    // goes on to be read as a field or property.
    if (auto dot = item.rfind('.'); dot != std::string_view::npos) {
        std::string_view attribute = item.substr(dot + 1);
        for (auto known : kObjectAttributes) {
            if (attribute != known) continue;
            GameObject* object = ResolveRef(item.substr(0, dot));
            if (!object) return std::nullopt;
            const Vec3& p = object->localPosition;
            // The object's own flag, which can be true under a hidden parent.
            if (attribute == "active") return object->activeSelf() ? "true" : "false";
            if (attribute == "x") return FormatFloat(p.x);
            if (attribute == "y") return FormatFloat(p.y);
            if (attribute == "z") return FormatFloat(p.z);
            if (attribute == "interactable") {
                auto* button = object->GetComponent<Button>();
                if (!button) error_ = quoted(item.substr(0, dot)) + " carries no button";
                else return button->interactable ? "true" : "false";
                return std::nullopt;
            }
            // Only "text" gets this far, as the other attributes have returned above.
            auto* label = object->GetComponent<TextLabel>();
            if (!label) error_ = quoted(item.substr(0, dot)) + " carries no text label";
            else return label->text;
            return std::nullopt;
        }
    }
    // Read-only properties are allowed here, since nothing is written.
    auto target = ResolveTarget(item, false);
    if (!target) return std::nullopt;
    if (target->field) return FormatField(*target->component, *target->field);
    return formatValue(target->prop->get(*target->component));
}

}  // namespace pw
