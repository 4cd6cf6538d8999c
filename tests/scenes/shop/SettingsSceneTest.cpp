// Settings and key bindings chosen in the menu hold across restarts and drive the game.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "game/menu/MenuInput.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

using testsupport::PlayGame;
using testsupport::WriteTrack;

namespace {

// Holds one data folder for all the runs of a test. Each Play call is a new start of the game over
// that folder, so whatever one run saves, the next one finds; the destructor removes the folder
// when the test ends.
struct Install {
    std::string folder = testsupport::TempDir("settings");
    ~Install() { std::filesystem::remove_all(folder); }
    testsupport::GameRun Play(const std::string& track, double seconds, const std::string& scene = "") {
        engine::AppOptions o;
        o.DataDir = folder;
        o.Seconds = seconds;
        o.Scene = scene;
        // With an empty track InputFile keeps its default, so the run gets no scripted input from
        // here.
        if (!track.empty()) o.InputFile = WriteTrack(track);
        return PlayGame(o);
    }
};

// Builds one event without a comma or enclosing list, so the caller joins the pieces. The name
// goes in unescaped and must not hold a quote or backslash.
std::string Click(double t, const std::string& button) {
    return R"({"t":)" + std::to_string(t) + R"(,"click":")" + button + "\"}";
}
// Yields two events already joined by a comma: Tap(6.3, "K") presses at 6.3 and releases at 6.4.
std::string Tap(double t, const std::string& key) {
    return R"({"t":)" + std::to_string(t) + R"(,"key":")" + key + R"(","down":true},{"t":)" + std::to_string(t + 0.1) +
           R"(,"key":")" + key + R"(","down":false})";
}

TEST(SettingsScene, EveryChoiceSurvivesARestart) {
    Install install;
    // The frame-rate toggle goes first: a shadow change sets 144 fps, from which the toggle goes to 60.
    std::string track = "{\"events\":[" + Click(3.5, "Settings Button") + "," + Click(3.8, "Fps Button") + "," +
                        Click(4.0, "Sound Slider") + "," +
                        Click(4.2, "Language Right") + "," + Click(4.4, "Shadows Left") + "," +
                        Click(4.6, "PaintMaterial Left") + "," + Click(4.8, "Resolution Right") + "," +
                        Click(5.0, "Vsync Right") + "," + Click(5.2, "WindowMode Right") + "," +
                        Click(5.6, "Controls Button") + "," +
                        Click(6.0, "Bind Kick Key") + "," + Tap(6.3, "K") + "]}";
    // The seven seconds must outlast the last event, the key release at 6.4.
    auto set = install.Play(track, 7);
    ASSERT_EQ(set.ExitCode, 0);
    EXPECT_EQ(set.Errors, 0) << set.LogText;
    EXPECT_EQ(set.Report["settings"]["language"], "de") << "the language changes at once";

    // No input this time, so the values below can only come from what the first run left in the
    // folder.
    auto again = install.Play("", 2);
    const auto& s = again.Report["settings"];
    // One click on the slider leaves it near its middle; anything from 0.48 to 0.52 passes.
    EXPECT_NEAR(s["Sound"].get<double>(), 0.5, 0.02);
    EXPECT_EQ(s["Music"], 1.0) << "a fresh slider reads 100%";
    EXPECT_EQ(s["Language"], "de");
    EXPECT_EQ(s["language"], "de") << "applied at start, before any window opens";
    EXPECT_EQ(s["Shadows"], "shadows_medium");
    EXPECT_EQ(s["qualityLevel"], 1);
    EXPECT_EQ(s["PaintMaterial"], "material_simple");
    EXPECT_EQ(s["Resolution"], "1600x900");
    EXPECT_EQ(s["Vsync"], "vsync_off");
    EXPECT_EQ(s["WindowMode"], "mode_fullscreen");
    EXPECT_EQ(s["MaxFps"], 30);
    // Compares the whole list, so the new key must have replaced the old one, not joined it.
    EXPECT_EQ(s["bindings"]["Kick"]["keys"], nlohmann::json::array({"K"}));
    EXPECT_EQ(again.Errors, 0) << again.LogText;
}

