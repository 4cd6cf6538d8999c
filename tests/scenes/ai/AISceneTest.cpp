// AI cars in the real game, headless: laps of the PrototypeScene loop, a car stuck at a wall, the
// pursuit car, the player's input bound to an AI car, and the park's AI traffic.
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "game/ai/DriftAIControl.h"
#include "game/ai/PursuitAIControl.h"
#include "game/ai/RaceAIControl.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "game/player/CarControllerInput.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

using engine::Vec3;

/// Calls a function every physics step of the scene.
struct StepProbe : engine::SceneScript {
    // May be empty: AddProbe adds the component first and assigns the function afterwards, so the
    // hook checks before it calls.
    std::function<void()> Step;
    void OnPhysicsStep() override {
        if (Step) Step();
    }
};

/// Plays PrototypeScene for `seconds`; `atLoad` runs when the scene is live (spawn and wire probes there).
testsupport::GameRun PlayPrototype(double seconds, const std::function<void()>& atLoad, const std::string& track = "",
                                   const std::function<void()>& atEnd = {}) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Seconds = seconds;
    // Without a track InputFile keeps its default, and no scripted input is played.
    if (!track.empty()) o.InputFile = testsupport::WriteTrack(track);
    // Shared so that the connection has a place to live after the setup callback returns; the
    // local copy holds it until PlayGame is done.
    auto connection = std::make_shared<engine::Connection>();
    return testsupport::PlayGame(
        o,
        [atLoad, connection](engine::App&) {
            *connection = engine::Engine::Instance()->ActiveSceneChanged.AddListener([atLoad](std::string, engine::Scene*) {
                // The listener doesn't look at which scene became active, so atLoad runs at each
                // scene change of the run, not just at the first.
                if (atLoad) atLoad();
            });
        },
        atEnd);
}

// Searches the live racers by node name and gives null when none matches. Probes call it on each
// step rather than keep a pointer, so they must handle null.
game::RaceAIControl* FindRacer(const std::string& name) {
    for (auto* ai : engine::Engine::Instance()->FindObjectsOfType<game::RaceAIControl>())
        if (ai->Node()->Name == name) return ai;
    return nullptr;
}

StepProbe* AddProbe(std::function<void()> step) {
    auto* probe = engine::SceneNode::Create("Probe")->AddComponent<StepProbe>();
    probe->Step = std::move(step);
    return probe;
}

// Loads a template and places a copy in the world, turned by `heading` degrees about the vertical
// axis. Returns null when the template can't be loaded, which callers assert on before they touch
// the car.
engine::SceneNode* Spawn(const std::string& tpl, const Vec3& at, float heading) {
    auto t = engine::AssetDatabase::Load<engine::SceneNode>(tpl);
    if (!t) return nullptr;
    return engine::Instantiate(*t.Value(), nullptr, at, engine::math::Euler(0, heading, 0));
}

// Signed distance of a point from the path's line (right positive) near a path distance.
float LateralOffset(game::AIPath& path, const Vec3& p, float nearDistance) {
    // `best` starts far above any real distance, so the first sample replaces it and `offset`
    // comes from a real point of the path.
    float best = 1e9f, offset = 0;
    // Samples the path every 0.25 m over 15 m either way, about 121 points. The window keeps
    // another stretch of the track that passes close by from being taken for the nearest line.
    for (float d = nearDistance - 15; d <= nearDistance + 15; d += 0.25f) {
        auto rp = path.GetRoutePoint(d);
        Vec3 delta = engine::math::Flatten(p - rp.Position);
        float dist = glm::length(delta);
        if (dist < best) {
            best = dist;
            // Up cross direction points to the right of travel: on a path heading along +Z it is
            // +X, so a car 3 m to the +X side gives 3 and one on the other side gives -3.
            offset = glm::dot(delta, glm::cross(engine::math::Up, rp.Direction));
        }
    }
    return offset;
}

