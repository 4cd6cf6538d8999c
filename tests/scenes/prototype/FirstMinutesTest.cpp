// The play scene's first minutes: whatever leaves the ground comes back by itself, a crash costs
// health at any frame rate, and C steps through the driving views.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineModule.h"
#include "game/cameras/CameraController.h"
#include "game/driver/DriverReport.h"
#include "game/driver/RagdollDriver.h"
#include "game/hazards/RespawnManager.h"
#include "game/hazards/VehicleHealth.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

constexpr float GroundHalf = 100;  // the ground spans -100..100 on both axes

bool Outside(const engine::Vec3& p) { return std::abs(p.x) > GroundHalf || std::abs(p.z) > GroundHalf; }

// Puts the player's car at a start of the test's choosing once it exists, then watches it.
class EdgeProbe : public engine::EngineModule {
public:
    engine::Vec3 Start{0};
    float Heading = 0;  // degrees about up, 0 = +z
    float StartSpeed = 0;

    double LeftAt = -1, RespawnedAt = -1;
    float HealthAtRespawn = -1;
    engine::Vec3 AtRespawn{0};
    double DriverLeftAt = -1;
    float LowestCar = 1e9f;
    bool DriverLandedWhileOutside = false;

    void AfterFrame() override {
        auto* pc = game::PlayerController::Instance();
        game::CarController* car = pc ? pc->Car.Get() : nullptr;
        if (!car || !car->RB()) return;
        const double now = engine::Time::GameTime();
        if (!_placed) {
            _placed = true;
            car->Node()->SetPosition(Start);
            car->Node()->SetRotation(glm::angleAxis(glm::radians(Heading), engine::Vec3(0, 1, 0)));
            car->RB()->SetVelocity(car->Node()->Forward() * StartSpeed);
            car->RB()->SetAngularVelocity(engine::Vec3(0));
            if (auto* respawn = game::RespawnManager::Instance())
                _restart = respawn->OnRestart.AddListener([this, car] {
                    if (RespawnedAt >= 0) return;
                    RespawnedAt = engine::Time::GameTime();
                    if (auto* health = car->Node()->GetComponent<game::VehicleHealth>()) HealthAtRespawn = health->health();
                    AtRespawn = car->Node()->Position();
                });
            return;
        }
        const engine::Vec3 p = car->Node()->Position();
        if (RespawnedAt < 0) LowestCar = std::min(LowestCar, p.y);
        if (LeftAt < 0 && Outside(p)) LeftAt = now;
        game::DriverReportData d = game::DriverReport();
        if (d.kicked && Outside(d.position)) {
            if (DriverLeftAt < 0) DriverLeftAt = now;
            if (d.landed && d.position.y < -2) DriverLandedWhileOutside = true;
        }
    }

private:
    bool _placed = false;
    engine::ScopedConnection _restart;
};

struct EdgeRun {
    testsupport::GameRun Game;
    EdgeProbe Probe;
};

void Play(EdgeRun& run, const std::string& track, double seconds) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Seconds = seconds;
    o.InputFile = testsupport::WriteTrack(track);
    run.Game = testsupport::PlayGame(o, [&run](engine::App& a) { a.GetEngine()->AddModule(&run.Probe, 1000); });
}

TEST(MapEdge, DrivingOffEachEdgeEndsInARespawn) {
    struct Case {
        const char* edge;
        engine::Vec3 start;
        float heading;
    };
    // Clear runs to each edge: beside the crash wall, west of the AI loop, over the sand, past the ramps.
    const Case cases[] = {
        {"north", {40, 0.6f, 70}, 0},
        {"south", {-50, 0.6f, -70}, 180},
        {"east", {75, 0.6f, 30}, 90},
        {"west", {-75, 0.6f, -20}, -90},
    };
    const char* throttle = R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        EdgeRun run;
        run.Probe.Start = c.start;
        run.Probe.Heading = c.heading;
        run.Probe.StartSpeed = 15;
        Play(run, throttle, 14);
        EXPECT_EQ(run.Game.Errors, 0) << run.Game.LogText;
        ASSERT_GE(run.Probe.LeftAt, 0) << "the car never left the ground";
        ASSERT_GE(run.Probe.RespawnedAt, 0) << "no respawn";
        EXPECT_LT(run.Probe.RespawnedAt - run.Probe.LeftAt, 5.0);
        EXPECT_GT(run.Probe.LowestCar, -40) << "the car fell far before it was caught";
        EXPECT_FALSE(Outside(run.Probe.AtRespawn)) << "back on the map";
        EXPECT_FLOAT_EQ(run.Probe.HealthAtRespawn, 100);
    }
}

