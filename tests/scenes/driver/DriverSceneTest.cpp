// The play scene's seated driver, kick bar and hazards, run with the real game set-up.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/meshes/CarShape.h"
#include "engine/anim/RagdollAnimator.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Layers.h"
#include "engine/data/SceneLoader.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineModule.h"
#include "engine/ui/Image.h"
#include "game/hazards/OutOfBounds.h"
#include "game/hazards/WaterSystem.h"
#include "game/driver/DriverReport.h"
#include "game/driver/FlyInput.h"
#include "game/driver/RagdollDriver.h"
#include "game/player/PlayerController.h"
#include "game/main/GameSetup.h"
#include "game/vehicle/CarController.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

const char* const ThrowTrack =
    R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},{"t":3.0,"key":"E","down":true},{"t":3.4,"key":"E","down":false}]})";

/// One frame of the run as the player would see it.
struct Sample {
    float TimeScale = 1;
    float Fill = -1;
    bool SeatedInCar = false;  // a ragdoll character below the player's car
    game::DriverReportData Driver;
    engine::Vec3 Car{0};
    bool Launched = false;  // the thrown body's root is known
};

class Probe : public engine::EngineModule {
public:
    void AfterFrame() override {
        Sample s;
        s.TimeScale = engine::Time::TimeScale();
        if (auto* fly = game::FlyInput::Instance()) s.Fill = fly->Fill();
        auto* pc = game::PlayerController::Instance();
        if (game::CarController* car = pc ? pc->Car.Get() : nullptr) {
            s.Car = car->Node()->Position();
            s.SeatedInCar = car->Node()->GetComponentInChildren<engine::RagdollAnimator>(true) != nullptr;
        }
        s.Driver = game::DriverReport();
        if (auto* d = game::RagdollDriver::Instance()) s.Launched = d->Hips() != nullptr;
        Samples.push_back(s);
    }
    std::vector<Sample> Samples;
};

// How far the lowest point of the seated driver's legs and shoes is above the car's underside
// at its station, m (car space; negative: through the floor). NaN without a seated driver.
float LegClearance(game::CarController* car) {
    const content::CarProportions* model = content::FindCarModel(car->Node()->Name);
    auto* seated = car->Node()->GetComponentInChildren<engine::RagdollAnimator>(true);
    if (!model || !seated) return std::nanf("");
    const content::CarShape shape(*model);
    float lowest = 1e9f;
    for (auto* holder : seated->Node()->GetComponentsInChildren<engine::MeshHolder>(true)) {
        const std::string& bone = holder->Node()->Parent()->Name;
        if (bone.find("Leg") == std::string::npos && bone.find("Foot") == std::string::npos) continue;
        if (!holder->SharedMesh()) continue;
        for (const engine::Vec3& v : holder->SharedMesh()->Vertices) {
            engine::Vec3 p = car->Node()->InverseTransformPoint(holder->Node()->TransformPoint(v));
            lowest = std::min(lowest, p.y - shape.Point(shape.WAtZ(p.z), 0).y);
        }
    }
    return lowest;
}

struct RunResult {
    int Errors = -1;
    std::string Log;
    nlohmann::json Report;
};

// Plays `track` in the play scene for `frames` frames; `atEnd` runs before the engine stops.
RunResult Play(const std::string& track, int frames, Probe* probe, const std::function<void()>& atEnd = {}) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Frames = frames;
    o.InputFile = testsupport::WriteTrack(track);
    auto game = testsupport::PlayGame(
        o,
        [probe](engine::App& a) {
            if (probe) a.GetEngine()->AddModule(probe, 1000);
        },
        atEnd);
    EXPECT_EQ(game.ExitCode, 0);
    RunResult run;
    run.Report = game.Report;
    run.Errors = game.Errors;
    run.Log = game.LogText;
    return run;
}

