// The player's hatchback driven flat out into the prototype scene's crash wall.
#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/ConvexHullCollider.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneNode.h"
#include "game/damage/DetachableObject.h"
#include "game/damage/LightObject.h"
#include "game/damage/VehicleDamageController.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

struct CrashRun {
    nlohmann::json Report;
    int Errors = -1;
    std::string Lines;
    bool HasCar = false;
    float HullMoved = 0;          // m, largest move of a panel hull point from its undented place
    bool HullMatchesMesh = true;  // every hull point is its dented vertex
    int LitBrokenHeadlights = 0;  // broken headlights whose beam is still shown
    bool FrontPanelOff = false;   // hood or front bumper loose or detached
};

// Full throttle from the first start for `frames` frames; reads the car before the app closes.
CrashRun Crash(int frames) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Frames = frames;
    o.InputFile = testsupport::WriteTrack(R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0}]})");
    CrashRun run;
    auto game = testsupport::PlayGame(o, {}, [&run] {
        game::PlayerController* pc = game::PlayerController::Instance();
        game::CarController* car = pc ? pc->Car.Get() : nullptr;
        if (!car || !car->Node()) return;
        run.HasCar = true;
        auto* damage = car->Node()->GetComponent<game::VehicleDamageController>();
        if (!damage) return;
        for (auto& e : damage->DamageableMeshes) {
            if (!e.Hull) continue;
            const auto& points = e.Hull->Points();
            for (size_t i = 0; i < e.HullIndices.size() && i < points.size(); ++i) {
                run.HullMoved = std::max(run.HullMoved, glm::length(points[i] - e.InitialVerts[e.HullIndices[i]]));
                if (points[i] != e.Verts[e.HullIndices[i]]) run.HullMatchesMesh = false;
            }
        }
        for (auto* lamp : car->Node()->GetComponentsInChildren<game::LightObject>(true))
            if (lamp->IsDead() && lamp->LightGO && lamp->LightGO->Node()->ActiveSelf()) ++run.LitBrokenHeadlights;
        // The controller's list: a loose panel hangs from its own body, outside the car's tree.
        for (auto& panel : damage->DetachableObjects) {
            if (!panel) continue;
            const std::string& name = panel->Node()->Name;
            if ((name == "Hood" || name == "FrontBumper") && panel->IsLoose) run.FrontPanelOff = true;
        }
    });
    EXPECT_EQ(game.ExitCode, 0);
    run.Report = game.Report;
    run.Errors = game.Errors;
    run.Lines = game.LogText;
    return run;
}

TEST(CrashCarScene, DrivesCleanUntilTheWall) {
    CrashRun r = Crash(300);  // 5 s: still short of the wall
    ASSERT_TRUE(r.HasCar) << r.Lines;
    EXPECT_EQ(r.Errors, 0) << r.Lines;
    auto& d = r.Report["player"]["damage"];
    EXPECT_EQ(d["maxDent"].get<float>(), 0.0f) << "the body scrapes the road: " << d.dump();
    EXPECT_EQ(d["brokenLamps"], 0);
    EXPECT_EQ(d["loosePanels"], 0);
    EXPECT_GT(r.Report["player"]["speed"].get<float>(), 14.0f);
}

TEST(CrashCarScene, WallAtSpeedDentsTheFrontBreaksHeadlightsAndLoosensPanels) {
    CrashRun r = Crash(500);
    ASSERT_TRUE(r.HasCar) << r.Lines;
    EXPECT_EQ(r.Errors, 0) << r.Lines;
    auto& p = r.Report["player"];
    auto& d = p["damage"];
    EXPECT_GT(d["maxDent"].get<float>(), 0.15f) << d.dump();
    EXPECT_LT(d["maxDent"].get<float>(), 1.0f) << d.dump();
    EXPECT_GE(d["brokenLamps"].get<int>(), 2) << d.dump();
    EXPECT_GE(d["loosePanels"].get<int>() + d["detachedPanels"].get<int>(), 1) << d.dump();
    EXPECT_TRUE(r.FrontPanelOff) << d.dump();
    EXPECT_EQ(r.LitBrokenHeadlights, 0);
    // The panels' collision hulls were rebuilt from their dented vertices.
    EXPECT_GT(r.HullMoved, 0.05f);
    EXPECT_TRUE(r.HullMatchesMesh);
    // The car stops at the wall's face (z = 79; the nose is 2 m ahead of the root).
    EXPECT_LT(p["speed"].get<float>(), 4.0f);
    EXPECT_GT(p["position"][2].get<float>(), 70.0f);
    EXPECT_LT(p["health"].get<float>(), 100.0f);
}

}  // namespace