TEST(MapEdge, ADriverThrownOffTheMapEndsInARespawn) {
    EdgeRun run;
    // Fast at the crash wall: the car stops there, the driver is thrown over it and off the north edge.
    run.Probe.Start = {0, 0.6f, 20};
    run.Probe.StartSpeed = 30;
    const char* track = R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},
        {"t":0.8,"key":"E","down":true},{"t":1.3,"key":"E","down":false},
        {"t":1.15,"axis":"Vertical","value":-1.0},{"t":1.15,"key":"Space","down":true}]})";
    Play(run, track, 16);
    EXPECT_EQ(run.Game.Errors, 0) << run.Game.LogText;
    ASSERT_GE(run.Probe.DriverLeftAt, 0) << "the driver stayed on the map";
    EXPECT_TRUE(run.Probe.LeftAt < 0 || run.Probe.LeftAt > run.Probe.RespawnedAt) << "the car braked before the edge";
    EXPECT_FALSE(run.Probe.DriverLandedWhileOutside) << "falling past the edge is not a landing";
    ASSERT_GE(run.Probe.RespawnedAt, 0) << "no respawn";
    EXPECT_GT(run.Probe.RespawnedAt, run.Probe.DriverLeftAt);
    EXPECT_LT(run.Probe.RespawnedAt - run.Probe.DriverLeftAt, 5.0);
    EXPECT_FALSE(run.Game.Report["driver"]["kicked"].get<bool>()) << "a fresh driver sits in the car";
}

}  // namespace

namespace {

// The same full-throttle crash into the wall costs health whatever the frame rate.
TEST(CrashHealth, TheWallCostsHealthAtEveryFrameRate) {
    for (int fps : {12, 20, 30, 60, 144}) {
        SCOPED_TRACE(fps);
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Seconds = 11;
        o.Fps = fps;
        o.InputFile = testsupport::AssetsDir() + "/tracks/Accelerate.json";
        testsupport::GameRun run = testsupport::PlayGame(o);
        EXPECT_EQ(run.Errors, 0) << run.LogText;
        const auto& player = run.Report["player"];
        EXPECT_GT(player["damage"]["maxDent"].get<float>(), 0.2f);
        EXPECT_LT(player["health"].get<float>(), 99.0f);
    }
}

}  // namespace


namespace {

// C steps through the driving views; each puts the camera somewhere else around the car, and the
// last choice is where the next ride starts.
TEST(DrivingViews, CStepsThroughFourViewsAndTheChoiceIsRemembered) {
    struct View {
        int index = -1;
        std::string name;
        engine::Vec3 local{0};  // camera position in the car's frame
    };
    std::vector<View> seen;
    class ViewProbe : public engine::EngineModule {
    public:
        explicit ViewProbe(std::vector<View>& out) : _out(out) {}
        void AfterFrame() override {
            auto* cam = game::CameraController::Instance();
            auto* pc = game::PlayerController::Instance();
            game::CarController* car = pc ? pc->Car.Get() : nullptr;
            if (!cam || !car || !cam->MainCamera) return;
            // Sample each view once it has settled, just before the next press.
            if (engine::Time::FrameCount() % 60 != 55) return;
            View v;
            v.index = cam->ActivePresetIndex;
            if (auto* p = cam->ActivePreset()) v.name = p->PresetName;
            v.local = car->Node()->InverseTransformPoint(cam->MainCamera->Node()->Position());
            _out.push_back(v);
        }

    private:
        std::vector<View>& _out;
    } probe(seen);

    std::string events;
    for (int i = 1; i <= 4; ++i)
        events += (i > 1 ? "," : "") + std::string(R"({"t":)") + std::to_string(i) + R"(,"key":"C","down":true},{"t":)" +
                  std::to_string(i + 0.1) + R"(,"key":"C","down":false})";
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Frames = 290;
    o.InputFile = testsupport::WriteTrack("{\"events\":[" + events + "]}");
    o.DataDir = testsupport::WriteTrack("{}") + ".saves";
    auto run = testsupport::PlayGame(o, [&](engine::App& a) { a.GetEngine()->AddModule(&probe, 1000); });
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    ASSERT_GE(seen.size(), 4u);
    std::set<std::string> names;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(seen[i].name);
        EXPECT_EQ(seen[i].index, static_cast<int>(i));
        names.insert(seen[i].name);
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(glm::distance(seen[i].local, seen[j].local), 0.5f) << "the same place as " << seen[j].name;
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_LT(seen[0].local.z, -3.0f) << "the first view chases from behind";
    EXPECT_GT(seen[2].local.z, seen[0].local.z + 3.0f) << "the hood view sits on the car";

    // Four presses wrapped back to the first view; one more and the next ride starts on the second.
    seen.clear();
    o.Frames = 100;
    o.InputFile = testsupport::WriteTrack(R"({"events":[{"t":0.5,"key":"C","down":true},{"t":0.6,"key":"C","down":false}]})");
    testsupport::PlayGame(o, [&](engine::App& a) { a.GetEngine()->AddModule(&probe, 1000); });
    seen.clear();
    o.InputFile = testsupport::WriteTrack(R"({"events":[]})");
    testsupport::PlayGame(o, [&](engine::App& a) { a.GetEngine()->AddModule(&probe, 1000); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().index, 1);
}

}  // namespace