TEST(DriverScene, TemplatesInstantiateWithoutErrors) {
    struct Case {
        const char* name;
        std::function<void(engine::SceneNode&)> check;
    };
    const Case cases[] = {
        {"templates/KickHud",
         [](engine::SceneNode& n) {
             auto* fly = n.GetComponent<game::FlyInput>();
             ASSERT_NE(fly, nullptr);
             ASSERT_TRUE(fly->BarFillImage);
             EXPECT_EQ(fly->BarFillImage->Type, engine::Image::Kind::Filled);
             EXPECT_TRUE(fly->KickBarCanvas);
             EXPECT_TRUE(fly->FlyControlsCanvas);
             EXPECT_TRUE(fly->UsedCanvas);
         }},
        {"templates/HazardWaterPool",
         [](engine::SceneNode& n) {
             auto* water = n.GetComponent<game::WaterSystem>();
             ASSERT_NE(water, nullptr);
             ASSERT_TRUE(water->WaterCollider);
             EXPECT_TRUE(water->WaterCollider->IsTrigger);
         }},
        {"templates/HazardOutOfBounds",
         [](engine::SceneNode& n) {
             auto* oob = n.GetComponent<game::OutOfBounds>();
             ASSERT_NE(oob, nullptr);
             ASSERT_EQ(oob->Triggers.size(), 5u) << "four edges and the floor";
             for (auto& t : oob->Triggers) {
                 ASSERT_TRUE(t);
                 EXPECT_TRUE(t->IsTrigger);
             }
         }},
        {"templates/HazardShredder", [](engine::SceneNode&) {}},
        {"templates/HazardBarrelWall",
         [](engine::SceneNode& n) {
             const int barrel = engine::Layers::NameToLayer("Barrel");
             auto bodies = n.GetComponentsInChildren<engine::RigidBody>(true);
             ASSERT_GE(bodies.size(), 10u);
             for (auto* b : bodies) {
                 EXPECT_EQ(b->Node()->Layer, barrel) << b->Node()->Name;
                 EXPECT_LT(b->Mass(), 50.0f);
                 EXPECT_FALSE(b->IsKinematic());
             }
         }},
    };
    Play(R"({"events":[]})", 5, nullptr, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            int before = engine::Log::ErrorCount();
            auto tpl = engine::SceneLoader::LoadTemplate(c.name);
            ASSERT_TRUE(tpl.Ok()) << tpl.Error();
            // The template's own tree: a live copy of a single-instance script gives way to the scene's.
            c.check(*tpl.Value());
            engine::SceneNode* copy = engine::Instantiate(*tpl.Value(), nullptr, engine::Vec3(0, -50, 0), engine::Quat(1, 0, 0, 0));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(engine::Log::ErrorCount(), before) << engine::Log::LastLines(5).back();
        }
    });
}

