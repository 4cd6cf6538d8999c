// Every car of the catalogue in the prototype scene: it lands on its wheels, runs 100 m flat out
// and hits the crash wall hard enough to dent and lose a lamp.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "game/damage/DamageReport.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"
#include "support/game/GameRun.h"

namespace {

struct Sample {
    bool Seen = false;
    float SettledAt = -1;  // s after the car appeared when all four wheels touched with the roof up
    int GroundedWheels = 0;
    float UpY = 0;
    float At100m = -1;     // s after the car appeared
    float DentAt100m = -1;
    int ErrorsAt100m = -1;
    std::string Name;
};

// Watches the player's car each physics step.
class CarProbe : public engine::SceneScript {
public:
    Sample* Out = nullptr;
    void OnPhysicsStep() override {
        auto* pc = game::PlayerController::Instance();
        game::CarController* car = pc ? pc->Car.Get() : nullptr;
        if (!car || !car->Node()) return;
        engine::SceneNode* n = car->Node();
        if (!Out->Seen) {
            Out->Seen = true;
            Out->Name = n->Name;
            _start = n->Position();
        }
        _t += 0.02f;
        if (_t >= 1.0f && Out->SettledAt < 0) {
            int grounded = 0;
            for (auto& w : car->Wheels)
                if (w && w->IsGrounded()) ++grounded;
            Out->GroundedWheels = grounded;
            Out->UpY = (n->Rotation() * engine::Vec3(0, 1, 0)).y;
            if (grounded == 4 && Out->UpY > 0.98f) Out->SettledAt = _t;
        }
        if (Out->At100m < 0 && glm::length(n->Position() - _start) >= 100.0f) {
            Out->At100m = _t;
            Out->DentAt100m = game::DamageReport(*n).maxDent;
            Out->ErrorsAt100m = engine::Log::ErrorCount();
        }
    }

private:
    engine::Vec3 _start{0};
    float _t = 0;
};

struct CarRun {
    testsupport::GameRun Game;
    Sample S;
};

// The car starts `back` m further back than the scene's first start, with the AI cars parked, and
// drives flat out for `frames` frames towards the wall at z = 79.
CarRun DriveAtTheWall(const std::string& car, int frames, float back) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Car = car;
    o.Frames = frames;
    o.InputFile = testsupport::WriteTrack(R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0}]})");
    CarRun run;
    engine::Connection loaded;
    run.Game = testsupport::PlayGame(o, [&](engine::App&) {
        loaded = engine::Engine::Instance()->ActiveSceneChanged.AddListener([&run, back](const std::string&, engine::Scene* s) {
            if (!s) return;
            if (auto* start = s->FindPath("RespawnPoints/Respawn1")) start->SetPosition({0, 0.3f, -back});
            for (const char* ai : {"AICar1", "AICar2"})
                if (auto* n = s->FindRoot(ai)) n->SetActive(false);
            engine::SceneNode::Create("CarProbe")->AddComponent<CarProbe>()->Out = &run.S;
        });
    });
    loaded.Disconnect();
    return run;
}

class EveryCar : public testing::TestWithParam<const char*> {};

TEST_P(EveryCar, LandsOnItsWheelsRuns100mCleanAndCrashesIntoTheWall) {
    const std::string name = GetParam();
    // 100 m of clean running from 90 m further back, then into the wall.
    CarRun r = DriveAtTheWall(name, 900, 90);
    ASSERT_EQ(r.Game.ExitCode, 0);
    ASSERT_TRUE(r.S.Seen) << r.Game.LogText;
    EXPECT_EQ(r.S.Name, name);
    EXPECT_GT(r.S.SettledAt, 0) << "grounded wheels " << r.S.GroundedWheels << ", up " << r.S.UpY;
    ASSERT_GT(r.S.At100m, 0) << "never ran 100 m";
    EXPECT_LT(r.S.At100m, 14.0f);
    EXPECT_EQ(r.S.DentAt100m, 0.0f) << "the body scrapes the road";
    EXPECT_EQ(r.S.ErrorsAt100m, 0) << r.Game.LogText;
    EXPECT_EQ(r.Game.Errors, 0) << r.Game.LogText;
    EXPECT_GT(r.Game.Report["player"]["damage"]["maxDent"].get<float>(), 0.10f) << r.Game.Report["player"].dump();

    // From the map's own start: the nose meets the wall square at crash speed.
    CarRun c = DriveAtTheWall(name, 700, 0);
    auto& d = c.Game.Report["player"]["damage"];
    EXPECT_EQ(c.Game.Errors, 0) << c.Game.LogText;
    EXPECT_GT(d["maxDent"].get<float>(), 0.15f) << d.dump();
    EXPECT_GE(d["brokenLamps"].get<int>(), 1) << d.dump();
    EXPECT_GT(c.Game.Report["player"]["position"][2].get<float>(), 65.0f) << "stopped short of the wall";
}

INSTANTIATE_TEST_SUITE_P(Cars, EveryCar, testing::Values("Hatchback", "HatchbackRS", "Saloon", "Pickup", "Coupe", "Van", "OffRoader"));

TEST(CarsScene, ReportListsEveryCarOfTheCatalogue) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Frames = 2;
    auto game = testsupport::PlayGame(o);
    EXPECT_EQ(game.Report["garage"]["cars"],
              nlohmann::json::array({"Hatchback", "HatchbackRS", "Saloon", "Pickup", "Coupe", "Van", "OffRoader"}));
}

}  // namespace
