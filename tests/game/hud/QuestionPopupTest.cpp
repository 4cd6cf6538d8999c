// The yes/no dialog built from a template: its set-up errors and what a click runs.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/hud/HudTypes.h"
#include "game/hud/SimplePopup.h"
#include "support/EngineFixture.h"

class QuestionPopupTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::RegisterUiTypes();  // the dialog is a copy of its template
        game::RegisterHudTypes();
    }
    // A template with the named children; a "Title" gets a text, the others a button.
    engine::SceneNode* Template(std::initializer_list<const char*> children) {
        auto* tpl = engine::RectTransform::Create("Dialog Template", nullptr)->Node();
        for (const char* name : children) {
            auto* n = engine::RectTransform::Create(name, tpl)->Node();
            if (std::string(name) == "Title") n->AddComponent<engine::Text>();
            else {
                n->AddComponent<engine::Image>();
                n->AddComponent<engine::Button>();
            }
        }
        tpl->SetActive(false);
        return tpl;
    }
    game::QuestionPopup* Popup(engine::SceneNode* tpl) {
        auto* p = engine::SceneNode::Create("Question")->AddComponent<game::QuestionPopup>();
        p->_popupTemplate.Reset(tpl);
        Tick();
        return p;
    }
};

TEST_F(QuestionPopupTest, SetUpNamesTheFirstMissingPart) {
    struct Case {
        std::initializer_list<const char*> Children;
        const char* Error;
    } cases[] = {{{"Agree Button", "Disagree Button"}, "Title Text not found"},
                 {{"Title", "Disagree Button"}, "Agree Button not found"},
                 {{"Title", "Agree Button"}, "Disagree Button not found"}};
    for (const auto& c : cases) {
        engine::Log::Reset();
        auto* popup = Popup(Template(c.Children));
        EXPECT_EQ(engine::Log::CountContaining(c.Error), 1) << c.Error;
        EXPECT_EQ(engine::Log::ErrorCount(), 1) << c.Error;
        engine::SceneNode::Destroy(popup->Node());  // one dialog at a time
        Tick();
    }
}

// A click runs the caller's action, then closes the dialog; a second show replaces the actions.
TEST_F(QuestionPopupTest, ClickRunsTheAnswerThenCloses) {
    auto* popup = Popup(Template({"Title", "Agree Button", "Disagree Button"}));
    ASSERT_TRUE(popup->Dialog());
    EXPECT_FALSE(popup->Dialog()->ActiveSelf());
    int agreed = 0, declined = 0;
    popup->ShowPopup("are_you_sure", [&] { ++agreed; }, [&] { ++declined; });
    EXPECT_TRUE(popup->Dialog()->ActiveSelf());
    EXPECT_EQ(popup->TitleText()->Content, "are_you_sure");  // no localizer here: the term itself
    popup->AgreeButton()->Press();
    EXPECT_EQ(agreed, 1);
    EXPECT_FALSE(popup->Dialog()->ActiveSelf());
    popup->ShowPopup("are_you_sure", nullptr, [&] { ++declined; });
    popup->AgreeButton()->Press();  // no action of its own now: it only closes
    EXPECT_EQ(agreed, 1);
    EXPECT_FALSE(popup->Dialog()->ActiveSelf());
    EXPECT_EQ(declined, 0);
}
