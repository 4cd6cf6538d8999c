// The garage's upgrade ladder in numbers: each car's 0-100 km/h time and top speed, stock and
// with every engine upgrade of its catalogue bought, driven flat out down the prototype scene's
// clear straight, over and over. The upgraded stats go through the car transfer, as a drive from the menu does.
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "game/garage/CarTransfer.h"
#include "game/main/GameServices.h"
#include "game/main/GameSetup.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

using namespace engine;

namespace {

// A car's catalogue record and the sum of its upgrades, read from the menu scene's data.
struct Ladder {
    // Upgraded starts as a copy of Stock and has the bought amounts added to its three factors;
    // its Stats limits stay those of the stock car.
    game::VehicleInfo Stock, Upgraded;
    bool Nitro = false, Turbo = false;
    int Upgrades = 0;
};

// Serves both the garage records and the upgrade amounts. A missing factor reads as 0, so an
// upgrade that lists only Power adds nothing to the other two.
game::VehicleInfo ReadInfo(const nlohmann::json& j) {
    game::VehicleInfo v;
    v.TopSpeed = j.value("TopSpeed", 0.0f), v.Power = j.value("Power", 0.0f), v.Control = j.value("Control", 0.0f);
    if (j.contains("Stats")) {
        // A range without "min" or "max" falls back to 0 or 1. A record that has Stats must hold
        // all three ranges, since operator[] on a const json requires the key to exist.
        auto mm = [](const nlohmann::json& s) { return game::MinMax{s.value("min", 0.0f), s.value("max", 1.0f)}; };
        v.Stats.TopSpeed = mm(j["Stats"]["TopSpeed"]), v.Stats.Power = mm(j["Stats"]["Power"]), v.Stats.Control = mm(j["Stats"]["Control"]);
    }
    return v;
}

// Gathers three things in one pass over the menu's nodes: the car's stock record from Garage, the
// amount of each upgrade from EngineTuning, and the names of this car's upgrades from AutoPark.
// Returns false when the file can't be parsed or no Garage item has the car's name.
bool ReadLadder(const std::string& car, Ladder& out) {
    std::ifstream in(std::string(WP_BENCH_ASSETS) + "/scenes/Menu.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // throw.
    nlohmann::json menu = nlohmann::json::parse(in, nullptr, false);
    if (menu.is_discarded()) return false;
    std::vector<std::string> upgrades;
    std::map<std::string, game::VehicleInfo> amounts;
    bool found = false;
    for (auto& node : menu["nodes"])
        for (auto& c : node.value("components", nlohmann::json::array())) {
            if (c["type"] == "Garage")
                for (auto& item : c["_items"])
                    if (item["Name"] == car) out.Stock = ReadInfo(item["GarageData"]), found = true;
            if (c["type"] == "EngineTuning")
                for (auto& r : c["_itemReferences"]) amounts[r["Name"]] = ReadInfo(r["Stats"]);
            if (c["type"] == "AutoPark")
                for (auto& v : c["_vehicles"])
                    if (v["Name"] == car)
                        for (auto& list : v["Items"])
                            if (list["SaveManagerKey"] == "EngineTuning")
                                for (auto& item : list["Items"]) upgrades.push_back(item["Name"]);
        }
    // The sums wait until the whole scene is read, because the amounts and the car's upgrade list
    // sit in different components that may come in either order.
    out.Upgraded = out.Stock;
    for (const std::string& u : upgrades) {
        out.Upgraded.TopSpeed += amounts[u].TopSpeed;
        out.Upgraded.Power += amounts[u].Power;
        out.Upgraded.Control += amounts[u].Control;
        out.Nitro |= u == "nitro";
        out.Turbo |= u == "turbo";
    }
    out.Upgrades = static_cast<int>(upgrades.size());
    return found;
}

struct RunResult {
    // Stays -1 when the car never reaches 100 km/h; the table then shows a dash.
    float To100 = -1;  // s
    float Top = 0;     // km/h
};

// Builds a fresh engine and scene for one run, applies the stats, then holds full throttle for up
// to a minute of simulated time. A null ladder means the stock car. If the scene or the player's
// car doesn't come up, the result keeps its defaults of -1 and 0.
RunResult Drive(const std::string& car, const Ladder* upgraded, bool boost) {
    Log::SetEcho(false);
    Time::ResetForTests();
    RoutineScheduler::Clear();
    auto eng = std::make_unique<Engine>();
    AssetDatabase::SetRoot(WP_BENCH_ASSETS);
    game::SetupGame(WP_BENCH_ASSETS);
    game::GameServices::Get().CommandLineCar = car;
    auto scenes = std::make_unique<SceneManager>(eng.get(), -100);
    auto input = std::make_unique<InputModule>(false);
    auto world = std::make_unique<PhysicsWorld>();
    world->LoadLayerMatrixFile(std::string(WP_BENCH_ASSETS) + "/settings/physics.json");
    eng->AddModule(input.get(), -50);
    eng->AddModule(world.get(), 100);
    RunResult r;
    // Registered before the load so that it catches the new scene: it moves the respawn point to
    // the start of the straight and switches off whatever could block the run. The rfind test
    // matches a prefix, so "AICar2" is switched off too.
    auto loaded = eng->ActiveSceneChanged.AddListener([](const std::string&, Scene* s) {
        if (!s) return;
        if (auto* start = s->FindPath("RespawnPoints/Respawn1")) start->SetPosition({0, 0.3f, -90});
        for (auto* root : s->RootNodes())
            if (root->Name == "Props" || root->Name.rfind("AICar", 0) == 0 || root->Name == "OutOfBounds" ||
                root->Name == "BarrelWall" || root->Name == "WaterPool" || root->Name == "Shredder")
                root->SetActive(false);
    });
    if (!SceneManager::LoadScene("PrototypeScene")) return r;
    const float dt = 1.0f / 60;
    // The car is looked up only after this tick, which gives the requested scene a frame to become
    // active.
    eng->Tick(dt);
    auto* pc = game::PlayerController::Instance();
    game::CarController* c = pc ? pc->Car.Get() : nullptr;
    if (!c) return r;
    if (upgraded) {
        auto* transfer = SceneNode::Create("Transfer")->AddComponent<game::CarTransfer>();
        transfer->DefaultStats = upgraded->Stock;
        transfer->VehicleStats = upgraded->Upgraded;
        transfer->NitroBought = upgraded->Nitro;
        // Setting WP_NO_TURBO to anything, even an empty value, runs the upgraded car without its
        // turbo.
        transfer->TurboBought = upgraded->Turbo && !std::getenv("WP_NO_TURBO");
        transfer->SetStats(c->Node());
    } else {
        // The stock car as the garage sends it: its record's own factors through the same limits.
        Ladder l;
        // When the car has no garage record, it drives with the stats the scene gave it.
        if (ReadLadder(car, l)) {
            auto* transfer = SceneNode::Create("Transfer")->AddComponent<game::CarTransfer>();
            transfer->DefaultStats = transfer->VehicleStats = l.Stock;
            transfer->SetStats(c->Node());
        }
    }
    for (int i = 0; i < 60; ++i) eng->Tick(dt);  // settle on the wheels
    input->FeedAxisOverride("Vertical", 1);
    if (boost) input->FeedButton("Boost", true);
    float t = 0;
    // 3600 ticks of 1/60 s: one simulated minute, however long it takes in real time.
    for (int i = 0; i < 60 * 60; ++i) {
        eng->Tick(dt);
        t += dt;
        // The straight is the scene's 180 m of clear asphalt: near its end the car is carried
        // back to its start, moving as it was.
        Vec3 at = c->Node()->Position();
        // Only the position changes, so the speed is kept: a car at z = 86 goes on from z = -84.
        if (at.z > 85) c->Node()->SetPosition(at - Vec3(0, 0, 170));
        if (at.y < -2 || std::fabs(at.x) > 60) break;  // left the straight
        float kmh = c->CurrentSpeed * 3.6f;
        if (std::getenv("WP_BENCH_TRACE2") && i % 15 == 0 && t < 4)
            std::fprintf(stderr, "  t=%.2f %.0f km/h gear %d rpm %.0f tcs %.2f slip %.2f\n", t, kmh, c->CurrentGear, c->EngineRPM,
                         c->TCSMultiplayer, c->DriveWheels.empty() || !c->DriveWheels[0] ? 0.0f : c->DriveWheels[0]->ForwardSlipNormalized);
        if (std::getenv("WP_BENCH_TRACE") && i % 300 == 0)
            std::fprintf(stderr, "%s t=%.0f %.0f km/h gear %d rpm %.0f z %.0f\n", car.c_str(), t, kmh, c->CurrentGear, c->EngineRPM,
                         c->Node()->Position().z);
        // Records the first crossing only, to the nearest tick; a later dip below 100 and back
        // doesn't change it.
        if (r.To100 < 0 && kmh >= 100) r.To100 = t;
        r.Top = std::max(r.Top, kmh);
    }
    // Runs while the input, world and scene manager still exist; they are declared after the
    // engine and so are destroyed before it.
    eng->Shutdown();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> cars = {"Hatchback", "HatchbackRS", "Saloon", "Pickup", "Coupe", "Van", "OffRoader"};
    // Names on the command line replace the default list rather than add to it.
    if (argc > 1) cars.assign(argv + 1, argv + argc);
    std::printf("| car | upgrades | 0-100 km/h stock | top speed stock | 0-100 km/h upgraded | top speed upgraded |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const std::string& car : cars) {
        Ladder ladder;
        bool hasLadder = ReadLadder(car, ladder);
        RunResult stock = Drive(car, nullptr, false);
        RunResult up = hasLadder ? Drive(car, &ladder, false) : RunResult{};
        // Four characters of the six-decimal text, cut and not rounded: 7.283333 becomes "7.28 s"
        // and 12.516667 becomes "12.5 s".
        auto secs = [](float s) { return s < 0 ? std::string("-") : std::to_string(s).substr(0, 4) + " s"; };
        std::printf("| %s | %d | %s | %.0f km/h | %s | %.0f km/h |\n", car.c_str(), ladder.Upgrades, secs(stock.To100).c_str(),
                    stock.Top, secs(up.To100).c_str(), up.Top);
        // Flushed per row, so each car's result shows as soon as its runs end.
        std::fflush(stdout);
    }
    return 0;
}
