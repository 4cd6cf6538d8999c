// The pause screen over a small player object: which HUD panels it dims and brings back.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/Pause.h"
#include "game/player/PlayerController.h"
#include "support/EngineFixture.h"

namespace {
// A player object that stays on without a car (the real one switches itself off until it has one).
struct CarlessPlayer : game::PlayerController {
    void OnStart() override {}
};
}  // namespace

class PauseTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* player = engine::SceneNode::Create("Player");
        player->AddComponent<CarlessPlayer>();
        shown = engine::RectTransform::Create("Dashboard", player)->Node()->AddComponent<engine::CanvasGroup>();
        hidden = engine::RectTransform::Create("Hint", player)->Node()->AddComponent<engine::CanvasGroup>();
        hidden->Alpha = 0;
        auto* screen = engine::SceneNode::Create("Pause");
        screen->AddComponent<engine::RectTransform>();
        screen->AddComponent<engine::CanvasGroup>()->Alpha = 0;
        pause = screen->AddComponent<game::Pause>();
        Tick(2);  // the panels are collected at the end of the first frame
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine::AudioListener::SetVolume(1);
        EngineFixture::TearDown();
    }
    game::Pause* pause = nullptr;
    engine::CanvasGroup* shown = nullptr;
    engine::CanvasGroup* hidden = nullptr;
};

TEST_F(PauseTest, DimsVisiblePanelsAndLeavesHiddenOnesHidden) {
    ASSERT_EQ(pause->MinorGroups().size(), 2u);
    pause->ShowPause(true);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(engine::AudioListener::Volume(), 0);
    RunFor(0.25);  // speed 2: half way on real time, though the game is stopped
    EXPECT_NEAR(shown->Alpha, 0.5f, 0.05f);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(shown->Alpha, 0);
    EXPECT_FLOAT_EQ(pause->Group()->Alpha, 1);
    pause->ShowPause(false);
    RunFor(0.75);
    EXPECT_FLOAT_EQ(shown->Alpha, 1);
    EXPECT_FLOAT_EQ(hidden->Alpha, 0);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

// Closing with the settings open keeps them flagged; the next toggle goes back to the buttons.
TEST_F(PauseTest, SettingsToggleSurvivesClosingThePause) {
    pause->ShowPause(true);
    pause->ShowSettings();
    EXPECT_TRUE(pause->IsSettingsOpened());
    pause->ShowPause(false);
    pause->ShowPause(true);
    EXPECT_TRUE(pause->IsSettingsOpened());
    pause->ShowSettings();
    EXPECT_FALSE(pause->IsSettingsOpened());
}
