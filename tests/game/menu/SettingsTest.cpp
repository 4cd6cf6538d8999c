// Settings controls and the controls page's rebinding rules.
#include <gtest/gtest.h>

#include "../garage/GarageFixture.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frame/AskScreen.h"
#include "game/menu/ControlBindings.h"
#include "game/menu/Settings.h"
#include "platform/PlainPrefs.h"
#include "support/TestPaths.h"

using namespace game;
using engine::Key;
using engine::PadButton;
using engine::SceneNode;

namespace {

// Gives each test its own empty prefs, so a value stored by one test cannot change what another
// reads as its default.
class SettingsTest : public GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        platform::PlainPrefs::SetInstance(&prefs);
    }
    // The prefs are uninstalled after the base teardown, so scene objects closing down can still
    // reach them, and before the member itself is destroyed.
    void TearDown() override {
        GarageFixture::TearDown();
        platform::PlainPrefs::SetInstance(nullptr);
    }
    // The switcher has no selected key until Init is called, so a test can still change the prefs
    // or the question set-up after this returns.
    Settings::CustomSwitcher Switcher(const std::string& name, std::vector<std::string> keys, std::string def) {
        Settings::CustomSwitcher s;
        s.Name = name;
        s.Keys = std::move(keys);
        s.DefaultKey = std::move(def);
        return s;
    }
    platform::PlainPrefs prefs;
};

TEST_F(SettingsTest, SliderShowsPercentHalvesToEven) {
    // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to the even 12
    // and 37.5 up to the even 38.
    const std::pair<float, const char*> cases[] = {{0.125f, "12%"}, {0.375f, "38%"}, {1.0f, "100%"}, {0.0f, "0%"}, {0.5f, "50%"}};
    for (auto [v, text] : cases) EXPECT_EQ(Settings::Percent(v), text) << v;

    // A fresh install shows 100%; a stored 0 stays 0 (not the default).
    auto* settings = SceneNode::Create("Settings")->AddComponent<Settings>();
    for (const char* name : {"Sound", "Music"}) {
        Settings::CustomSlider s;
        s.Name = name;
        s.Slider.Reset(SceneNode::Create(name, settings->Node())->AddComponent<engine::Slider>());
        s.ValueText.Reset(SceneNode::Create(std::string(name) + " Value", settings->Node())->AddComponent<engine::Text>());
        // This would show as 30%, so the 100% expected for Sound cannot come from this field.
        s.DefaultValue = 0.3f;
        settings->sliders.push_back(std::move(s));
    }
    // Stored before the first frame, because the sliders take their values when the settings page
    // starts. Sound is left without a stored value.
    prefs.SetFloat("Music", 0);
    Tick();
    EXPECT_EQ(settings->sliders[0].ValueText->Content, "100%");
    EXPECT_EQ(settings->sliders[1].ValueText->Content, "0%");
    settings->sliders[0].Slider->SetValue(0.25f);
    // The fallback of 1 differs from 0.25, so the check passes only if moving the slider really
    // stored its value.
    EXPECT_EQ(prefs.GetFloat("Sound", 1), 0.25f);
    EXPECT_EQ(settings->sliders[0].ValueText->Content, "25%");
}

TEST_F(SettingsTest, SwitcherWrapsBothWaysAndAnUnknownStoredKeyStartsAtAnEnd) {
    auto s = Switcher("Shadows", {"shadows_low", "shadows_medium", "shadows_high"}, "shadows_high");
    s.Init();
    // Nothing is stored, so Init picks the default, the last of the three keys, and one step right
    // wraps to the first. The step left then wraps back to the last.
    s.SwitchRight();
    EXPECT_EQ(s.SelectedKey, "shadows_low");
    s.SwitchLeft();
    EXPECT_EQ(s.SelectedKey, "shadows_high");
    EXPECT_EQ(prefs.GetString("Shadows"), "shadows_high");

    // An unknown language code stored by an older or edited settings file.
    prefs.SetString("Language", "xx");
    auto lang = Switcher("Language", {"en", "de"}, "en");
    lang.Init();
    // Init keeps the unknown key as it is; a valid one replaces it only when the player switches.
    EXPECT_EQ(lang.SelectedKey, "xx");
    lang.SwitchRight();
    EXPECT_EQ(lang.SelectedKey, "en") << "right goes to the first";
    // The switch to the right has overwritten the stored key with "en", so the unknown one is put
    // back and read again by Init.
    prefs.SetString("Language", "xx");
    lang.Init();
    lang.SwitchLeft();
    EXPECT_EQ(lang.SelectedKey, "de") << "left goes to the last";
}