TEST(AIScene, RacersLapTheLoopInsideTheirZonesWithoutRearEnding) {
    struct Track {
        // Starts far below any real value so that the first measured step replaces it. A result
        // below zero means the car never left its zone.
        float worstExcess = -1e9f;  // m beyond the overtake zone, worst over the run
        double limitSum = 0, speedSum = 0;
        int steps = 0, lapsAtEnd = 0;
    } track[2];
    int contactsBetween = 0;
    auto run = PlayPrototype(
        48,
        [&] {
            AddProbe([&] {
                game::RaceAIControl* cars[2] = {FindRacer("AICar1"), FindRacer("AICar2")};
                for (int i = 0; i < 2; ++i) {
                    game::RaceAIControl* ai = cars[i];
                    // Steps count only until a car has finished two laps, while the check at the
                    // end wants three; the zone and speed figures therefore cover the first two
                    // laps alone.
                    if (!ai || !ai->AIPath || !ai->Car || ai->Laps() >= 2) continue;
                    Vec3 p = ai->Node()->Position();
                    // The car's own progress along the path centres the search, so the offset is
                    // taken from the stretch it is driving now.
                    float off = LateralOffset(*ai->AIPath, p, ai->ProgressDistance);
                    auto rp = ai->AIPath->GetRoutePoint(ai->ProgressDistance);
                    // Each side is measured against its own zone width. With a left zone of 2 m,
                    // an offset of -3 gives 3 - 2 = 1 m outside; with a right zone of 2 m, an
                    // offset of 1 gives -1, inside.
                    float excess = off >= 0 ? off - rp.OvertakeZoneRight : -off - rp.OvertakeZoneLeft;
                    track[i].worstExcess = std::max(track[i].worstExcess, excess);
                    // Limit and speed are summed over the same steps, so the ratio of the two sums
                    // is the ratio of the averages.
                    track[i].limitSum += rp.SpeedLimit;
                    track[i].speedSum += ai->Car->CurrentSpeed;
                    ++track[i].steps;
                }
            });
            game::RaceAIControl* a = FindRacer("AICar1");
            game::RaceAIControl* b = FindRacer("AICar2");
            // A failed ASSERT leaves only this callback. The run goes on without the contact
            // listeners, and the test is marked as failed.
            ASSERT_TRUE(a && b);
            // Listens on both cars, so one touch may count twice. That does no harm because the
            // test expects zero.
            auto count = [&](game::VehicleController*, const engine::Collision& c) {
                if (c.OtherNode && (c.OtherNode->Name == "AICar1" || c.OtherNode->Name == "AICar2")) ++contactsBetween;
            };
            a->Node()->GetComponent<game::CarController>()->CollisionAction.AddListener(count);
            b->Node()->GetComponent<game::CarController>()->CollisionAction.AddListener(count);
        },
        "", [&] {
            // Laps are read in the end callback, while the racers can still be found by name. A
            // car that is missing keeps 0 and fails the lap check.
            for (int i = 0; i < 2; ++i)
                if (auto* ai = FindRacer(i == 0 ? "AICar1" : "AICar2")) track[i].lapsAtEnd = ai->Laps();
        });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "AICar1" : "AICar2");
        EXPECT_GE(track[i].lapsAtEnd, 3) << "three laps in 48 s";
        ASSERT_GT(track[i].steps, 0);
        // The car's origin may sit half a car's width past the zone's edge while its body is inside.
        EXPECT_LT(track[i].worstExcess, 0.9f);
        // Average limits of 20 would need an average speed of at least 12.
        EXPECT_GE(track[i].speedSum / track[i].limitSum, 0.6) << "average speed against the limits";
    }
    EXPECT_EQ(contactsBetween, 0) << "the two racers touched";

    // The report lists both cars with their progress.
    ASSERT_TRUE(run.Report.contains("ai")) << run.Report.dump();
    ASSERT_EQ(run.Report["ai"].size(), 2u);
    for (const auto& e : run.Report["ai"]) {
        EXPECT_EQ(e["driver"], "race");
        for (const char* key : {"name", "speed", "distance", "laps", "resets"}) EXPECT_TRUE(e.contains(key)) << key;
        EXPECT_GE(e["laps"].get<int>(), 3);
        EXPECT_EQ(e["resets"].get<int>(), 0);
    }
}

