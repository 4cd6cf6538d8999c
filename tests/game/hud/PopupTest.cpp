// The info popup's timing on real time: auto-hide, a new show over a fading one, the hide speed.
#include <gtest/gtest.h>

#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/Popup.h"
#include "support/EngineFixture.h"

class PopupTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* node = engine::SceneNode::Create("Popup");
        node->AddComponent<engine::RectTransform>();
        group = node->AddComponent<engine::CanvasGroup>();
        group->Alpha = 0;
        title = engine::RectTransform::Create("Title", node)->Node()->AddComponent<engine::Text>();
        value = engine::RectTransform::Create("Value", node)->Node()->AddComponent<engine::Text>();
        popup = node->AddComponent<game::Popup>();
        popup->_group.Reset(group);
        popup->_titleText.Reset(title);
        popup->_valueText.Reset(value);
        Tick();
    }
    game::Popup* popup = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Text* title = nullptr;
    engine::Text* value = nullptr;
};

TEST_F(PopupTest, ShowsForItsTimeThenFadesOutByItself) {
    ASSERT_TRUE(popup->ShowPopup("Crash", "+120", 3, 1, true));
    RunFor(0.5);
    EXPECT_FLOAT_EQ(group->Alpha, 1);
    EXPECT_EQ(title->Content, "Crash");
    EXPECT_EQ(value->Content, "+120");
    EXPECT_TRUE(popup->IsActive());
    RunFor(0.6);  // past 1 s: the fade out (speed 3) has begun
    EXPECT_LT(group->Alpha, 1);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(group->Alpha, 0);
    EXPECT_FALSE(popup->Visible());
}

// A score arriving while the last one fades takes the popup back up and restarts its time.
TEST_F(PopupTest, ShowWhileFadingOutComesBackAndStaysItsFullTime) {
    popup->ShowPopup("Crash", "+120", 2, 0.5, true);
    RunFor(0.75);
    ASSERT_GT(group->Alpha, 0.2f);
    ASSERT_LT(group->Alpha, 0.8f);
    popup->ShowPopup("Drift", "+30", 2, 1, true);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(group->Alpha, 1);
    EXPECT_EQ(title->Content, "Drift");
    RunFor(0.4);  // 0.9 s into the second show: still up
    EXPECT_FLOAT_EQ(group->Alpha, 1);
}

// The hide request fades at the show's speed, not its own argument.
TEST_F(PopupTest, HideFadesAtTheShowsSpeed) {
    popup->ShowPopup("Fly", "+3", 2, 10, true);
    RunFor(0.6);
    ASSERT_FLOAT_EQ(group->Alpha, 1);
    popup->HidePopup(10);
    RunFor(0.25);
    EXPECT_NEAR(group->Alpha, 0.5f, 0.06f);
}

// With no display time the popup is up for one frame and then fades out (the clearing call).
TEST_F(PopupTest, ZeroSecondsClearsAtOnce) {
    popup->ShowPopup("", "", 9999, 0, true);
    Tick(3);
    EXPECT_FLOAT_EQ(group->Alpha, 0);
    EXPECT_TRUE(popup->IsActive());  // fading out counts as active
}