// Accelerate moved from W to I: I drives the car, W no longer does.
TEST(SettingsScene, AReboundKeyDrivesTheCarAndTheOldOneNoLonger) {
    Install install;
    std::string rebind = "{\"events\":[" + Click(3.5, "Settings Button") + "," + Click(4.0, "Controls Button") + "," +
                         Click(4.5, "Bind Accelerate Key") + "," + Tap(4.8, "I") + "]}";
    auto bound = install.Play(rebind, 6);
    // Only the first slot changes; the second keeps UpArrow. The drives below prove nothing unless
    // this holds, hence the assert.
    ASSERT_EQ(bound.Report["settings"]["bindings"]["Accelerate"]["keys"], nlohmann::json::array({"I", "UpArrow"}));

    // There is no release event, so the key stays down from 1.0 to the end of the run.
    auto hold = [](const char* key) {
        return std::string(R"({"events":[{"t":1.0,"key":")") + key + R"(","down":true}]})";
    };
    // Starts straight in the play scene, skipping the menu; the binding arrives through the shared
    // folder.
    auto withI = install.Play(hold("I"), 5, "PrototypeScene");
    auto withW = install.Play(hold("W"), 5, "PrototypeScene");
    ASSERT_TRUE(withI.Report.contains("player")) << withI.LogText;
    // The wide gap between the two limits, 5.0 and 0.5, separates a driven car from one that
    // barely moves.
    EXPECT_GT(withI.Report["player"]["speed"].get<double>(), 5.0);
    EXPECT_LT(withW.Report["player"]["speed"].get<double>(), 0.5);
}

// Escape is never bound: it cancels the wait and the slot keeps its key.
TEST(SettingsScene, EscapeCancelsARebinding) {
    Install install;
    // The K tap comes after Escape on purpose: if the slot were still waiting at 5.2, it would
    // take K and the check below would see that instead of E.
    std::string track = "{\"events\":[" + Click(3.5, "Settings Button") + "," + Click(4.0, "Controls Button") + "," +
                        Click(4.5, "Bind Kick Key") + "," + Tap(4.8, "Escape") + "," + Tap(5.2, "K") + "]}";
    auto run = install.Play(track, 6);
    EXPECT_EQ(run.Report["settings"]["bindings"]["Kick"]["keys"], nlohmann::json::array({"E"}));
}

}  // namespace

namespace {
// The menu steps its focus with the player's driving keys as with the arrows.
TEST(SettingsScene, TheMenuStepsWithTheBoundKeys) {
    // Runs the menu with one short key tap and returns the name of the node that then has the
    // focus.
    auto focusAfter = [](const char* key) {
        engine::AppOptions o;
        o.Seconds = 4.5;
        o.InputFile = WriteTrack(std::string(R"({"events":[{"t":3.5,"key":")") + key + R"(","down":true},{"t":3.6,"key":")" +
                                 key + R"(","down":false}]})");
        // Stays in place when there is no engine, no menu input or no focused button.
        std::string focused = "<none>";
        // The focus is read inside the callback, while the scene's objects can still be looked up;
        // only the copied name outlives the run.
        PlayGame(o, {}, [&] {
            auto* e = engine::Engine::Instance();
            auto* input = e ? e->FindObjectOfType<game::MenuInput>() : nullptr;
            if (input && input->Focused()) focused = input->Focused()->Node()->Name;
        });
        return focused;
    };
    std::string arrow = focusAfter("DownArrow");
    // Without this check, two runs that both found no focus would compare equal and pass.
    EXPECT_NE(arrow, "<none>");
    EXPECT_EQ(focusAfter("S"), arrow);
}
}  // namespace