TEST(AIScene, CarAtAWallBacksUpThenResets) {
    // A two-waypoint open path straight through a wall, in an empty corner of the map.
    struct Event { double time; std::string what; };
    std::vector<Event> events;
    double reverseStart = -1;
    auto run = PlayPrototype(22, [&] {
        // Boxed in front and behind, so backing up cannot free it either.
        for (float z : {-16.0f, -24.5f}) {
            engine::SceneNode* wall = engine::SceneNode::Create("TestWall");
            // The walls are 1 m thick and centred at z -16 and -24.5, which leaves 7.5 m between
            // their inner faces, from -24 to -16.5. The car starts at -20, between the two.
            wall->SetPosition({-70, 1.5f, z});
            wall->AddComponent<engine::BoxCollider>()->Size = {12, 3, 1};
        }
        engine::SceneNode* pathNode = engine::SceneNode::Create("WallPath");
        // Inactive while the waypoints and the config are filled in, so that activation below
        // finds a complete path.
        pathNode->SetActive(false);
        auto* path = pathNode->AddComponent<game::AIPath>();
        path->LoopedPath = false;
        // Waypoint order sets the direction of travel: from z -30 to z 30, through the wall at -16
        // in front of the car.
        for (float z : {-30.0f, 30.0f}) {
            game::AIPath::WaypointData w;
            w.Point.Reset(engine::SceneNode::Create("W", pathNode));
            w.Point->SetPosition({-70, 0, z});
            w.SpeedLimit = 10;
            path->Waypoints.push_back(w);
        }
        path->AIConfigAsset = engine::AssetRef<game::BaseAIConfigAsset>::Load("ai/RaceDefault").Value();
        pathNode->SetActive(true);
        engine::SceneNode* car = Spawn("templates/AIRaceCar", {-70, 0.3f, -20}, 0);
        ASSERT_TRUE(car);
        car->Name = "WallCar";
        auto* ai = car->GetComponent<game::RaceAIControl>();
        ai->AIPath.Reset(path);
        int resets = 0;
        bool reversing = false;
        // `resets` and `reversing` remember the previous step. They are captured by value, and the
        // lambda is mutable, because the locals they come from end with the load callback while
        // the probe keeps running. The event list belongs to the test and is safely held by
        // reference.
        AddProbe([&, ai, resets, reversing]() mutable {
            double now = engine::Time::GameTime();
            // The reset is recorded before the direction change, so when both fall in one step the
            // timeline lists "reset" first. The checks below depend on that order.
            if (ai->Resets != resets) events.push_back({now, "reset"}), resets = ai->Resets;
            if (ai->Reverse && !reversing) {
                events.push_back({now, "reverse"});
                reverseStart = now;
                // Backing up is done with the brake/reverse input alone; the throttle must be at
                // zero meanwhile.
                EXPECT_GT(ai->BrakeReverse, 0.1f);
                EXPECT_FLOAT_EQ(ai->Acceleration, 0);
            }
            if (!ai->Reverse && reversing) events.push_back({now, "forward"});
            reversing = ai->Reverse;
        });
    });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    std::string timeline;
    for (auto& e : events) timeline += e.what + "@" + std::to_string(e.time) + " ";
    // The shortest timeline that can pass is reset, reverse, forward, reset.
    ASSERT_GE(events.size(), 4u) << timeline;
    SCOPED_TRACE(timeline);
    // Stuck in the first seconds of the game: nothing to back up from yet, so the car is reset.
    EXPECT_EQ(events[0].what, "reset") << timeline;
    EXPECT_LT(events[0].time, 6) << timeline;
    EXPECT_GT(events[0].time, 2) << "only after 2 s stuck; " << timeline;
    // Later it backs up for 2 s, and stuck again within 6 s of that it resets.
    size_t r = 0;
    while (r < events.size() && events[r].what != "reverse") ++r;
    // Guards the indexing below. It also fails when the car never reversed, since r then equals
    // the number of events.
    ASSERT_LT(r + 2, events.size()) << timeline;
    EXPECT_EQ(events[r + 1].what, "forward") << timeline;
    // Events are noticed only at physics steps, hence the small tolerance.
    EXPECT_NEAR(events[r + 1].time - events[r].time, 2, 0.05) << timeline;
    EXPECT_EQ(events[r + 2].what, "reset") << timeline;
    EXPECT_LT(events[r + 2].time - events[r + 1].time, 6) << timeline;
    // Together with the check above this sets a window: if the car goes forward at 10 s, the reset
    // must come from 12 s to just before 16 s.
    EXPECT_GE(events[r + 2].time - events[r + 1].time, 2) << "the 2 s wait comes first; " << timeline;
}

