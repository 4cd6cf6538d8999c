// The free-ride maps in the real game, headless: clean loads, upright spawns at every respawn
// point, long drives that stay on the ground, and the stunts, pickups and records each map offers.
#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "game/economy/Economics.h"
#include "game/modes/CarDrift.h"
#include "game/frame/GameController.h"
#include "game/hud/MobileUI.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

using engine::Vec3;

/// Calls a function every physics step of the scene.
struct StepProbe : engine::SceneScript {
    std::function<void()> Step;
    void OnPhysicsStep() override {
        if (Step) Step();
    }
};

game::CarController* PlayerCar() {
    auto* pc = game::PlayerController::Instance();
    return pc ? pc->Car.Get() : nullptr;
}

struct MapRun {
    MapRun(std::string map, double seconds, std::string track = "", std::string dataDir = "")
        : Map(std::move(map)), Seconds(seconds), Track(std::move(track)), DataDir(std::move(dataDir)) {}
    std::string Map;
    double Seconds = 5;
    std::string Track;
    std::string DataDir;         ///< empty: a fresh save folder
    int StartIndex = 0;          ///< which of the map's start positions the car takes
    std::function<void()> Step;  ///< every physics step once the scene is live
    std::function<void()> AtEnd;
};

testsupport::GameRun Play(const MapRun& m) {
    engine::AppOptions o;
    o.Scene = m.Map;
    o.Seconds = m.Seconds;
    o.SkipIntro = true;
    o.DataDir = m.DataDir;
    if (!m.Track.empty()) o.InputFile = testsupport::WriteTrack(m.Track);
    auto connection = std::make_shared<engine::Connection>();
    return testsupport::PlayGame(
        o,
        [m, connection](engine::App&) {
            *connection = engine::Engine::Instance()->ActiveSceneChanged.AddListener([m](std::string, engine::Scene*) {
                auto* e = engine::Engine::Instance();
                if (auto* gc = e->FindObjectOfType<game::GameController>(); gc && m.StartIndex > 0) {
                    auto& starts = gc->StartPositions;
                    std::rotate(starts.begin(), starts.begin() + m.StartIndex, starts.end());
                }
                if (m.Step) engine::SceneNode::Create("Probe")->AddComponent<StepProbe>()->Step = m.Step;
            });
        },
        m.AtEnd);
}

/// The names and positions of a map's respawn points, from its scene file.
std::vector<std::pair<std::string, Vec3>> RespawnPoints(const std::string& map) {
    std::ifstream in(testsupport::AssetsDir() + "/scenes/" + map + ".json");
    nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<std::pair<std::string, Vec3>> out;
    for (const auto& n : scene["nodes"])
        if (n.value("name", "") == "RespawnPoints")
            for (const auto& c : n["children"]) out.emplace_back(c["name"], Vec3(c["position"][0], c["position"][1], c["position"][2]));
    return out;
}

std::string TempDataDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() / ("wp_maps_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

class EveryMap : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryMap, LoadsCleanAndTheCarStandsOnItsWheelsAtEveryRespawnPoint) {
    const auto points = RespawnPoints(GetParam());
    ASSERT_GE(points.size(), 4u);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i].first);
        float lowest = 1e9f, highest = -1e9f;
        Vec3 end{0}, up{0};
        MapRun m{GetParam(), 5.5};
        m.StartIndex = static_cast<int>(i);
        m.Step = [&] {
            if (auto* car = PlayerCar(); car && engine::Time::TimeSinceLevelLoad() > 1) {
                lowest = std::min(lowest, car->Node()->Position().y);
                highest = std::max(highest, car->Node()->Position().y);
            }
        };
        m.AtEnd = [&] {
            if (auto* car = PlayerCar()) {
                end = car->Node()->Position();
                up = car->Node()->Up();
            }
        };
        auto run = Play(m);
        ASSERT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Errors, 0) << run.LogText;
        EXPECT_EQ(run.Report["log"]["warnings"], 0) << run.LogText;
        EXPECT_GT(up.y, 0.95f) << "on its wheels";
        EXPECT_LT(glm::length(Vec3(end.x - points[i].second.x, 0, end.z - points[i].second.z)), 1.5f) << "stayed where it was put";
        EXPECT_LT(highest - lowest, 0.5f) << "settled, no bouncing or sinking";
    }
}