TEST_F(SettingsTest, ADeclinedQuestionKeepsTheChoice) {
    auto* askNode = SceneNode::Create("Ask");
    auto* ask = askNode->AddComponent<AskScreen>();
    ask->group.Reset(askNode->AddComponent<engine::CanvasGroup>());
    ask->agreeButton.Reset(SceneNode::Create("Agree", askNode)->AddComponent<engine::Button>());
    ask->disagreeButton.Reset(SceneNode::Create("Disagree", askNode)->AddComponent<engine::Button>());
    // The ask screen starts in this frame, so its group and both buttons have to be assigned
    // before it.
    Tick();
    auto s = Switcher("PaintMaterial", {"material_simple", "material_shiny"}, "material_shiny");
    s.askSetup.AskBeforeSwitch = true;
    s.askSetup.QuestionKey = "are_you_sure";
    s.Init();
    // Without the question this step would wrap from shiny to simple. With it, the choice waits
    // for an answer, and declining leaves it alone.
    s.SwitchRight();
    ask->disagreeButton->Press();
    EXPECT_EQ(s.SelectedKey, "material_shiny");
    // The key is absent altogether, so picking the default in Init does not write to the prefs
    // either.
    EXPECT_FALSE(prefs.HasKey("PaintMaterial"));
}

// Each test loads its own copy of the bindings file and passes it to the calls directly, so
// rebinding in one test does not touch another and no input module is needed.
class ControlsTest : public ::testing::Test {
protected:
    engine::InputBindings b = *engine::InputBindings::Load(testsupport::AssetsDir() + "/input/bindings.json");
    // The result is dereferenced, so the id must name an existing action.
    const ControlBindings::Action& A(const char* id) { return *ControlBindings::FindAction(id); }
    Key K(const char* id, int slot) { return ControlBindings::KeyAt(b, A(id), slot); }
};

TEST_F(ControlsTest, DefaultsHaveNoKeyOnTwoActions) {
    std::map<Key, std::string> owner;
    for (const auto& a : ControlBindings::Actions())
        for (int s = 0; s < ControlBindings::KeySlots; ++s) {
            Key k = ControlBindings::KeyAt(b, a, s);
            // An unfilled slot gives None; without this skip two empty slots would look like a
            // shared key.
            if (k == Key::None) continue;
            // The insert fails when the key already has an owner, which also catches one action
            // holding the same key in both slots.
            EXPECT_TRUE(owner.emplace(k, a.Id).second) << engine::KeyName(k) << " on " << owner[k] << " and " << a.Id;
        }
    EXPECT_EQ(K("Kick", 0), Key::E);
}

