// The inspector's model: fields edited through the registry, the log's last lines and the hot
// reload of the scene being played.

#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/HeadlessBoot.h"
#include "tools/InspectorModel.h"
#include "tools/Sim.h"  // FindLevelController
#include "engine/Widgets.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// The name must be one the type registers, because the reference returned has no way to say
// "none". ASSERT_TRUE cannot stand here: it returns without a value, which gtest allows only in
// void functions.
const FieldInfo& FieldOf(Component& c, std::string_view name) {
    const FieldInfo* f = c.type().field(name);
    EXPECT_TRUE(f) << name;
    return *f;
}

// The assets directory is a parameter so that HotReload can boot from a copy it may edit.
std::unique_ptr<Boot> BootLevel(const std::string& assets) {
    std::string error;
    auto boot = BootHeadless({assets, {}}, &error);
    EXPECT_TRUE(boot) << error;
    std::vector<LoadError> errors;
    EXPECT_TRUE(boot->LoadFirstScene(&errors));
    EXPECT_TRUE(boot->engine->LoadSceneNow("youxi", &errors));
    return boot;
}

TEST(InspectorModel, FieldEditedThroughTheRegistryShowsInTheNextFrame) {
    auto boot = BootLevel(PW_ASSETS_DIR);
    Engine& engine = *boot->engine;
    engine.Frame(1.0f / 60.0f);
    Component* level = FindLevelController(engine);
    ASSERT_TRUE(level);
    const FieldInfo& timer = FieldOf(*level, "Timer");
    auto* text = FieldOf(*level, "jiLiTimeText").get<TextLabel*>(*level);
    ASSERT_TRUE(text);
    const std::string before = text->text;

    // One frame of 1/60 s takes 5.0 to about 4.983, and the label shows whole seconds rounded
    // down, hence 4秒.
    EXPECT_TRUE(InspectorModel::Write(*level, timer, Value(5.0f)));
    engine.Frame(1.0f / 60.0f);
    EXPECT_NE(text->text, before);
    EXPECT_NE(text->text.find("4秒"), std::string::npos) << text->text;
    EXPECT_FLOAT_EQ(std::get<float>(*InspectorModel::Read(*level, timer)), 5.0f - 1.0f / 60.0f);

    // A value of another kind, or a field that is shown but not edited, changes nothing.
    EXPECT_FALSE(InspectorModel::Write(*level, timer, Value(3)));
    // This field holds a pointer to a label, so it has no value to write or read; Describe gives
    // the path of the label's object instead.
    EXPECT_FALSE(InspectorModel::Write(*level, FieldOf(*level, "jiLiTimeText"), Value("x")));
    EXPECT_FALSE(InspectorModel::Read(*level, FieldOf(*level, "jiLiTimeText")));
    EXPECT_FLOAT_EQ(std::get<float>(*InspectorModel::Read(*level, timer)), 5.0f - 1.0f / 60.0f);
    InspectorModel model(engine);
    EXPECT_EQ(model.Describe(*level, FieldOf(*level, "jiLiTimeText")), text->gameObject().path());
}

TEST(InspectorModel, KeepsTheLastLinesOfTheLog) {
    std::string error;
    auto boot = BootHeadless({PW_ASSETS_DIR, {}}, &error);
    ASSERT_TRUE(boot) << error;
    InspectorModel model(*boot->engine);
    for (int i = 0; i < int(InspectorModel::kLogLines) + 6; ++i)
        boot->engine->log().Write("line " + std::to_string(i));
    ASSERT_EQ(model.logLines().size(), InspectorModel::kLogLines);
    EXPECT_EQ(model.logLines().front(), "line 6");
    EXPECT_EQ(model.logLines().back(), "line " + std::to_string(InspectorModel::kLogLines + 5));
}