TEST_P(EveryMap, TwentySecondsOfFullThrottleAndTurnsStayOnTheGround) {
    float lowest = 1e9f;
    bool finite = true;
    MapRun m{GetParam(), 22};
    m.Track = R"({"events":[{"t":0,"axis":"Vertical","value":1},{"t":3,"axis":"Horizontal","value":1},
        {"t":6,"axis":"Horizontal","value":0},{"t":9,"axis":"Horizontal","value":-1},{"t":12,"axis":"Horizontal","value":0},
        {"t":15,"axis":"Horizontal","value":0.6},{"t":19,"axis":"Horizontal","value":-0.6}]})";
    m.Step = [&] {
        if (auto* car = PlayerCar()) {
            Vec3 p = car->Node()->Position();
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(car->CurrentSpeed);
            lowest = std::min(lowest, p.y);
        }
    };
    auto run = Play(m);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    EXPECT_TRUE(finite);
    EXPECT_GT(lowest, -1.5f) << "fell through the ground";
    EXPECT_GT(glm::length(Vec3(run.Report["player"]["position"][0], 0, run.Report["player"]["position"][2])), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryMap, ::testing::Values("StuntPark", "Trampoline", "Rings"));

// A car that meets a ramp fast must fly off it, not stop on it. The car is put on the run-up at
// speed, square to the ramp; what it keeps past the lip and how high it climbs show the jump.
struct FastRamp {
    const char* map;
    const char* ramp;  // node path of the ramp in the scene
    float length, height;  // m, from the ramp's foot to its lip
    float speed;           // m/s at the start of the run-up
};

class FastRamps : public ::testing::TestWithParam<FastRamp> {};

TEST_P(FastRamps, TheCarFliesOffTheLipWithMostOfItsSpeed) {
    const FastRamp c = GetParam();
    bool placed = false;
    Vec3 foot{0}, dir{0, 0, 1};
    float lipSpeed = -1, lowest = 1e9f, highest = -1e9f, apexPast = -1e9f;
    MapRun m{c.map, 5.5, R"({"events":[{"t":0,"axis":"Vertical","value":1}]})"};
    m.Step = [&] {
        auto* car = PlayerCar();
        if (!car) return;
        auto* rb = car->Node()->GetComponent<engine::RigidBody>();
        auto* ramp = engine::Engine::Instance()->ActiveScene()->FindPath(c.ramp);
        if (!rb || !ramp) return;
        if (!placed) {
            if (engine::Time::TimeSinceLevelLoad() < 1.5f) return;  // settled on its wheels first
            foot = ramp->Position();
            dir = ramp->Rotation() * Vec3(0, 0, 1);
            Vec3 at = car->Node()->Position();
            car->Node()->SetPositionAndRotation(Vec3(foot.x, at.y, foot.z) - dir * 25.0f, ramp->Rotation());
            rb->SetVelocity(dir * c.speed);
            rb->SetAngularVelocity(Vec3(0));
            placed = true;
            return;
        }
        const Vec3 p = car->Node()->Position();
        const float along = glm::dot(p - foot, dir);
        if (along < 0) lowest = std::min(lowest, glm::length(rb->Velocity()));
        if (along > c.length && lipSpeed < 0) lipSpeed = glm::length(rb->Velocity());
        if (p.y > highest) highest = p.y, apexPast = along;
    };
    auto run = Play(m);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    ASSERT_TRUE(placed);
    EXPECT_GT(lowest, 0.9f * c.speed) << "the run-up itself";
    // Climbing the ramp costs sqrt(2 g h) at most; the rest must carry over the lip.
    const float ideal = std::sqrt(c.speed * c.speed - 2 * 9.81f * c.height);
    EXPECT_GT(lipSpeed, 0.85f * ideal) << "speed past the lip";
    EXPECT_GT(highest, c.height + 1.5f) << "climbed above the lip";
    EXPECT_GT(apexPast, c.length + 3) << "the top of the flight lies beyond the lip";
}