TEST_F(ControlsTest, ATakenKeyIsSwappedAReservedOneRefused) {
    std::string other;
    // Kick held E and SwitchLights held L. Taking L hands E over to the lights, so neither action
    // ends up without a key, and `other` names the action that was changed.
    EXPECT_EQ(ControlBindings::BindKey(b, A("Kick"), 0, Key::L, &other), ControlBindings::Result::Swapped);
    EXPECT_EQ(other, "SwitchLights");
    EXPECT_EQ(K("Kick", 0), Key::L);
    EXPECT_EQ(K("SwitchLights", 0), Key::E);
    EXPECT_EQ(b.FindButton("Kick")->Keys, std::vector<Key>{Key::L});

    // Both axes an action drives get the key: the car's key mode and its binding mode.
    EXPECT_EQ(ControlBindings::BindKey(b, A("Accelerate"), 0, Key::I, nullptr), ControlBindings::Result::Bound);
    EXPECT_EQ(b.FindAxis("Vertical")->PositiveKeys, (std::vector<Key>{Key::I, Key::UpArrow}));
    EXPECT_EQ(b.FindAxis("Acceleration")->PositiveKeys, (std::vector<Key>{Key::I, Key::UpArrow}));

    // The two slots of one action trade places.
    EXPECT_EQ(ControlBindings::BindKey(b, A("Accelerate"), 1, Key::I, nullptr), ControlBindings::Result::Bound);
    EXPECT_EQ(K("Accelerate", 0), Key::UpArrow);
    EXPECT_EQ(K("Accelerate", 1), Key::I);

    for (Key reserved : {Key::Escape, Key::F1, Key::F11, Key::N})
        EXPECT_EQ(ControlBindings::BindKey(b, A("Boost"), 0, reserved, nullptr), ControlBindings::Result::Refused);
    // A refused key leaves the old one in place.
    EXPECT_EQ(K("Boost", 0), Key::LeftAlt);

    EXPECT_EQ(ControlBindings::BindPad(b, A("Kick"), PadButton::A, &other), ControlBindings::Result::Swapped);
    EXPECT_EQ(other, "HandBrake");
    // HandBrake receives B, the button Kick had before it took A.
    EXPECT_EQ(ControlBindings::PadAt(b, A("HandBrake")), PadButton::B);
    EXPECT_EQ(ControlBindings::BindPad(b, A("Kick"), PadButton::Start, nullptr), ControlBindings::Result::Refused);
}

// A separate suite built on the settings fixture, because the stored table lives in the prefs and
// the page needs a scene.
class StoredControlsTest : public SettingsTest {};

TEST_F(StoredControlsTest, TheStoredTableIsAppliedAndResetRestoresTheFile) {
    // ApplyStored takes no bindings argument and changes this module's, so the module has to stay
    // alive for the whole test.
    engine::InputModule input(false);
    ASSERT_TRUE(input.LoadBindings(testsupport::AssetsDir() + "/input/bindings.json"));
    // A hand-edited table: unknown and reserved names are dropped, the rest applies.
    prefs.SetString("Controls", R"({"Kick":{"keys":["K","Escape","Nope"],"pad":"start"},"Boost":{"keys":["B"],"pad":"x"}})");
    ControlBindings::ApplyStored();
    EXPECT_EQ(input.Bindings().FindButton("Kick")->Keys, std::vector<Key>{Key::K});
    // The reserved pad button is dropped and the default one does not come back, so Kick is left
    // with no pad button.
    EXPECT_TRUE(input.Bindings().FindButton("Kick")->PadButtons.empty());
    EXPECT_EQ(input.Bindings().FindButton("Boost")->Keys, std::vector<Key>{Key::B});
    // The steering keys are not in the stored table and keep their defaults, A and D. A name that
    // is no action is left in the text with its braces.
    EXPECT_EQ(ControlBindings::FillKeys("<b>{Kick}</b> aim, {SteerLeft} {SteerRight} steer, {Nope} stays"),
              "<b>K</b> aim, A D steer, {Nope} stays") << "hints show the player's keys";

    auto* page = SceneNode::Create("Controls")->AddComponent<ControlBindings>();
    // The page adds its rows under this node when it starts, so it is assigned before the frame
    // runs.
    page->RowsParent.Reset(SceneNode::Create("Rows", page->Node())->AddComponent<engine::RectTransform>());
    Tick();
    EXPECT_EQ(page->RowsParent->Node()->ChildCount(), ControlBindings::Actions().size());
    page->ResetToDefaults();
    EXPECT_EQ(input.Bindings().FindButton("Kick")->Keys, std::vector<Key>{Key::E});
    // Resetting writes the default keys into the stored table, so the next start applies E and not
    // the old K.
    auto stored = nlohmann::json::parse(prefs.GetString("Controls"));
    EXPECT_EQ(stored["Kick"]["keys"], nlohmann::json::array({"E"}));

    // A garbled table leaves the bindings as they are.
    prefs.SetString("Controls", "{not json");
    ControlBindings::ApplyStored();
    EXPECT_EQ(input.Bindings().FindButton("Kick")->Keys, std::vector<Key>{Key::E});
}

}  // namespace