TEST(AIScene, PursuitCarChasesThePlayerOnceNearAndRamsHim) {
    // Starts as true so that the test fails if the probe never samples the early window.
    bool pursuingEarly = true;
    double pursuitStart = -1, touched = -1;
    // The player backs away from the start toward the waiting pursuit car.
    const std::string track = R"({"events":[{"t":0.5,"axis":"Vertical","value":-1.0},{"t":5.0,"axis":"Vertical","value":0.0}]})";
    auto run = PlayPrototype(
        40,
        [&] {
            // Facing away from the player and 35 m off: neither in sight nor near.
            engine::SceneNode* car = Spawn("templates/AIPursuitCar", {-25, 0.3f, -25}, -90);
            ASSERT_TRUE(car);
            auto* ai = car->GetComponent<game::PursuitAIControl>();
            // The stay action reports continuing contact, so the listener keeps the first time
            // only, as long as `touched` is still negative.
            car->GetComponent<game::CarController>()->CollisionStayAction.AddListener(
                [&](game::VehicleController*, const engine::Collision& c) {
                    game::PlayerController* pc = game::PlayerController::Instance();
                    if (touched < 0 && pc && pc->Car && c.OtherNode == pc->Car->Node()) touched = engine::Time::GameTime();
                });
            // `ai` is copied because it is a local of the load callback, which has returned by the
            // time the probe runs.
            AddProbe([&, ai] {
                double now = engine::Time::GameTime();
                // The last step between 0.5 s and 1 s decides, just after the player begins to
                // back away.
                if (now < 1.0 && now > 0.5) pursuingEarly = ai->InPursuit;
                if (ai->InPursuit && pursuitStart < 0) pursuitStart = now;
            });
        },
        track);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    EXPECT_FALSE(pursuingEarly) << "the player was neither near nor in front of it";
    // Both times start at -1, so a value above zero proves that the event took place before the
    // difference is taken.
    ASSERT_GT(pursuitStart, 0) << "never started the pursuit";
    ASSERT_GT(touched, 0) << "never touched the player's car";
    EXPECT_LT(touched - pursuitStart, 30);
    bool reported = false;
    // The report also has rows for other drivers, so the pursuit row is picked by its driver. The
    // flag is the state at the end of the run: the chase must still be on then.
    for (const auto& e : run.Report["ai"])
        if (e["driver"] == "pursuit") reported = e["pursuing"].get<bool>();
    EXPECT_TRUE(reported);
}

TEST(AIScene, BindingThePlayerInputToARaceCarLeavesTheAIDriving) {
    game::CarController* aiCar = nullptr;
    game::RaceAIControl* ai = nullptr;
    bool bound = false;
    float distanceAtBind = 0, distanceAtEnd = 0;
    // The player holds full brake: if the input drove AICar1 it would stop.
    const std::string track = R"({"events":[{"t":0.0,"axis":"Vertical","value":-1.0}]})";
    auto run = PlayPrototype(
        14,
        [&] {
            AddProbe([&] {
                // Waits 4 s so that the racer is under way before the input is bound. `bound`
                // stops further tries after a success; if Initialize returns false, the next step
                // tries again.
                if (bound || engine::Time::GameTime() < 4) return;
                ai = FindRacer("AICar1");
                auto input = engine::Engine::Instance()->FindObjectsOfType<game::CarControllerInput>();
                if (!ai || input.empty()) return;
                aiCar = ai->Car.Get();
                bound = input.front()->Initialize(aiCar);
                distanceAtBind = ai->ProgressDistance;
            });
        },
        track, [&] {
            if (ai) distanceAtEnd = ai->ProgressDistance;
            if (aiCar) {
                // The AI must still be the car's control source. The cast makes the comparison use
                // the AI's ICarControl base.
                EXPECT_EQ(aiCar->CarControl(), static_cast<game::ICarControl*>(ai));
            }
        });
    ASSERT_EQ(run.ExitCode, 0);
    ASSERT_TRUE(bound);
    // Bound at about 4 s of a 14 s run, the car has some 10 s left, so 60 m asks for an average of
    // about 6 m/s.
    EXPECT_GT(distanceAtEnd - distanceAtBind, 60) << "the AI kept racing";
}

/// Plays StuntPark (no intro) for `seconds`; `step` runs every physics step once the scene is live.
testsupport::GameRun PlayStuntPark(double seconds, std::function<void()> step, const std::function<void()>& atEnd = {}) {
    engine::AppOptions o;
    o.Scene = "StuntPark";
    o.Seconds = seconds;
    o.SkipIntro = true;
    auto connection = std::make_shared<engine::Connection>();
    return testsupport::PlayGame(
        o,
        [step, connection](engine::App&) {
            *connection = engine::Engine::Instance()->ActiveSceneChanged.AddListener([step](std::string, engine::Scene*) {
                // Unlike PlayPrototype's atLoad, `step` goes straight into a probe. Anything to be
                // done once, such as adding a listener, needs its own flag in the caller.
                if (step) AddProbe(step);
            });
        },
        atEnd);
}

