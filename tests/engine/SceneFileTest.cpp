/*
 * Feeds scene files, good and broken, to ParseScene and SceneLibrary and checks the exact lines
 * they report. Broken input mostly goes through Problems, which needs only a registry of component
 * types and no running engine, while the tests of loaded values build a World and inspect its
 * objects. A table holds one mistake per row with its full message, so the wording is part of what
 * is tested. Further tests cover several errors at once, deep nesting, damaged text, the listing
 * of assets, click sounds across scenes and whole build folders.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/EngineTestKit.h"

namespace pw::test {
namespace {

using ::testing::HasSubstr;

// Parses the text as scene "s" and returns what was reported. Each call also checks that a scene
// comes back exactly when there are no errors, so no test using it can miss a silent failure or a
// scene handed out along with errors.
std::vector<LoadError> Problems(std::string_view json) {
    // Built once and shared by all calls, as the prefix test alone calls this twice for every byte
    // of its scene.
    static const Registry registry = MakeTestRegistry();
    std::vector<LoadError> errors;
    auto scene = ParseScene("s", "scenes/s.json", json, registry, errors);
    EXPECT_EQ(scene.has_value(), errors.empty());
    return errors;
}

// One object A carrying COMPONENTS, next to B (a plain object) and L (a label with a sound).
std::string WithA(std::string_view components) {
    // The argument is pasted inside the brackets of A's component list, so it may hold several
    // objects separated by commas. B exists but has no components, which makes it the target for
    // references that resolve and yet lack what they need.
    return R"({ "objects": [ { "name": "A", "components": [ )" + std::string(components) +
           R"( ] }, { "name": "B" },
             { "name": "L", "components": [ { "type": "Text" }, { "type": "AudioSource" } ] } ] })";
}

// One row of the table: a scene with a single mistake and the line it must produce.
struct BadScene {
    // Also becomes the test's name, so it must stay unique once everything but letters and digits
    // has turned into underscores.
    const char* what;
    // A std::string and not a C string, because one row holds a NUL byte that would otherwise cut
    // the text short.
    std::string json;
    const char* error;  // the whole line
};

// The fixture holds no state; it only ties the test body below to the rows.
class SceneFileErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneFileErrors, NamesFileObjectAndField) {
    const auto errors = Problems(GetParam().json);
    // All lines are joined for the failure message, so a row that gives more than one error shows
    // them all.
    std::string all;
    for (const auto& e : errors) all += e.str() + "\n";
    // Asserts instead of expecting, since reading errors[0] from an empty list would be undefined.
    // It also means that a mistake may not cause follow-up errors.
    ASSERT_EQ(errors.size(), 1u) << all;
    EXPECT_EQ(errors[0].str(), GetParam().error);
}

// An object without a usable name is given by position, "[0]", and otherwise by its path. Values
// out of range get the ordinary type message: 3000000000 does not fit an int, so the line reads
// "expected a whole number, got a whole number", and 1e300 does not fit a float. Offsets count
// from 0 and columns from 1: the scene {"objects": []} takes 15 bytes, so a NUL right after it is
// at offset 15, while a brace after one more space is at column 17.
const BadScene kBadScenes[] = {
    {"top level not an object", "[]", "scenes/s.json: expected an object with \"objects\", got an array"},
    {"objects missing", "{}", "scenes/s.json: objects: missing"},
    {"unknown top-level field", R"({"objects": [], "extra": 1})", "scenes/s.json: extra: unknown field"},
    {"object not an object", R"({"objects": [ 3 ]})", "scenes/s.json: [0]: expected an object, got a whole number"},
    {"name missing", R"({"objects": [ {} ]})", "scenes/s.json: [0]: name: missing"},
    {"name with a slash", R"({"objects": [ {"name": "a/b"} ]})", "scenes/s.json: [0]: name: contains \"/\""},
    {"unknown object field", R"({"objects": [ {"name": "A", "colour": "#fff"} ]})",
     "scenes/s.json: A: colour: unknown field"},
    {"active not a bool", R"({"objects": [ {"name": "A", "active": "yes"} ]})",
     "scenes/s.json: A: active: expected a bool, got a string"},
    {"position of one number", R"({"objects": [ {"name": "A", "position": [1]} ]})",
     "scenes/s.json: A: position: expected [x, y] or [x, y, z], got an array"},
    {"position beyond a float", R"({"objects": [ {"name": "A", "position": [1e300, 0]} ]})",
     "scenes/s.json: A: position: expected [x, y] or [x, y, z], got an array"},
    {"picture too large to rasterise", R"({"objects": [ {"name": "A", "sprite": "a.svg", "size": [45000, 45000]} ]})",
     "scenes/s.json: A: size: a picture of 45000 x 45000 is larger than the 8192 x 8192 a picture may be"},
    {"sprite outside the asset folder", R"({"objects": [ {"name": "A", "sprite": "../../etc/x.png"} ]})",
     "scenes/s.json: A: sprite: a \"..\" part leads outside the asset folder"},
    {"sprite by an absolute path", R"({"objects": [ {"name": "A", "sprite": "/etc/x.png"} ]})",
     "scenes/s.json: A: sprite: an absolute path; asset paths are relative to the asset folder"},
    {"sound clip outside the asset folder",
     R"({"objects": [ {"name": "A", "components": [ {"type": "AudioSource", "clip": "sounds/../../x.ogg"} ]} ]})",
     "scenes/s.json: A: AudioSource.clip: a \"..\" part leads outside the asset folder"},
    {"bad colour", R"({"objects": [ {"name": "A", "color": "#12345g"} ]})",
     "scenes/s.json: A: color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got a string"},
    {"unknown component type", WithA(R"({"type": "Nope"})"),
     "scenes/s.json: A: components[0]: unknown component type \"Nope\""},
    {"component without type", WithA(R"({"flag": true})"),
     "scenes/s.json: A: components[0]: \"type\" missing or not a string"},
    {"unknown component field", WithA(R"({"type": "Probe", "speedy": 1})"),
     "scenes/s.json: A: Probe.speedy: unknown field"},
    {"bool given a number", WithA(R"({"type": "Probe", "flag": 1})"),
     "scenes/s.json: A: Probe.flag: expected a bool, got a whole number"},
    {"int given a fraction", WithA(R"({"type": "Probe", "count": 1.5})"),
     "scenes/s.json: A: Probe.count: expected a whole number, got a number"},
    {"int beyond int", WithA(R"({"type": "Probe", "count": 3000000000})"),
     "scenes/s.json: A: Probe.count: expected a whole number, got a whole number"},
    {"float given a string", WithA(R"({"type": "Probe", "speed": "fast"})"),
     "scenes/s.json: A: Probe.speed: expected a number, got a string"},
    {"string given a number", WithA(R"({"type": "Probe", "label": 3})"),
     "scenes/s.json: A: Probe.label: expected a string, got a whole number"},
    {"sprite given an object", WithA(R"({"type": "Probe", "art": {}})"),
     "scenes/s.json: A: Probe.art: expected an asset path, got an object"},
    {"reference given a number", WithA(R"({"type": "Probe", "target": 5})"),
     "scenes/s.json: A: Probe.target: expected an object path or null, got a whole number"},
    {"reference that does not resolve", WithA(R"({"type": "Probe", "target": "B/Nope"})"),
     "scenes/s.json: A: Probe.target: reference \"B/Nope\" does not resolve"},
    // The first B takes the step, though a later B holds a "Nope".
    {"reference whose first step is a sibling without the next",
     R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "target": "B/Nope"} ]},
                      {"name": "B"}, {"name": "B", "children": [ {"name": "Nope"} ]} ]})",
     "scenes/s.json: A: Probe.target: reference \"B/Nope\" does not resolve"},
    {"text reference without a label", WithA(R"({"type": "Probe", "text": "B"})"),
     "scenes/s.json: A: Probe.text: reference \"B\" has no Text component"},
    {"audio reference without a source", WithA(R"({"type": "Probe", "sound": "/B"})"),
     "scenes/s.json: A: Probe.sound: reference \"/B\" has no AudioSource component"},
    {"component reference to an object without that component", WithA(R"({"type": "Needy", "must": "B", "peer": "L"})"),
     "scenes/s.json: A: Needy.peer: reference \"L\" has no Probe component"},
    {"object reference lacking the needed component", WithA(R"({"type": "Needy", "must": "B", "button": "L"})"),
     "scenes/s.json: A: Needy.button: reference \"L\" has no Button component"},
    {"required reference left out", WithA(R"({"type": "Needy"})"),
     "scenes/s.json: A: Needy.must: required reference is empty"},
    {"required reference null", WithA(R"({"type": "Needy", "must": null})"),
     "scenes/s.json: A: Needy.must: required reference is empty"},
    {"required reference empty", WithA(R"({"type": "Needy", "must": ""})"),
     "scenes/s.json: A: Needy.must: required reference is empty"},
    {"binding with an unknown operation",
     WithA(R"({"type": "Button", "onClick": [{"target": "A", "component": "Button", "op": "Click"}]})"),
     "scenes/s.json: A: Button.onClick: binding 0: unknown operation \"Click\" of Button"},
    {"binding target without the component",
     WithA(R"({"type": "Button", "onClick": [{"target": "B", "component": "Probe", "op": "Poke"}]})"),
     "scenes/s.json: A: Button.onClick: binding 0: target \"B\" has no Probe component"},
    {"binding target that does not resolve",
     WithA(R"({"type": "Button", "onClick": [{"target": "Z", "component": "Probe", "op": "Poke"}]})"),
     "scenes/s.json: A: Button.onClick: binding 0: target \"Z\" does not resolve"},
    {"binding to an unknown component type",
     WithA(R"({"type": "Button", "onClick": [{"target": "B", "component": "Nope", "op": "Poke"}]})"),
     "scenes/s.json: A: Button.onClick: binding 0: unknown component type \"Nope\""},
    {"binding without an operation", WithA(R"({"type": "Button", "onClick": [{"target": "B", "component": "Probe"}]})"),
     "scenes/s.json: A: Button.onClick: binding 0: \"op\" missing"},
    {"binding with an extra field",
     WithA(R"({"type": "Button", "onClick": [{"target": "A", "component": "Probe", "op": "Poke", "arg": 1}]})"),
     "scenes/s.json: A: Button.onClick: binding 0: unknown field \"arg\""},
    {"a NUL byte after the scene", std::string(R"({"objects": []})") + '\0' + R"(, "junk")",
     "scenes/s.json: malformed JSON: a NUL byte at offset 15"},
    {"text after the scene", R"({"objects": []} {"objects": []})",
     "scenes/s.json: malformed JSON: parse error at line 1, column 17: syntax error while parsing value - unexpected '{'; expected end of input"},
    {"error in a child names its path",
     R"({"objects": [ {"name": "A", "children": [ {"name": "A1", "components": [ {"type": "Probe", "flag": 0} ]} ]} ]})",
     "scenes/s.json: A/A1: Probe.flag: expected a bool, got a whole number"},
};

// Makes a separate test of each row, so one wrong message does not hide the others.
INSTANTIATE_TEST_SUITE_P(Table, SceneFileErrors, ::testing::ValuesIn(kBadScenes),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here: "text
                             // after the scene" becomes "text_after_the_scene". The cast matters
                             // because isalnum is undefined for negative char values.
                             std::string n = info.param.what;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// The stray comma leaves a closing brace where a name should follow. It is the 18th character of
// the second line, counting the two spaces of indent. Only the start of the message is compared,
// as the rest is the parser's own wording.
TEST(SceneFile, MalformedJsonGivesTheParsersLineAndColumn) {
    const auto errors = Problems("{ \"objects\": [\n  { \"name\": \"A\", }\n] }");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].str(), HasSubstr("scenes/s.json: malformed JSON: parse error at line 2, column 18"));
}

// Parsing has to go on after a value of the wrong type, after an unknown component and after an
// empty required reference. The Probe next to "Nope" is still read, or its unresolved "Q" would go
// unreported. The order of the lines is left open.
TEST(SceneFile, CollectsEveryProblemOfTheFile) {
    const auto errors = Problems(R"({ "objects": [
        { "name": "A", "active": 1, "components": [ { "type": "Nope" }, { "type": "Probe", "target": "Q" } ] },
        { "name": "B", "components": [ { "type": "Needy" } ] } ] })");
    std::vector<std::string> lines;
    for (const auto& e : errors) lines.push_back(e.str());
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                           "scenes/s.json: A: active: expected a bool, got a whole number",
                           "scenes/s.json: A: components[0]: unknown component type \"Nope\"",
                           "scenes/s.json: B: Needy.must: required reference is empty",
                           "scenes/s.json: A: Probe.target: reference \"Q\" does not resolve"));
}

TEST(SceneFile, RefusesTreesNestedTooDeep) {
    // Opens 100 objects inside each other, closes each with "]}" and then closes the outer list
    // and object the same way. The text is valid JSON, so depth is the only thing wrong with it,
    // and it must be reported once, not once per level.
    std::string json = R"({"objects": [)";
    for (int i = 0; i < 100; ++i) json += R"({"name": "n", "children": [)";
    for (int i = 0; i < 100; ++i) json += "]}";
    json += "]}";
    const auto errors = Problems(json);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].str(), HasSubstr("objects nested more than 64 levels deep"));
}

TEST(SceneFile, NeverThrowsOnAnyPrefixOrByteFlipOfAValidScene) {
    const std::string good = WithA(R"({"type": "Probe", "target": "B", "text": "L", "sound": "L", "count": 2},
        {"type": "Button", "onClick": [{"target": "A", "component": "Probe", "op": "Poke"}]})");
    // The undamaged scene must pass first; otherwise the prefixes below would be refused for some
    // other reason.
    ASSERT_TRUE(Problems(good).empty());
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The scene's last character is the brace that closes it, so every shorter prefix, the
        // empty one included, is incomplete and must give an error.
        EXPECT_FALSE(Problems(good.substr(0, n)).empty()) << n;
        std::string flipped = good;
        // Changes exactly one byte, always to a different value, because the mask is not zero. An
        // opening brace, 0x7b, becomes 0x21, an exclamation mark.
        flipped[n] = static_cast<char>(flipped[n] ^ 0x5a);
        // The returned list is ignored, but Problems still checks that errors and scene agree.
        Problems(flipped);  // either outcome; it must not throw or trip the sanitizers
    }
}

TEST(SceneFile, DuplicateSiblingNamesResolveToTheFirst) {
    // The first D has the label and the second has the child, so each lookup shows which D was
    // taken.
    const char* json = R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "text": "D" } ] },
        { "name": "D", "components": [ { "type": "Text", "text": "first" } ] },
        { "name": "D", "children": [ { "name": "E" } ] } ] })";
    // Accepted because the first D has a Text component. Had the check picked the second, "text"
    // would be reported as lacking one.
    EXPECT_TRUE(Problems(json).empty());
    World w({{"s", json}});
    w.Load("s");
    EXPECT_EQ(w.Get<Probe>("A").text->text, "first");
    // Both lookups must give the same D, and the next line shows that it is the one with the
    // label.
    EXPECT_EQ(w.engine().FindPath("D"), &w.At("D"));
    EXPECT_NE(w.At("D").GetComponent<TextLabel>(), nullptr);
    // The path goes on from the first D only, as the scene file's check does.
    EXPECT_EQ(w.engine().FindPath("D/E"), nullptr);
}

// What `check` opens: every sprite, Sprite field and sound a scene names, with where it is named.
TEST(SceneFile, AssetsNamedListsEveryPictureAndSoundWithItsPlace) {
    static const Registry registry = MakeTestRegistry();
    std::vector<LoadError> errors;
    // Two entries must stay out of the list: a label that merely looks like a picture path, since
    // only the kind of field counts, and an AudioSource with no clip.
    auto scene = ParseScene("s", "scenes/s.json", R"({ "objects": [
      { "name": "Canvas", "sprite": "art/bg.svg", "children": [
        { "name": "A", "components": [ { "type": "Probe", "art": "art/p.svg", "label": "art/not.svg" } ] },
        { "name": "L", "components": [ { "type": "AudioSource", "clip": "sounds/fail.ogg" } ] },
        { "name": "Silent", "components": [ { "type": "AudioSource" } ] } ] } ] })",
                            registry, errors);
    // The message looks at errors[0] only if there is one, so a failure without any error does not
    // crash the test itself.
    ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].str());
    std::vector<std::string> listed;
    // Flattens each use into one line of object path, field, asset and kind, such as "Canvas/A
    // Probe.art art/p.svg picture". The object's own sprite has no component name in front.
    for (const AssetUse& u : AssetsNamed(*scene))
        listed.push_back(u.objectPath + " " + u.field + " " + u.path + (u.sound ? " sound" : " picture"));
    // The list follows the file, with a parent before its children.
    EXPECT_EQ(listed, (std::vector<std::string>{"Canvas sprite art/bg.svg picture",
                                                "Canvas/A Probe.art art/p.svg picture",
                                                "Canvas/L AudioSource.clip sounds/fail.ogg sound"}));
}

// A click may name a path of another scene (a kept button clicks with the scene it is in), but
// not one that no scene holds, nor an object without a sound.
TEST(SceneFile, ClickSoundsFoundNowhereAreReported) {
    static const Registry registry = MakeTestRegistry();
    std::vector<LoadError> errors;
    // Only Typo and Plain should be reported. "Audio/Click" is missing from this scene but present
    // in the other, Mute names no sound, and "/Kept" is a real object without an AudioSource.
    auto menu = ParseScene("menu", "scenes/menu.json", R"({ "objects": [
      { "name": "Kept", "children": [
        { "name": "Yes", "components": [ { "type": "Button", "clickSound": "Audio/Click" } ] },
        { "name": "Typo", "components": [ { "type": "Button", "clickSound": "Audio/Clik" } ] },
        { "name": "Mute", "components": [ { "type": "Button" } ] } ] },
      { "name": "Plain", "components": [ { "type": "Button", "clickSound": "/Kept" } ] } ] })",
                           registry, errors);
    // Go writes the path with a leading slash and Yes without one; both must find the same object.
    auto level = ParseScene("level", "scenes/level.json", R"({ "objects": [
      { "name": "Audio", "children": [
        { "name": "Click", "components": [ { "type": "AudioSource", "clip": "sounds/click.ogg" } ] } ] },
      { "name": "Go", "components": [ { "type": "Button", "clickSound": "/Audio/Click" } ] } ] })",
                            registry, errors);
    ASSERT_TRUE(menu && level) << (errors.empty() ? "" : errors[0].str());
    // These pointers lead into the two optionals, which have to stay alive and unchanged while the
    // check runs. The scenes are passed together because a path counts as found if either one
    // holds it.
    const SceneData* both[] = {&*menu, &*level};
    std::vector<std::string> found;
    // The path is quoted as the scene wrote it, so "/Kept" keeps its slash in the message.
    for (const LoadError& e : ClickSoundsFoundNowhere(both)) found.push_back(e.str());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "scenes/menu.json: Kept/Typo: Button.clickSound: no scene of the build has an "
                         "AudioSource at \"Audio/Clik\"",
                         "scenes/menu.json: Plain: Button.clickSound: no scene of the build has an "
                         "AudioSource at \"/Kept\""}));
}

// Gives nearly every field a value other than a likely default, so one that is dropped on the way
// from the file to the live component shows up.
TEST(SceneFile, EveryKindOfValueReachesTheComponents) {
    World w({{"s", R"({ "objects": [
      { "name": "Canvas", "position": [10, 20], "children": [
        { "name": "A", "tag": "hero", "active": true, "position": [1, 2, 3], "size": [100, 50],
          "pivot": [0, 1], "sprite": "art/a.svg", "color": "#10203040",
          "components": [ { "type": "ProbeToo", "label": "P", "flag": true, "count": -7, "speed": 2.5,
                            "tint": "#ff8000", "art": "art/p.svg", "target": "Canvas/L",
                            "text": "/Canvas/L", "sound": "Canvas/L",
                            "actions": [ { "target": "Canvas/A", "component": "Probe", "op": "Poke" } ] } ] },
        { "name": "L", "components": [ { "type": "Text", "text": "时间", "fontSize": 48, "color": "#000000",
                                         "align": "left" },
                                       { "type": "AudioSource", "clip": "sounds/fail.ogg", "loop": true } ] }
      ] } ] })"}});
    w.Load("s");
    GameObject& a = w.At("/Canvas/A");
    EXPECT_EQ(a.tag(), "hero");
    EXPECT_EQ(a.localPosition, Vec3(1.0f, 2.0f, 3.0f));
    // The parent's [10, 20] is added to the local [1, 2, 3], giving 11, 22 and 3. A position of
    // two numbers therefore adds nothing to z.
    EXPECT_EQ(a.worldPosition(), Vec3(11.0f, 22.0f, 3.0f));
    EXPECT_EQ(a.visual.size, (Vec2{100.0f, 50.0f}));
    EXPECT_EQ(a.visual.pivot, (Vec2{0.0f, 1.0f}));
    EXPECT_EQ(a.visual.sprite, "art/a.svg");
    // The colour is read as red, green, blue and alpha, two hex digits each.
    EXPECT_EQ(a.visual.color, (Color{0x10, 0x20, 0x30, 0x40}));
    // The object was looked up with a leading slash, but its own path is given without one.
    EXPECT_EQ(a.path(), "Canvas/A");

    // The component is a ProbeToo, yet it is found when a Probe is asked for. The binding in
    // "actions" relies on the same thing, as it names "Probe" for an object that has only a
    // ProbeToo.
    Probe& p = w.Get<Probe>("Canvas/A");
    EXPECT_EQ(p.typeName(), "ProbeToo");
    EXPECT_EQ(p.label, "P");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -7);
    EXPECT_EQ(p.speed, 2.5f);
    // Six digits leave alpha out, and it becomes 255: ff, 80 and 00 give 255, 128 and 0.
    EXPECT_EQ(p.tint, (Color{255, 128, 0, 255}));
    EXPECT_EQ(p.art.path, "art/p.svg");
    GameObject& l = w.At("Canvas/L");
    // The same object path fills three kinds of field: target gets the object itself, text and
    // sound get the matching component on it. The slash in front of the text path makes no
    // difference.
    EXPECT_EQ(p.target, &l);
    EXPECT_EQ(p.text, l.GetComponent<TextLabel>());
    EXPECT_EQ(p.sound, l.GetComponent<AudioSource>());
    // Must hold before actions[0] is read.
    ASSERT_EQ(p.actions.size(), 1u);
    EXPECT_EQ(p.actions[0].op, "Poke");

    // Text outside ASCII has to arrive with its bytes unchanged.
    EXPECT_EQ(p.text->text, "时间");
    EXPECT_EQ(p.text->fontSize, 48.0f);
    EXPECT_EQ(p.text->color, (Color{0, 0, 0, 255}));
    EXPECT_EQ(p.text->align, "left");
    EXPECT_EQ(p.sound->clip, "sounds/fail.ogg");
    EXPECT_TRUE(p.sound->loop);
    EXPECT_EQ(w.engine().FindWithTag("hero"), &a);
}

TEST(SceneLibrary, ReadsTheBuildFromAFolder) {
    Registry registry = MakeTestRegistry();
    std::string error;
    // The folder macro is a string literal, joined to the rest of the path at compile time. On
    // failure the error text is printed, as the empty result alone would not say why.
    auto lib = SceneLibrary::FromFolder(PW_FIXTURES_DIR "/engine/good", registry, &error);
    ASSERT_TRUE(lib) << error;
    EXPECT_EQ(lib->buildList(), (std::vector<std::string>{"first", "second"}));
    // The index is the scene's place in the build list, counted from 0, and -1 stands for a name
    // that is not listed.
    EXPECT_EQ(lib->indexOf("second"), 1);
    EXPECT_EQ(lib->indexOf("third"), -1);
    EXPECT_TRUE(lib->CheckAll().empty());
}

TEST(SceneLibrary, CheckAllReportsEveryProblemOfEveryScene) {
    Registry registry = MakeTestRegistry();
    std::string error;
    // Opening the folder succeeds even though its scenes are faulty; their problems come out only
    // through CheckAll.
    auto lib = SceneLibrary::FromFolder(PW_FIXTURES_DIR "/engine/broken", registry, &error);
    ASSERT_TRUE(lib) << error;
    std::vector<std::string> lines;
    for (const auto& e : lib->CheckAll()) lines.push_back(e.str());
    // The order is fixed here: both problems of the first scene, then the one that cannot be read.
    // A faulty scene does not keep the next from being checked.
    EXPECT_THAT(lines, ::testing::ElementsAre(
                           "scenes/typo.json: Canvas/Go: Probe.text: reference \"Canvas/Labl\" does not resolve",
                           "scenes/typo.json: Canvas/Go: Button.onClick: binding 0: unknown operation \"Pokee\" of Probe",
                           "scenes/missing.json: cannot read the file: No such file or directory"));
}

TEST(SceneLibrary, RefusesAFolderWithoutABuild) {
    Registry registry = MakeTestRegistry();
    std::string error;
    // No library comes back, and the reason is left in the error string.
    EXPECT_FALSE(SceneLibrary::FromFolder(PW_FIXTURES_DIR "/engine/nowhere", registry, &error));
    // Only the end of the path is compared, because the part in front depends on where the
    // fixtures lie on the machine.
    EXPECT_THAT(error, HasSubstr("engine/nowhere/scenes/build.json"));
}

}  // namespace
}  // namespace pw::test