// Each test plays a copy of the scenes in a directory named after the process, so saves never
// touch the build's own files and parallel test processes stay apart.
class HotReload : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ::testing::TempDir() + "pw_hotreload_" + std::to_string(::getpid());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(PW_ASSETS_DIR) / "scenes", fs::path(dir) / "scenes",
                 fs::copy_options::recursive);
        file = dir + "/scenes/youxi.json";
        boot = BootLevel(dir);
        model = std::make_unique<InspectorModel>(*boot->engine);
        // This also starts the polling interval at 0.0, so the tests' polls at 1.0 are due.
        EXPECT_FALSE(model->Poll(0.0));  // the file as it is when the overlay opens
    }
    void TearDown() override {
        // The model was built on boot's engine, so it goes first.
        model.reset();
        boot.reset();
        fs::remove_all(dir);
    }
    // Writes the scene file and moves its time on, as an editor's save does.
    void save(const std::string& text) {
        const auto time = fs::last_write_time(file);
        // The temporary stream closes at the end of this statement, so the write cannot move the
        // file's time after it is set below.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        // Counts from the time before the write, so each save differs even within one clock tick:
        // T, then T+1, then T+3 seconds.
        fs::last_write_time(file, time + std::chrono::seconds(++saves));
    }
    // Reads the build's scene, not the copy, so earlier saves do not show in it.
    std::string original() {
        std::ifstream in(fs::path(PW_ASSETS_DIR) / "scenes" / "youxi.json", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Looked up on every call, since a reload may replace the component.
    Component& level() { return *FindLevelController(*boot->engine); }
    float timer() { return FieldOf(level(), "Timer").get<float>(level()); }

    std::string dir, file;
    int saves = 0;
    std::unique_ptr<Boot> boot;
    std::unique_ptr<InspectorModel> model;
};

TEST_F(HotReload, SavedSceneReloadsWhereItStandsOnceASecond) {
    Engine& engine = *boot->engine;
    // Two seconds of play bring the 40 s countdown to about 38; after the reload, one frame leaves
    // about 39.98. The bound of 39 tells the two apart.
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 30.0f);
    ASSERT_LT(timer(), 39.0f);
    std::string edited = original();
    const std::string from = "\"name\": \"Xtq\"";
    ASSERT_NE(edited.find(from), std::string::npos);
    // The tag marks the new text: finding it proves the edited file was loaded.
    edited.replace(edited.find(from), from.size(), "\"name\": \"Xtq\", \"tag\": \"edited\"");
    save(edited);

    EXPECT_FALSE(model->Poll(0.5)) << "polls at most once a second";
    EXPECT_TRUE(model->Poll(1.0));
    ASSERT_TRUE(engine.FindWithTag("edited"));
    EXPECT_EQ(engine.activeSceneName(), "youxi");
    engine.Frame(1.0f / 60.0f);
    EXPECT_GT(timer(), 39.0f) << "the level starts again, as a load does";
    EXPECT_TRUE(model->problems().empty());
    // A full second has passed since the last poll, so only the unchanged file can explain the
    // false.
    EXPECT_FALSE(model->Poll(2.0)) << "an unchanged file does not reload again";
}

TEST_F(HotReload, BrokenSaveShowsItsProblemsAndTheSceneRunsOn) {
    Engine& engine = *boot->engine;
    GameObject* bar = engine.FindPath("Canvas/Bar");
    ASSERT_TRUE(bar);
    std::string broken = original();
    const std::string from = "\"Buttonevents\"";
    ASSERT_NE(broken.find(from), std::string::npos);
    // The text is still valid JSON; only the component's type is unknown.
    broken.replace(broken.find(from), from.size(), "\"NoSuchComponent\"");
    save(broken);

    EXPECT_FALSE(model->Poll(1.0));
    ASSERT_FALSE(model->problems().empty());
    EXPECT_EQ(model->problems().front().file, "scenes/youxi.json");
    EXPECT_NE(model->problems().front().str().find("NoSuchComponent"), std::string::npos);
    // Compares the pointer, since a reloaded scene would have an object at the same path too.
    EXPECT_EQ(engine.FindPath("Canvas/Bar"), bar) << "the running scene is left alone";
    std::vector<LoadError> errors;
    // The file on disk is still the broken one at this point.
    EXPECT_TRUE(engine.LoadSceneNow("youxi", &errors)) << "a later load uses the last good file";

    save(original());
    EXPECT_TRUE(model->Poll(2.0));
    EXPECT_TRUE(model->problems().empty());
}

TEST_F(HotReload, AnotherSceneIsWatchedFromTheTimeItIsLoaded) {
    // The added newline changes youxi's file time but not its content. The poll at 1.0 must not
    // take that change for one of play's.
    save(original() + "\n");
    std::vector<LoadError> errors;
    ASSERT_TRUE(boot->engine->LoadSceneNow("play", &errors));
    EXPECT_FALSE(model->Poll(1.0)) << "play's file did not change since it was loaded";
    EXPECT_EQ(boot->engine->activeSceneName(), "play");
}

}  // namespace
}  // namespace pw