INSTANTIATE_TEST_SUITE_P(Maps, FastRamps,
                         ::testing::Values(FastRamp{"StuntPark", "RampAlley/Alley2m", 9, 2, 25},
                                           FastRamp{"StuntPark", "BigAirJump/BigAir", 28, 9, 30},
                                           FastRamp{"Trampoline", "Ramps/LaunchW", 9, 2, 28},
                                           FastRamp{"Rings", "Jumps/NorthRamp1", 12, 3, 30}),
                         [](const ::testing::TestParamInfo<FastRamp>& i) {
                             std::string n = std::string(i.param.map) + "_" + i.param.ramp;
                             std::replace(n.begin(), n.end(), '/', '_');
                             return n;
                         });

// Each ride opens with the map's intro flight: the touch controls wait for it, a tap ends it.
TEST(Intro, TheFlightRunsUntilATapAndHidesTheTouchControlsMeanwhile) {
    struct Case {
        std::string track;
        bool handedOver;
    };
    for (const Case& c : {Case{R"({"events":[]})", false},
                          Case{R"({"events":[{"t":2,"touch":0,"pos":[640,300],"phase":"Began"},{"t":2.1,"touch":0,"pos":[640,300],"phase":"Ended"}]})", true}}) {
        SCOPED_TRACE(c.track);
        engine::AppOptions o;
        o.Scene = "StuntPark";
        o.Seconds = 4;
        o.Touch = true;
        o.InputFile = testsupport::WriteTrack(c.track);
        bool controlsShown = false;
        auto run = testsupport::PlayGame(o, {}, [&] {
            auto* ui = game::MobileUI::Instance();
            controlsShown = ui && ui->Node()->ActiveSelf();
        });
        EXPECT_EQ(run.Errors, 0) << run.LogText;
        EXPECT_EQ(run.Report["intro"]["handedOver"], c.handedOver);
        EXPECT_EQ(controlsShown, c.handedOver);
    }
}

// The main start of the park faces the gauntlet: two pickups, a 2 m ramp, the crash wall.
TEST(StuntPark, TheGauntletGivesAFlightACrashAndPickupsThatStayCollected) {
    const std::string data = TempDataDir("gauntlet");
    float rp = -1;
    MapRun m{"StuntPark", 12, R"({"events":[{"t":0,"axis":"Vertical","value":1}]})", data};
    m.AtEnd = [&] { rp = game::Economics::RPStatic(); };
    auto run = Play(m);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    const auto& score = run.Report["score"];
    EXPECT_GE(score["stunts"].get<int>(), 1) << run.Report.dump();
    EXPECT_GE(score["lastStunt"].get<int>(), 2);
    EXPECT_GE(score["fly"].get<int>(), 2);
    EXPECT_GT(score["crash"].get<int>(), 0) << "the wall at the end";
    const int collected = run.Report["pickups"]["collected"];
    // A fresh save starts on day 1, whose quests count flights and pickups.
    int flyProgress = -1, rpProgress = -1;
    for (const auto& q : run.Report["economy"]["quests"]) {
        if (q["action"] == "FlyTotal") flyProgress = q["progress"];
        if (q["action"] == "CollectRP") rpProgress = q["progress"];
    }
    EXPECT_GE(flyProgress, score["lastStunt"].get<int>()) << run.Report["economy"].dump();
    EXPECT_EQ(rpProgress, collected);
    EXPECT_GE(collected, 2);
    EXPECT_EQ(run.Report["pickups"]["total"], 33);
    EXPECT_FLOAT_EQ(rp, static_cast<float>(collected)) << "1 RP each";

    // A new run of the game: the balance and the collected pickups are still there, the first
    // pickup stays hidden, and standing still collects nothing more.
    bool firstHidden = false;
    MapRun again{"StuntPark", 3, "", data};
    again.AtEnd = [&] {
        rp = game::Economics::RPStatic();
        auto* e = engine::Engine::Instance();
        for (auto* n : e->FindNodesWithTag("Untagged", true))
            if (n->Name == "RP00" && n->Parent() && n->Parent()->Name == "Pickups") firstHidden = !n->ActiveSelf();
    };
    auto second = Play(again);
    EXPECT_EQ(second.Report["pickups"]["collected"], collected);
    EXPECT_FLOAT_EQ(rp, static_cast<float>(collected));
    EXPECT_TRUE(firstHidden);
    std::filesystem::remove_all(data);
}