// Full throttle, E held for 0.4 s at 3 s: slow-motion aim, throw, flight ahead of the car, landing.
TEST(DriverScene, DriveAimAndThrowLandsTheDriverAheadOfTheStart) {
    Probe probe;
    RunResult r = Play(ThrowTrack, 400, &probe);
    EXPECT_EQ(r.Errors, 0) << r.Log;
    ASSERT_FALSE(probe.Samples.empty());

    // Seated in the car before the throw.
    EXPECT_TRUE(probe.Samples[120].SeatedInCar);
    EXPECT_FALSE(probe.Samples[120].Driver.kicked);

    bool slowAim = false;
    float maxFill = 0;
    for (const Sample& s : probe.Samples)
        if (!s.Driver.kicked && s.TimeScale < 0.2f) {
            slowAim = true;
            maxFill = std::max(maxFill, s.Fill);
        }
    EXPECT_TRUE(slowAim) << "E never started the slow-motion aim";
    EXPECT_GT(maxFill, 0.2f) << "the bar did not fill while aiming";

    size_t launch = 0;
    while (launch < probe.Samples.size() && !probe.Samples[launch].Launched) ++launch;
    ASSERT_LT(launch, probe.Samples.size()) << "never launched\n" << r.Log;
    const float kickZ = probe.Samples[launch].Car.z;
    // The first 0.3 s of the flight: in the air and ahead of the car he left.
    for (size_t i = launch + 2; i < launch + 18; ++i) {
        const Sample& s = probe.Samples[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(s.Driver.kicked);
        EXPECT_FALSE(s.Driver.landed);
        EXPECT_EQ(s.TimeScale, 1.0f);
        EXPECT_GT(s.Driver.position.y, 1.5f);
        EXPECT_GT(s.Driver.position.z, s.Car.z);
    }

    const nlohmann::json& d = r.Report.at("driver");
    EXPECT_TRUE(d.at("kicked").get<bool>());
    EXPECT_TRUE(d.at("landed").get<bool>());
    EXPECT_LT(d.at("position")[1].get<float>(), 1.0f);
    EXPECT_GT(d.at("position")[2].get<float>(), kickZ + 5) << "the throw carried no forward speed";
    EXPECT_LT(d.at("bodySpeed").get<float>(), 3.0f);
    EXPECT_FALSE(probe.Samples.back().SeatedInCar) << "the thrown body is still below the car";
    // The hazards stand off the straight run: the car kept its health and reached the wall's side.
    EXPECT_FLOAT_EQ(r.Report.at("player").at("health").get<float>(), 100.0f);
    EXPECT_GT(r.Report.at("player").at("position")[2].get<float>(), 50.0f);
    EXPECT_EQ(r.Report.at("player").at("damage").at("brokenGlass").get<int>(), 1) << "he went out through the windscreen";
}

// From the very first frame, while the car drops onto its wheels and settles, the driver's legs
// stay inside the car: the seat bends them into the footwell at once, not a frame later.
TEST(DriverScene, SeatedDriversLegsStayInsideTheCarFromTheFirstFrame) {
    struct LegProbe : engine::EngineModule {
        std::vector<float> Clearance;
        void AfterFrame() override {
            auto* pc = game::PlayerController::Instance();
            if (game::CarController* car = pc ? pc->Car.Get() : nullptr) Clearance.push_back(LegClearance(car));
        }
    } legs;
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Frames = 40;
    o.SkipIntro = true;
    auto run = testsupport::PlayGame(o, [&](engine::App& a) { a.GetEngine()->AddModule(&legs, 1000); });
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    ASSERT_GE(legs.Clearance.size(), 39u) << "the player's car came late";
    for (size_t f = 0; f < legs.Clearance.size(); ++f) {
        SCOPED_TRACE(f + 1);
        EXPECT_GT(legs.Clearance[f], 0.005f) << "legs through the car's floor";
        EXPECT_LT(legs.Clearance[f], 0.06f) << "feet floating above the footwell";
    }
}

// R after the landing: the car comes back with a fresh, seated driver and the bar can aim again.
TEST(DriverScene, RespawnAfterTheThrowSeatsAFreshDriver) {
    Probe probe;
    bool freshSeated = false, freshDisabled = false, kickedAfter = true;
    float freshLegs = -1;
    RunResult r = Play(R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},{"t":3.0,"key":"E","down":true},)"
                 R"({"t":3.4,"key":"E","down":false},{"t":6.0,"axis":"Vertical","value":0.0},)"
                 R"({"t":6.5,"key":"R","down":true},{"t":6.6,"key":"R","down":false}]})",
                 540, &probe, [&] {
                     auto* car = game::PlayerController::Instance()->Car.Get();
                     ASSERT_NE(car, nullptr);
                     auto* seated = car->Node()->GetComponentInChildren<engine::RagdollAnimator>(true);
                     freshSeated = seated != nullptr;
                     freshDisabled = seated && !seated->Enabled();
                     freshLegs = LegClearance(car);
                     kickedAfter = game::RagdollDriver::Instance()->IsKicked();
                 });
    EXPECT_EQ(r.Errors, 0) << r.Log;
    EXPECT_TRUE(freshSeated) << r.Log;
    EXPECT_TRUE(freshDisabled) << "the seated driver should be animated, not a ragdoll";
    EXPECT_FALSE(kickedAfter);
    EXPECT_GT(freshLegs, 0.005f) << "the fresh driver's legs are through the floor";
    // The respawn put the car back at the first point, windscreen whole again.
    EXPECT_LT(std::abs(r.Report.at("player").at("position")[2].get<float>()), 3.0f);
    EXPECT_EQ(r.Report.at("player").at("damage").at("brokenGlass").get<int>(), 0);
}

// Light barrels: the wall stands at rest until something hits it.
TEST(DriverScene, BarrelWallStandsStill) {
    float lowestTop = 1e9f;
    Play(R"({"events":[]})", 180, nullptr, [&] {
        engine::SceneNode* wall = engine::Engine::Instance()->Find("/BarrelWall");
        ASSERT_NE(wall, nullptr);
        for (auto* b : wall->GetComponentsInChildren<engine::RigidBody>(true))
            if (b->Node()->Name.rfind("Barrel2_", 0) == 0) lowestTop = std::min(lowestTop, b->Node()->Position().y);
    });
    EXPECT_GT(lowestTop, 1.7f) << "the top row fell";
    EXPECT_LT(lowestTop, 1.95f);
}

}  // namespace
