/*
 * Checks breakable glass, single lamps, and the controller that switches a car's lamps in groups.
 * The fixtures assemble cars from nodes, mostly while these are inactive, so components come up
 * with their fields and siblings in place. Results are read from the material in a renderer slot,
 * the emission in its property block, and whether the light's node is active. The later tests
 * drive the group controller through the car's brake and gear values and through its own calls,
 * then look at the lamps and the reported changes.
 */
#include <gtest/gtest.h>

#include "CrashFixture.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/damage/CarLighting.h"
#include "game/damage/GlassDO.h"
#include "game/damage/LightObject.h"
#include "game/vehicle/CarController.h"

namespace crashtest {
namespace {

using engine::Vec3;

/// Stands in for the car's sound effects.
struct ShardsSound : engine::SceneScript, game::IGlassShardsSound {
    std::vector<std::pair<game::GlassShardsType, Vec3>> Played;
    // Records the call instead of playing anything, so a test can check the number of sounds,
    // their type and their place.
    void PlayGlassShards(game::GlassShardsType type, const Vec3& position) override { Played.emplace_back(type, position); }
};

class LightingTest : public CrashFixture {
protected:
    void SetUp() override {
        // The base scene is set up first; the three materials are then made anew for each test and
        // told apart by pointer, not by content.
        CrashFixture::SetUp();
        glassMat = std::make_shared<engine::Material>("Glass");
        brokenMat = std::make_shared<engine::Material>("Broken");
        litMat = std::make_shared<engine::Material>("Lit");
    }
    // Returns what the renderer shows now. The default slot 1 is the glass of a lamp built by
    // AddLamp; the windshield has a single material and needs slot 0.
    engine::MaterialPtr Slot(engine::SceneNode* n, size_t i = 1) { return n->GetComponent<engine::MeshRenderer>()->SharedMaterials()[i]; }

