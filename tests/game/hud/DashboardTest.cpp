// The dashboard's rules: RPM colour states, gear and speed texts, part colours, and the damage
// diagram bound to a four-wheeled car.
#include <gtest/gtest.h>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/hud/CarStateUI.h"
#include "game/vehicle/VehicleSettings.h"
#include "game/vehicle/TestCar.h"

using game::CarStateUI;
using State = CarStateUI::RpmState;

TEST(Dashboard, RpmStateThresholdsAreExclusiveBelowTheCutOff) {
    struct Case {
        float Rpm;
        State Expected;
    } cases[] = {{5400, State::Low}, {5500, State::Low}, {5600, State::Medium}, {6700, State::Medium}, {6800, State::High}};
    for (const auto& c : cases) EXPECT_EQ(CarStateUI::StateFor(c.Rpm, 7000), c.Expected) << c.Rpm;
}

TEST(Dashboard, GearAndSpeedTexts) {
    EXPECT_EQ(CarStateUI::GearText(-1), "R");
    EXPECT_EQ(CarStateUI::GearText(0), "N");
    EXPECT_EQ(CarStateUI::GearText(3), "3");
    CarStateUI ui;
    auto saved = game::VehicleSettings::EnumMeasurementSystem;
    game::VehicleSettings::EnumMeasurementSystem = game::MeasurementSystem::KM;
    EXPECT_EQ(ui.SpeedText(86.5f), "86 <size=30>hud_unit_kmh</size>");  // ties to even; no localizer here
    game::VehicleSettings::EnumMeasurementSystem = game::MeasurementSystem::Mile;
    EXPECT_EQ(ui.SpeedText(54.6f), "55 <size=30>hud_unit_mph</size>");
    game::VehicleSettings::EnumMeasurementSystem = saved;
}

TEST(Dashboard, PartColourFollowsHealth) {
    CarStateUI ui;
    ui.FullHPPartColor = {1, 1, 1, 1};
    ui.HightHPPartColor = {0, 1, 0, 1};
    ui.LowHPPartColor = {1, 0, 0, 1};
    ui.DeadPartColor = {0, 0, 0, 1};
    EXPECT_EQ(ui.PartColor(1), ui.FullHPPartColor);
    EXPECT_EQ(ui.PartColor(0), ui.DeadPartColor);
    engine::Color half = ui.PartColor(0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.g, 0.5f);
}

class DashboardOnCar : public vehicletest::CarFixture {
protected:
    void SetUp() override {
        CarFixture::SetUp();
        engine::RegisterUiTypes();  // the wheel images are copies of a template image
        MakeGround();
        MakeCar();
        auto* root = engine::SceneNode::Create("Dashboard");
        root->AddComponent<engine::RectTransform>();
        ui = root->AddComponent<CarStateUI>();
        auto* diagram = engine::RectTransform::Create("Diagram", root);
        wheelRef = engine::RectTransform::Create("Wheel", diagram->Node())->Node()->AddComponent<engine::Image>();
        engineImage = engine::RectTransform::Create("Engine", diagram->Node())->Node()->AddComponent<engine::Image>();
        lamp = engine::RectTransform::Create("Handbrake", root)->Node()->AddComponent<engine::Image>();
        ui->HandbrakeIcon.Reset(lamp);
        ui->WheelImageRef.Reset(wheelRef);
        ui->EngineImage.Reset(engineImage);
        ui->FullHPPartColor = {1, 1, 1, 1};
        ui->DeadPartColor = {0.1f, 0.1f, 0.1f, 1};
        Tick(2);
        ASSERT_TRUE(ui->Initialize(car));
        ASSERT_EQ(ui->WheelImages.size(), 4u);
        for (auto& image : ui->WheelImages) ASSERT_TRUE(image);
    }
    CarStateUI* ui = nullptr;
    engine::Image* wheelRef = nullptr;
    engine::Image* engineImage = nullptr;
    engine::Image* lamp = nullptr;
};

// A lamp lights at once and fades out over 0.1 s when its condition ends.
TEST_F(DashboardOnCar, HandBrakeLampLightsAtOnceAndFadesInATenth) {
    EXPECT_FLOAT_EQ(lamp->Color.a, 0);
    driver->HandBrake = true;
    Tick(1, 0.02f);
    ASSERT_TRUE(car->InHandBrake);
    EXPECT_FLOAT_EQ(lamp->Color.a, 1);
    driver->HandBrake = false;
    Tick(1, 0.05f);
    ASSERT_FALSE(car->InHandBrake);
    EXPECT_NEAR(lamp->Color.a, 0.5f, 1e-4f);
    Tick(1, 0.05f);
    EXPECT_FLOAT_EQ(lamp->Color.a, 0);
}


// Wheels at (+-0.8, -0.1, +-1.4): the farthest is 1.62 m from the centre, drawn at radius 20.
TEST_F(DashboardOnCar, DamageDiagramIsATopViewOfTheWheels) {
    ASSERT_EQ(ui->WheelImages.size(), 4u);
    EXPECT_FALSE(wheelRef->Node()->ActiveSelf());
    EXPECT_FALSE(engineImage->Node()->ActiveSelf());  // this car has no engine part
    for (size_t i = 0; i < 4; ++i) {
        auto* image = ui->WheelImages[i].Get();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Node()->Name, "Wheel_" + std::to_string(i));
        engine::Vec2 p = image->Node()->GetComponent<engine::RectTransform>()->AnchoredPosition;
        engine::Vec3 w = wheels[i]->LocalPositionOnCreate;
        EXPECT_NEAR(std::abs(p.x), 9.9f, 0.05f);
        EXPECT_NEAR(std::abs(p.y), 17.33f, 0.05f);
        EXPECT_EQ(p.x > 0, w.x > 0);
        EXPECT_EQ(p.y > 0, w.z > 0);  // front up
        EXPECT_EQ(image->Color, ui->FullHPPartColor);
    }
}

// A wheel that dies shows dead; one torn off and removed without a last report shows dead too;
// unbinding removes the diagram.
TEST_F(DashboardOnCar, DeadAndRemovedWheelsShowDead) {
    wheels[0]->Kill();
    EXPECT_EQ(ui->WheelImages[0]->Color, ui->DeadPartColor);
    engine::Image* second = ui->WheelImages[1].Get();
    engine::SceneNode::Destroy(wheels[1]->Node());
    Tick(2);
    EXPECT_EQ(second->Color, ui->DeadPartColor);
    EXPECT_EQ(ui->WheelImages[2]->Color, ui->FullHPPartColor);

    ui->Uninitialize();
    Tick();
    EXPECT_TRUE(ui->WheelImages.empty());
    EXPECT_EQ(ui->Node()->ActiveSelf(), false);
    wheels[2]->Kill();  // no callback left on a released part
}