// FindRacer for any driver type: both the component type and the node name must match, otherwise
// the result is null.
template <class T>
T* FindDriver(const std::string& name) {
    for (auto* ai : engine::Engine::Instance()->FindObjectsOfType<T>())
        if (ai->Node()->Name == name) return ai;
    return nullptr;
}

TEST(StuntParkAI, FourRacersOfDifferentModelsLapTheCircuitWhileThePursuerWaits) {
    const char* racers[] = {"AIRacerSaloon", "AIRacerCoupe", "AIRacerVan", "AIRacerPickup"};
    std::set<std::string> models;
    int laps[4] = {0, 0, 0, 0}, resets[4] = {0, 0, 0, 0}, contacts[4] = {0, 0, 0, 0};
    // One flag per car, since the listener is added from code that runs every step. Without it
    // each step would add another, and a single touch would be counted many times.
    bool hooked[4] = {false, false, false, false};
    float excess[4] = {-1e9f, -1e9f, -1e9f, -1e9f};
    bool pursued = false;
    auto run = PlayStuntPark(
        55,
        [&] {
            // Latched: a chase that starts and ends again still counts.
            if (auto* p = FindDriver<game::PursuitAIControl>("AIPursuer")) pursued = pursued || p->InPursuit;
            for (int i = 0; i < 4; ++i)
                if (auto* ai = FindDriver<game::RaceAIControl>(racers[i]); ai && ai->Car) {
                    if (!hooked[i]) {
                        hooked[i] = true;
                        ai->Car->CollisionAction.AddListener([&, i](game::VehicleController*, const engine::Collision& c) {
                            // rfind at position 0 is a prefix test. It matches the four racers'
                            // names but not AIPursuer or AIDrifter.
                            if (c.OtherNode && c.OtherNode->Name.rfind("AIRacer", 0) == 0) ++contacts[i];
                        });
                    }
                    auto rp = ai->AIPath->GetRoutePoint(ai->ProgressDistance);
                    float off = LateralOffset(*ai->AIPath, ai->Node()->Position(), ai->ProgressDistance);
                    // Measured over the whole run here, with no lap limit, so the start and the
                    // last lap count too.
                    excess[i] = std::max(excess[i], off >= 0 ? off - rp.OvertakeZoneRight : -off - rp.OvertakeZoneLeft);
                }
        },
        [&] {
            for (int i = 0; i < 4; ++i)
                if (auto* ai = FindDriver<game::RaceAIControl>(racers[i])) {
                    laps[i] = ai->Laps();
                    resets[i] = ai->Resets;
                    // Equal names collapse in the set, so it reaches four only when all four cars
                    // differ.
                    if (ai->Car) models.insert(ai->Car->VehicleName);
                }
        });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(racers[i]);
        EXPECT_GE(laps[i], 2) << "two laps of the circuit in 55 s";
        EXPECT_EQ(resets[i], 0) << "nothing on the circuit should stop a car";
        EXPECT_EQ(contacts[i], 0) << "touched another racer";
        // Heavy cars run wide out of the 24 m bends, but stay on the circuit's asphalt.
        EXPECT_LT(excess[i], 5.0f) << "m beyond the overtake zone";
    }
    EXPECT_EQ(models.size(), 4u) << "four different models";
    EXPECT_FALSE(pursued) << "the player stood at the start, far from the pursuer and behind it";

    std::multiset<std::string> drivers;
    // A multiset ignores the order of the rows but keeps duplicates, so exactly four "race" rows
    // are required.
    for (const auto& e : run.Report["ai"]) drivers.insert(e["driver"].get<std::string>());
    EXPECT_EQ(drivers, (std::multiset<std::string>{"drift", "pursuit", "race", "race", "race", "race"})) << run.Report["ai"].dump();
}