TEST(StuntPark, AHandBrakeCircleShowsADriftWithTheX2Mark) {
    // Circling at full throttle with the hand brake pulled every 1.5 s keeps one slide chain alive.
    std::string track = R"({"events":[{"t":0,"axis":"Vertical","value":1},{"t":0.5,"axis":"Horizontal","value":1})";
    for (double t = 2.5; t < 9; t += 1.5)
        track += ",{\"t\":" + std::to_string(t) + ",\"key\":\"Space\",\"down\":true},{\"t\":" + std::to_string(t + 0.5) +
                 ",\"key\":\"Space\",\"down\":false}";
    track += "]}";
    // Score added per physics step before and after 3 s of drifting.
    float lastScore = 0, stepEarly = 0, stepLate = 0;
    MapRun m{"StuntPark", 9, track};
    m.Step = [&] {
        auto* drift = engine::Engine::Instance()->FindObjectOfType<game::CarDrift>();
        if (!drift) return;
        const float d = drift->Score() - lastScore;
        lastScore = drift->Score();
        if (d <= 0) return;
        if (drift->DriftTime() < 2.9f) stepEarly = std::max(stepEarly, d);
        else if (drift->DriftTime() > 3.1f) stepLate = std::max(stepLate, d);
    };
    auto run = Play(m);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    EXPECT_GT(run.Report["score"]["drift"].get<int>(), 150) << run.Report.dump();
    EXPECT_TRUE(run.Report["score"]["driftX2"].get<bool>()) << run.Report.dump();
    EXPECT_FLOAT_EQ(stepEarly, 1);
    EXPECT_FLOAT_EQ(stepLate, 2) << "every drifting step counts double after 3 s";
}

// The main start of the ring course faces a gate line of three rings on the ground; the respawn
// comes before the 2 m ramp, whose ring the coasting car would otherwise reach.
TEST(Rings, ThreeRingsInOneRunMakeARecordThatSurvivesARespawnAndARestart) {
    const std::string data = TempDataDir("rings");
    MapRun m{"Rings", 14, R"({"events":[{"t":0,"axis":"Vertical","value":1},{"t":4.5,"axis":"Vertical","value":0},
        {"t":7,"key":"R","down":true},{"t":7.1,"key":"R","down":false}]})", data};
    auto run = Play(m);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    ASSERT_TRUE(run.Report.contains("records")) << run.Report.dump();
    EXPECT_EQ(run.Report["records"]["ring"]["best"], 3);
    EXPECT_EQ(run.Report["records"]["ring"]["current"], 0) << "the respawn starts a new run";

    auto second = Play(MapRun("Rings", 2, "", data));
    EXPECT_EQ(second.Report["records"]["ring"]["best"], 3);
    EXPECT_EQ(second.Report["records"]["ring"]["current"], 0);
    std::filesystem::remove_all(data);
}

// Lane 1 of the trampoline field is spaced for 13 m/s; any speed bounces on the first pad.
TEST(Trampoline, APadThrowsTheCarUpAndCountsTowardsTheRecord) {
    float highest = -1e9f;
    MapRun m{"Trampoline", 9, R"({"events":[{"t":0,"axis":"Vertical","value":1}]})"};
    m.StartIndex = 1;
    m.Step = [&] {
        if (auto* car = PlayerCar()) highest = std::max(highest, car->Node()->Position().y);
    };
    auto run = Play(m);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    EXPECT_GT(highest, 5.0f) << "thrown well clear of the ground";
    EXPECT_GE(run.Report["records"]["trampoline"]["best"].get<int>(), 1) << run.Report.dump();
    EXPECT_GE(run.Report["score"]["stunts"].get<int>(), 1);
}

}  // namespace