    /// A lamp node under parent with a body slot 0 and its glass in slot 1, and a light source child.
    game::LightObject* AddLamp(engine::SceneNode* parent, const char* name, game::CarLightType type, bool soft = false) {
        auto* node = AddMeshNode(parent, name, {0, 0, 2}, MakeBoxMesh({0.2f, 0.1f, 0.05f}, 1));
        node->SetActive(false);  // the lamp initialises when it comes up, with its fields set
        node->GetComponent<engine::MeshRenderer>()->SetSharedMaterials({std::make_shared<engine::Material>("Body"), glassMat});
        // The light sits on its own child node, so it can be shown or hidden while the lamp's node
        // stays active.
        auto* light = engine::SceneNode::Create("Light", node)->AddComponent<engine::Light>();
        auto* lamp = node->AddComponent<game::LightObject>();
        lamp->CarLightType = type;
        // Must match the slot order set above: 0 is the body, 1 the glass.
        lamp->GlassMaterialIndex = 1;
        lamp->BrokenGlassMaterial = brokenMat;
        lamp->OnLightMaterial = litMat;
        lamp->LightGO.Reset(light);
        lamp->IsSoftSwitch = soft;
        // Under an inactive car the lamp still waits for the car, which leaves a test time to set
        // more fields.
        node->SetActive(true);
        return lamp;
    }
    engine::MaterialPtr glassMat, brokenMat, litMat;
};

TEST_F(LightingTest, GlassBreaksIntoShardsWithSoundAndRestores) {
    auto* car = engine::SceneNode::Create("Car");
    // Kept inactive until the sound, the glass and the shards are all in place.
    car->SetActive(false);
    car->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    car->AddComponent<game::CarController>();
    auto* sound = car->AddComponent<ShardsSound>();
    auto* node = AddMeshNode(car, "Windshield", {0, 1, 1}, MakeBoxMesh({1, 0.5f, 0.05f}, 1));
    node->GetComponent<engine::MeshRenderer>()->SetSharedMaterials({glassMat});
    auto* shards = engine::SceneNode::Create("Shards", node)->AddComponent<engine::ParticleSystem>();
    auto* glass = node->AddComponent<game::GlassDO>();
    glass->BrokenGlassMaterial = brokenMat;
    glass->ShardsParticles.Reset(shards);
    glass->SoundShardsType = game::GlassShardsType::Medium;
    glass->Health = 10;
    car->SetActive(true);
    Tick();
    EXPECT_FALSE(shards->Node()->ActiveSelf());
    // 20 damage against 10 health breaks the glass in one blow.
    glass->SetDamage(20);
    EXPECT_EQ(Slot(node, 0), brokenMat);
    EXPECT_TRUE(shards->Node()->ActiveSelf());
    EXPECT_TRUE(shards->IsPlaying());
    // Exactly one sound for one break. The car stands at the origin, so the expected position is
    // simply the windshield's local one.
    ASSERT_EQ(sound->Played.size(), 1u);
    EXPECT_EQ(sound->Played[0].first, game::GlassShardsType::Medium);
    EXPECT_EQ(sound->Played[0].second, Vec3(0, 1, 1));
    glass->RestoreObject();
    // Compared with DefaultGlassMaterial and not with glassMat, because the renderer works with
    // its own instance.
    EXPECT_EQ(Slot(node, 0), glass->DefaultGlassMaterial);
    EXPECT_EQ(glass->DefaultGlassMaterial->Name, "Glass (Instance)");  // the renderer's own copy
    EXPECT_FALSE(shards->Node()->ActiveSelf());

    // Without a broken material the glass is hidden instead.
    glass->BrokenGlassMaterial = nullptr;
    // Also shows that restored glass can break a second time, now by a direct Kill.
    glass->Kill();
    EXPECT_FALSE(node->GetComponent<engine::MeshRenderer>()->Enabled());
    glass->RestoreObject();
    EXPECT_TRUE(node->GetComponent<engine::MeshRenderer>()->Enabled());
}

TEST_F(LightingTest, HardLampSwitchesMaterialAndLight) {
    auto* car = engine::SceneNode::Create("Car");
    car->SetActive(false);
    auto* lamp = AddLamp(car, "Head", game::CarLightType::Main);
    // Still in time, because the car is inactive and the lamp has not come up yet.
    lamp->EnableOnStart = true;
    car->SetActive(true);
    Tick();
    EXPECT_TRUE(lamp->LightIsOn);
    EXPECT_EQ(Slot(lamp->Node()), litMat);
    EXPECT_TRUE(lamp->LightGO->Node()->ActiveSelf());
    // With a hard lamp even an unforced switch takes effect at once, so no Tick is needed before
    // the checks.
    lamp->Switch(false, false);
    EXPECT_EQ(Slot(lamp->Node()), lamp->DefaultGlassMaterial);
    EXPECT_EQ(lamp->DefaultGlassMaterial->Name, "Glass (Instance)");
    EXPECT_FALSE(lamp->LightGO->Node()->ActiveSelf());
}

TEST_F(LightingTest, DeadLampStaysOff) {
    for (bool soft : {false, true}) {
        SCOPED_TRACE(soft ? "soft" : "hard");
        auto* car = engine::SceneNode::Create("Car");
        auto* lamp = AddLamp(car, "Head", game::CarLightType::Main, soft);
        Tick();
        // Called for both kinds; the hard pass shows that it does not disturb a lamp without a
        // soft switch.
        lamp->TryInitSoftSwitch();
        lamp->Switch(true, true);
        ASSERT_TRUE(lamp->LightIsOn);
        lamp->Kill();
        EXPECT_EQ(Slot(lamp->Node()), brokenMat);
        EXPECT_FALSE(lamp->LightGO->Node()->ActiveSelf());
        // Tries both directions, forced and unforced, since either path could bring the lamp back
        // or overwrite the broken glass.
        lamp->Switch(false, true);
        lamp->Switch(true, false);
        // Longer than a whole fade, so a fade wrongly started by the calls above would have shown
        // its effect by now.
        RunFor(0.5);
        EXPECT_FALSE(lamp->LightIsOn);
        EXPECT_EQ(Slot(lamp->Node()), brokenMat);
        EXPECT_FALSE(lamp->LightGO->Node()->ActiveSelf());
        auto& block = lamp->Node()->GetComponent<engine::MeshRenderer>()->PropertyBlock();
        // Only the soft lamp is sure to have written an emission value, and at() throws when the
        // key is missing.
        if (soft) {
            EXPECT_EQ(block.at("_EmissionColor"), engine::Color(0, 0, 0, 1));
        }
        // Restored, it switches again.
        lamp->RestoreObject();
        // Forced, so the soft lamp shows its light at once instead of at the end of a fade.
        lamp->Switch(true, true);
        EXPECT_TRUE(lamp->LightIsOn);
        EXPECT_TRUE(lamp->LightGO->Node()->ActiveSelf());
        engine::SceneNode::Destroy(car);
        Tick();
    }
}

TEST_F(LightingTest, SoftLampFadesTheEmission) {
    auto* car = engine::SceneNode::Create("Car");
    auto* lamp = AddLamp(car, "Brake", game::CarLightType::Brake, true);
    // The full emission is this value in all four channels, (2, 2, 2, 2); switched off it is black
    // with alpha 1.
    lamp->Intensity = 2;
    Tick();
    lamp->TryInitSoftSwitch();
    // A soft lamp keeps the lit material even when dark, and only the emission in the property
    // block changes. The last check of this test confirms it after switching off.
    EXPECT_EQ(Slot(lamp->Node()), litMat);  // for good
    auto* renderer = lamp->Node()->GetComponent<engine::MeshRenderer>();
    lamp->Switch(true, false);
    EXPECT_TRUE(lamp->IsFading());
    EXPECT_FALSE(lamp->LightGO->Node()->ActiveSelf());  // shown when the fade ends
    // Three frames, about 0.05 s, land inside the fade, so the value must lie strictly between 0
    // and 2. Another 0.2 s carries it past the end.
    Tick(3);
    float mid = renderer->PropertyBlock().at("_EmissionColor").r;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 2);
    RunFor(0.2);
    EXPECT_FALSE(lamp->IsFading());
    EXPECT_EQ(renderer->PropertyBlock().at("_EmissionColor"), engine::Color(2, 2, 2, 2));
    EXPECT_TRUE(lamp->LightGO->Node()->ActiveSelf());
    lamp->Switch(false, true);  // forced: straight to the end
    EXPECT_EQ(renderer->PropertyBlock().at("_EmissionColor"), engine::Color(0, 0, 0, 1));
    EXPECT_FALSE(lamp->LightGO->Node()->ActiveSelf());
    EXPECT_EQ(Slot(lamp->Node()), litMat);
}

class CarLightingTest : public LightingTest {
protected:
    // Builds a car with one lamp of each type. The lamps are not handed to the lighting component,
    // which fills its groups itself once the car comes up, so the car may be activated only after
    // the last lamp is added.
    void BuildCar() {
        car = engine::SceneNode::Create("Car");
        car->SetActive(false);
        car->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
        controller = car->AddComponent<game::CarController>();
        lighting = car->AddComponent<game::CarLighting>();
        head = AddLamp(car, "Head", game::CarLightType::Main);
        brake = AddLamp(car, "Brake", game::CarLightType::Brake);
        reverse = AddLamp(car, "Reverse", game::CarLightType::Reverse);
        left = AddLamp(car, "Left", game::CarLightType::TurnLeft);
        right = AddLamp(car, "Right", game::CarLightType::TurnRight);
        car->SetActive(true);
        // One frame lets the components start before a test reads the groups.
        Tick();
    }
    engine::SceneNode* car = nullptr;
    game::CarController* controller = nullptr;
    game::CarLighting* lighting = nullptr;
    game::LightObject *head = nullptr, *brake = nullptr, *reverse = nullptr, *left = nullptr, *right = nullptr;
};

TEST_F(CarLightingTest, GroupsFollowTheCar) {
    BuildCar();
    ASSERT_EQ(lighting->MainLights.size(), 1u);
    ASSERT_EQ(lighting->LeftTurnLights.size(), 1u);
    std::vector<std::pair<game::CarLightType, bool>> reports;
    // Subscribed after BuildCar, so whatever is switched during start-up is not in the list and
    // the first entry is the brake.
    lighting->OnSetActiveLight += [&](game::CarLightType t, bool on) { reports.emplace_back(t, on); };

    controller->CurrentBrake = 0.5f;
    // The brake is polled: a new CurrentBrake shows only when OnFrame runs. The gear change below
    // arrives as an event and acts at once.
    lighting->OnFrame();
    EXPECT_TRUE(brake->LightIsOn);
    controller->CurrentBrake = 0;
    lighting->OnFrame();
    EXPECT_FALSE(brake->LightIsOn);

    controller->OnChangeGearAction.SafeInvoke(-1);
    EXPECT_TRUE(reverse->LightIsOn);
    controller->OnChangeGearAction.SafeInvoke(1);
    EXPECT_FALSE(reverse->LightIsOn);

    lighting->SwitchMainLights();
    EXPECT_TRUE(head->LightIsOn);
    EXPECT_TRUE(lighting->MainLightsIsOn);
    lighting->SwitchMainLights();
    EXPECT_FALSE(head->LightIsOn);
    // Brake, reverse and main lights each went on and off once, which makes at least six reports.
    ASSERT_GE(reports.size(), 6u);
    EXPECT_EQ(reports[0], std::make_pair(game::CarLightType::Brake, true));
}

TEST_F(CarLightingTest, TurnSignalsBlinkAndToggle) {
    BuildCar();
    std::vector<std::pair<game::CarLightType, bool>> reports;
    lighting->OnSetActiveLight += [&](game::CarLightType t, bool on) { reports.emplace_back(t, on); };
    lighting->TurnsEnable(game::TurnsStates::Left);
    EXPECT_EQ(lighting->CurrentTurnsState, game::TurnsStates::Left);
    EXPECT_TRUE(left->LightIsOn);
    EXPECT_FALSE(right->LightIsOn);
    // The samples at 0.6 s and 1.1 s fall into the dark phase and the next lit one.
    RunFor(0.6);
    EXPECT_FALSE(left->LightIsOn);
    RunFor(0.5);
    EXPECT_TRUE(left->LightIsOn);
    lighting->TurnsEnable(game::TurnsStates::Left);  // same again: off
    EXPECT_EQ(lighting->CurrentTurnsState, game::TurnsStates::Off);
    EXPECT_FALSE(left->LightIsOn);
    // Gives a blinker that kept running after the toggle time to light the lamp again.
    RunFor(1.2);
    EXPECT_FALSE(left->LightIsOn);

    lighting->TurnsEnable(game::TurnsStates::Alarm);
    EXPECT_TRUE(left->LightIsOn);
    EXPECT_TRUE(right->LightIsOn);
    lighting->SwithOffAllLights();
    EXPECT_FALSE(left->LightIsOn);
    EXPECT_FALSE(right->LightIsOn);
    EXPECT_EQ(lighting->CurrentTurnsState, game::TurnsStates::Off);
    std::vector<std::pair<game::CarLightType, bool>> turnReports;
    for (auto& r : reports)
        if (r.first == game::CarLightType::TurnLeft || r.first == game::CarLightType::TurnRight) turnReports.push_back(r);
    // Only switching a signal on or off is reported, not its blink phases. The alarm lights both
    // sides but adds a single pair, under TurnRight.
    const std::vector<std::pair<game::CarLightType, bool>> expected = {
        {game::CarLightType::TurnLeft, true}, {game::CarLightType::TurnLeft, false},
        {game::CarLightType::TurnRight, true}, {game::CarLightType::TurnRight, false}};
    EXPECT_EQ(turnReports, expected);
}

TEST_F(CarLightingTest, AdditionalLightingRepeatsEverySwitch) {
    BuildCar();
    auto* trailer = engine::SceneNode::Create("TrailerLights");
    // The trailer has no car controller of its own, so its lamps can follow the brake only through
    // the link made below.
    trailer->SetActive(false);
    auto* extra = trailer->AddComponent<game::CarLighting>();
    auto* tailBrake = AddLamp(trailer, "Brake", game::CarLightType::Brake);
    auto* tailLeft = AddLamp(trailer, "Left", game::CarLightType::TurnLeft);
    trailer->SetActive(true);
    Tick();
    lighting->AdditionalLighting.Reset(extra);
    controller->CurrentBrake = 1;
    // Only the car's lighting is run by hand; the trailer's brake lamp lights because the switch
    // is passed on.
    lighting->OnFrame();
    EXPECT_TRUE(tailBrake->LightIsOn);
    lighting->TurnsEnable(game::TurnsStates::Left);
    EXPECT_TRUE(tailLeft->LightIsOn);
    // The blink itself is passed on too, so the trailer goes dark in the same phase as the car.
    RunFor(0.6);
    EXPECT_FALSE(tailLeft->LightIsOn);
    lighting->TurnsEnable(game::TurnsStates::Left);
    // The second component's state follows as well, not just its lamps; a stale Left there would
    // turn its next toggle around.
    EXPECT_EQ(extra->CurrentTurnsState, game::TurnsStates::Off);
}

}  // namespace
}  // namespace crashtest
