// Touch controls without a car: tilt steering's dead zone, held controls released when their scheme
// goes away, the remembered scheme and its wrap, and which buttons get the press effect.
#include <gtest/gtest.h>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/ButtonCustom.h"
#include "game/hud/ButtonEffects.h"
#include "game/hud/MobileControls.h"
#include "game/hud/MobileUI.h"
#include "game/player/CarControllerInput.h"
#include "platform/PlainPrefs.h"
#include "support/EngineFixture.h"

namespace {
// Only the pointer id is set, since that is what tells one finger from another in these tests; the
// other fields keep their defaults.
engine::PointerEventData Finger(int id) {
    engine::PointerEventData e;
    e.PointerId = id;
    return e;
}
}  // namespace

// The tilt beyond the dead zone is scaled so that 45 degrees of it give 90, the full lock. A tilt
// of 27.5 leaves 22.5 after the dead zone, half of 45, so the target is 45. A tilt of 60 leaves
// 55, which is past the maximum and is held at 90. The sign of the tilt carries through, and
// exactly 5 still counts as inside the dead zone.
TEST(TiltSteering, DeadZoneThenLinearToFullLock) {
    game::AccelerometerControls tilt;  // DeadZone 5, MaxAngle 45
    struct Case {
        float Tilt, Target;
    } cases[] = {{4, 0}, {5, 0}, {-5, 0}, {27.5f, 45}, {-27.5f, -45}, {60, 90}, {-80, -90}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(tilt.TiltTarget(c.Tilt), c.Target) << c.Tilt;
}

class TouchControls : public testsupport::EngineFixture {
protected:
    // The prefs instance is set before a test builds its controls, because the overlay reads the
    // stored scheme index when it starts.
    void SetUp() override {
        EngineFixture::SetUp();
        platform::PlainPrefs::SetInstance(&prefs);
        game::MobileUI::SetTouchInUse(true);
        input = engine::SceneNode::Create("Input")->AddComponent<game::CarControllerInput>();
    }
    // The base fixture is torn down while the prefs are still installed, so nothing it shuts down
    // finds them gone. The pointer must then be cleared, because prefs is a member and dies with
    // the fixture.
    void TearDown() override {
        game::MobileUI::SetTouchInUse(false);
        EngineFixture::TearDown();
        platform::PlainPrefs::SetInstance(nullptr);
    }
    game::ButtonCustom* Control(const char* name, engine::SceneNode* parent) {
        auto* n = engine::RectTransform::Create(name, parent)->Node();
        n->AddComponent<engine::Image>();
        return n->AddComponent<game::ButtonCustom>();
    }
    platform::PlainPrefs prefs;
    game::CarControllerInput* input = nullptr;
};

// Gas held and hand brake slid onto: switching the scheme off lets go of both.
TEST_F(TouchControls, SwitchingTheSchemeOffReleasesHeldControls) {
    auto* scheme = engine::SceneNode::Create("Wheel");
    auto* controls = scheme->AddComponent<game::SteerWheelControls>();
    controls->AccelerationBtn.Reset(Control("Gas", scheme));
    controls->HandBrakeBtn.Reset(Control("HandBrake", scheme));
    controls->Init(input);
    controls->AccelerationBtn->OnPointerDown(Finger(0));
    // The same finger that holds the gas enters the hand brake and presses it without an up event
    // on the gas, so both controls are held at once.
    controls->HandBrakeBtn->OnPointerEnter(Finger(0));
    controls->HandBrakeBtn->OnPointerDown(Finger(0));
    EXPECT_FLOAT_EQ(input->Acceleration, 1);
    EXPECT_TRUE(input->HandBrake);
    // No pointer up is ever sent here, so the release has to come from the scheme being switched
    // off. Without it the car would keep full throttle with no button left on screen to let go of.
    scheme->SetActive(false);
    EXPECT_FLOAT_EQ(input->Acceleration, 0);
    EXPECT_FALSE(input->HandBrake);
}

// A second finger on the gas lifting first does not cut the throttle.
TEST_F(TouchControls, GasStaysOnWhileAnyFingerHoldsIt) {
    auto* scheme = engine::SceneNode::Create("Buttons");
    auto* controls = scheme->AddComponent<game::ButtonControls>();
    auto* gas = Control("Gas", scheme);
    controls->AccelerationBtn.Reset(gas);
    controls->Init(input);
    gas->OnPointerDown(Finger(0));
    gas->OnPointerDown(Finger(1));
    // Finger 1 is up but finger 0 still holds, so the control has to track its fingers rather than
    // treat the first up event as the release.
    gas->OnPointerUp(Finger(1));
    EXPECT_FLOAT_EQ(input->Acceleration, 1);
    gas->OnPointerUp(Finger(0));
    EXPECT_FLOAT_EQ(input->Acceleration, 0);
}

class SchemeChoice : public TouchControls {
protected:
    // The root stays inactive while its list and input are filled, so the overlay's start-up sees
    // the finished set-up. A test must store its index before calling this. The list order gives
    // the indices: Buttons 0, Wheel 1, Tilt 2.
    game::MobileUI* MakeOverlay() {
        auto* root = engine::SceneNode::Create("TouchControls");
        root->SetActive(false);
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::CanvasGroup>();
        auto* ui = root->AddComponent<game::MobileUI>();
        ui->UserInput.Reset(input);
        for (const char* name : {"Buttons", "Wheel", "Tilt"}) {
            auto* n = engine::RectTransform::Create(name, root)->Node();
            ui->AllControls.emplace_back(n->AddComponent<game::ButtonControls>());
        }
        root->SetActive(true);
        Tick();
        return ui;
    }
    std::vector<bool> Shown(game::MobileUI* ui) {
        std::vector<bool> out;
        for (auto& c : ui->AllControls) out.push_back(c->Node()->ActiveSelf());
        return out;
    }
};

TEST_F(SchemeChoice, NextSchemeWrapsAndIsRemembered) {
    prefs.SetInt("MobileControlsIndex", 2);
    game::MobileUI* ui = MakeOverlay();
    EXPECT_EQ(Shown(ui), (std::vector<bool>{false, false, true}));
    // One step from index 2 gives 3, the length of the list, which wraps to 0. The new index is
    // written to the prefs in the same call, with no frame in between.
    ui->SelectNextControlScheme();
    EXPECT_EQ(ui->SelectedIndex, 0);
    EXPECT_EQ(prefs.GetInt("MobileControlsIndex", -1), 0);
    EXPECT_EQ(Shown(ui), (std::vector<bool>{true, false, false}));
}

// A stored index outside the list shows no scheme until the next press wraps it in.
TEST_F(SchemeChoice, StoredIndexOutsideTheListShowsNoneUntilWrapped) {
    prefs.SetInt("MobileControlsIndex", 7);
    game::MobileUI* ui = MakeOverlay();
    EXPECT_EQ(Shown(ui), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ui->SelectedControl(), nullptr);
    // The step starts from the stored 7 as it is: 8 wrapped into three entries leaves 2, so the
    // third scheme appears rather than the first.
    ui->SelectNextControlScheme();
    EXPECT_EQ(ui->SelectedIndex, 2);
    EXPECT_EQ(Shown(ui), (std::vector<bool>{false, false, true}));
}

TEST_F(TouchControls, PressEffectSkipsThePedalsAndScalesOtherButtons) {
    auto* fxNode = engine::SceneNode::Create("Effects");
    auto* fx = fxNode->AddComponent<game::ButtonEffectHandler>();
    fx->_scaleSize = {0.8f, 0.8f};
    fx->_scaleSpeed = 100;  // reaches the pressed size within a frame
    // Both buttons are built the same way, so the name is the only thing that can make the handler
    // treat them differently.
    auto make = [](const char* name) {
        auto* n = engine::RectTransform::Create(name, nullptr)->Node();
        n->AddComponent<engine::Image>();
        return n->AddComponent<engine::Button>();
    };
    auto* pedal = make("Nitro Button");
    auto* pause = make("Pause");
    Tick();  // the handler's start adds the scene's buttons
    EXPECT_FALSE(fx->HasEffect(pedal->Node()));
    ASSERT_TRUE(fx->HasEffect(pause->Node()));
    pause->OnPointerDown(Finger(0));
    Tick();
    EXPECT_NEAR(pause->Node()->GetComponent<engine::RectTransform>()->Scale.x, 0.8f, 1e-3f);
    pause->OnPointerUp(Finger(0));
    Tick();
    EXPECT_NEAR(pause->Node()->GetComponent<engine::RectTransform>()->Scale.x, 1.0f, 1e-3f);
}

// Let go, the wheel springs back at 360 degrees per second; with no car to follow it settles at 0.
TEST_F(TouchControls, ReleasedWheelReturnsToCentre) {
    auto* node = engine::RectTransform::Create("Steering Wheel", nullptr)->Node();
    node->AddComponent<engine::Image>();
    auto* wheel = node->AddComponent<game::SteerWheelUI>();
    wheel->UserInput.Reset(input);
    wheel->CurrentSteerAngle = -90;  // a quarter turn to the right
    // At 360 degrees per second a frame of 0.125 s turns the wheel by 45, from -90 to -45. The
    // control value has the opposite sign to the angle, so -45 gives +0.25.
    Tick(1, 0.125f);
    EXPECT_NEAR(wheel->CurrentSteerAngle, -45, 1e-3f);
    EXPECT_NEAR(wheel->HorizontalControl, 0.25f, 1e-3f);
    EXPECT_NEAR(node->GetComponent<engine::RectTransform>()->Rotation, -45, 1e-3f);
    // The first of these frames covers the remaining 45 degrees; the second checks that the wheel
    // stays at 0 instead of swinging past it.
    Tick(2, 0.125f);
    EXPECT_FLOAT_EQ(wheel->CurrentSteerAngle, 0);
    EXPECT_FLOAT_EQ(wheel->HorizontalControl, 0);
}