TEST(StuntParkAI, TheDrifterHoldsASlideRoundItsRingLapAfterLap) {
    // Laps two to four (the first starts from standstill): each lap's share of steps sliding at 10
    // degrees or more, and the worst distance from the ring's line.
    constexpr int Laps = 3;
    // resetsAtEnd starts at -1, so a drifter that can't be found at the end doesn't pass as one
    // with no resets.
    int steps[Laps] = {}, sliding[Laps] = {}, lapsAtEnd = 0, resetsAtEnd = -1;
    float worstOffset = 0;
    auto run = PlayStuntPark(
        40,
        [&] {
            auto* ai = FindDriver<game::DriftAIControl>("AIDrifter");
            if (!ai || !ai->AIPath || !ai->Car) return;
            // Laps() counts finished laps: 1 means the second lap is being driven and gives index
            // 0, 3 gives index 2. The first lap and everything after the fourth are skipped.
            const int lap = ai->Laps() - 1;
            if (lap < 0 || lap >= Laps) return;
            ++steps[lap];
            // The angle is signed, so a slide to either side counts. A step at a speed of 4 or
            // less never counts as sliding, yet it still adds to the lap's total and lowers its
            // share.
            if (std::fabs(ai->Car->VelocityAngle) >= 10 && ai->Car->CurrentSpeed > 4) ++sliding[lap];
            worstOffset = std::max(worstOffset, std::fabs(LateralOffset(*ai->AIPath, ai->Node()->Position(), ai->ProgressDistance)));
        },
        [&] {
            if (auto* ai = FindDriver<game::DriftAIControl>("AIDrifter")) {
                lapsAtEnd = ai->Laps();
                resetsAtEnd = ai->Resets;
            }
        });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    // More than three finished laps means that all three measured laps are complete, so no share
    // rests on part of a lap.
    ASSERT_GT(lapsAtEnd, Laps) << "the fourth lap was not finished";
    for (int i = 0; i < Laps; ++i) {
        SCOPED_TRACE("lap " + std::to_string(i + 2));
        ASSERT_GT(steps[i], 0);
        // The cast avoids integer division, which would turn 700 of 1000 steps into 0 instead of
        // 0.7.
        EXPECT_GE(static_cast<double>(sliding[i]) / steps[i], 0.6) << sliding[i] << " of " << steps[i] << " steps sliding";
    }
    // The car's centre may swing a car's half-width past the 2.5 m zone while it slides.
    EXPECT_LT(worstOffset, 3.5f) << "left the ring";
    EXPECT_EQ(resetsAtEnd, 0);
}

TEST(StuntParkAI, ThePursuerBehindTheGrandstandChasesAPlayerWhoComesNear) {
    double placedAt = -1, pursuitStart = -1, touched = -1;
    auto run = PlayStuntPark(35, [&] {
        auto* ai = FindDriver<game::PursuitAIControl>("AIPursuer");
        auto* pc = game::PlayerController::Instance();
        if (!ai || !ai->Car || !pc || !pc->Car) return;
        const double now = engine::Time::GameTime();
        // placedAt doubles as the once-only flag, so the car is moved and the listener added a
        // single time, after the first second.
        if (placedAt < 0 && now > 1) {
            // The player's car drops in 25 m off the pursuer's nose, on the big air's run-out.
            placedAt = now;
            // Only x and z of this point are used; the height is set to 0.6 below so that the car
            // drops onto the ground.
            Vec3 at = ai->Node()->Position() + engine::math::Flatten(ai->Node()->Forward()) * 25.0f;
            pc->Car->Node()->SetPosition({at.x, 0.6f, at.z});
            game::CarController* player = pc->Car.Get();
            // `player` is copied because it is a local of this step, while `touched` belongs to
            // the test and outlives the listener.
            ai->Car->CollisionStayAction.AddListener([&touched, player](game::VehicleController*, const engine::Collision& c) {
                if (touched < 0 && c.OtherNode == player->Node()) touched = engine::Time::GameTime();
            });
        }
        if (ai->InPursuit && pursuitStart < 0) pursuitStart = now;
    });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    ASSERT_GT(placedAt, 0);
    // Covers two failures: a chase that began too early, and one that never began, where
    // pursuitStart is still -1. A chase noticed in the very step of the placing gives equal times
    // and passes.
    ASSERT_GE(pursuitStart, placedAt) << "chasing before the player came near";
    EXPECT_LT(pursuitStart - placedAt, 1) << "a player 25 m off is near enough at once";
    ASSERT_GT(touched, 0) << "never reached the player's car";
    EXPECT_LT(touched - pursuitStart, 30);
}

}  // namespace
