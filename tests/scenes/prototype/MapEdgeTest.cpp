// Whatever leaves the play scene's ground, the car or the thrown driver, comes back by itself.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineModule.h"
#include "game/driver/DriverReport.h"
#include "game/driver/RagdollDriver.h"
#include "game/hazards/RespawnManager.h"
#include "game/hazards/VehicleHealth.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

// Plays the prototype scene headless and checks that leaving the ground ends in a respawn, and
// that hitting the wall costs health at several frame rates. The edge tests fill in a probe's
// start values, then hand it to the run as an engine module. The probe places the car on the first
// frame that has one, and from the next frame records when car and driver go outside and what the
// first restart looks like. The assertions read those records after the run has returned.
constexpr float GroundHalf = 100;  // the ground spans -100..100 on both axes

bool Outside(const engine::Vec3& p) { return std::abs(p.x) > GroundHalf || std::abs(p.z) > GroundHalf; }

// Puts the player's car at a start of the test's choosing once it exists, then watches it.
class EdgeProbe : public engine::EngineModule {
public:
    // Set these before the run starts: they are read once, on the frame that places the car, and
    // later changes have no effect.
    engine::Vec3 Start{0};
    float Heading = 0;  // degrees about up, 0 = +z
    float StartSpeed = 0;

    // Times are in game seconds, and -1 means it has not happened; the tests check for that before
    // subtracting, since a leftover -1 would still give a plausible difference.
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
            // The rotation has to be set first, because Forward() is read here to aim the starting
            // velocity. A heading of 90 turns +z to +x, so the car sets off east.
            car->RB()->SetVelocity(car->Node()->Forward() * StartSpeed);
            car->RB()->SetAngularVelocity(engine::Vec3(0));
            if (auto* respawn = game::RespawnManager::Instance())
                _restart = respawn->OnRestart.AddListener([this, car] {
                    // Only the first restart is kept, so a second one later in the run cannot
                    // overwrite the time, health and position being tested.
                    if (RespawnedAt >= 0) return;
                    RespawnedAt = engine::Time::GameTime();
                    if (auto* health = car->Node()->GetComponent<game::VehicleHealth>()) HealthAtRespawn = health->health();
                    AtRespawn = car->Node()->Position();
                });
            return;
        }
        const engine::Vec3 p = car->Node()->Position();
        // Frozen once the respawn is recorded, so it measures the first fall alone.
        if (RespawnedAt < 0) LowestCar = std::min(LowestCar, p.y);
        if (LeftAt < 0 && Outside(p)) LeftAt = now;
        game::DriverReportData d = game::DriverReport();
        if (d.kicked && Outside(d.position)) {
            if (DriverLeftAt < 0) DriverLeftAt = now;
            // Being landed outside is not enough: the driver must also be more than 2 below zero
            // height, which separates a landing reported in mid-fall from lying at ground level.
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
    // The probe is passed by pointer, so the caller's EdgeRun must outlive the run; that is why it
    // comes in by reference.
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
        // The starts lie 25 to 30 units from their edges, so even at a steady 15 the car is over
        // within 2 s, leaving most of the 14 s for the fall and respawn.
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
    // Space is never released, so it stays down to the end. At a steady 30 the car would be near z
    // = 54 when the throttle reverses at 1.15 s (20 + 30 * 1.15).
    const char* track = R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},
        {"t":0.8,"key":"E","down":true},{"t":1.3,"key":"E","down":false},
        {"t":1.15,"axis":"Vertical","value":-1.0},{"t":1.15,"key":"Space","down":true}]})";
    Play(run, track, 16);
    EXPECT_EQ(run.Game.Errors, 0) << run.Game.LogText;
    ASSERT_GE(run.Probe.DriverLeftAt, 0) << "the driver stayed on the map";
    // LeftAt may also be set after the respawn, as the track's inputs still act on the car then.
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
    // The duration is fixed in seconds, so the frame count varies: 11 s is about 132 frames at 12
    // fps and 1584 at 144.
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
