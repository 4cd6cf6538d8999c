// The engine upgrades bought in the garage reach the driving car: a fully upgraded off-roader is
// faster 8 s into a flat-out run than a stock one, and its nitro gives it a boost the stock car
// does not have.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/game/GameRun.h"

namespace {

// Four driven wheels: the extra torque reaches the road instead of spinning the tyres.
const char* const Car = "OffRoader";

struct Drive {
    std::string Car;
    float SpeedAfter6s = -1;  // m/s, 6 s after the throttle went down
    float SpeedAfter8s = -1;
    bool BoostEnabled = false;
    bool TurboEnabled = false;
    bool Boosted = false;  // the car was in boost at some step
    int Errors = -1;
    std::string Log;
};

class SpeedProbe : public engine::SceneScript {
public:
    Drive* Out = nullptr;
    float ThrottleAt = 0;  // s of game time in this scene
    void OnPhysicsStep() override {
        _t += 0.02f;
        auto* pc = game::PlayerController::Instance();
        game::CarController* car = pc ? pc->Car.Get() : nullptr;
        if (!car) return;
        Out->Car = car->Node()->Name;
        Out->BoostEnabled = car->Engine.EnableBoost;
        Out->TurboEnabled = car->Engine.EnableTurbo;
        Out->Boosted = Out->Boosted || car->InBoost;
        if (Out->SpeedAfter6s < 0 && _t >= ThrottleAt + 6) Out->SpeedAfter6s = car->CurrentSpeed;
        if (Out->SpeedAfter8s < 0 && _t >= ThrottleAt + 8) Out->SpeedAfter8s = car->CurrentSpeed;
    }

private:
    float _t = 0;
};

game::UniversalItem Owned(const std::string& name, bool selected) {
    game::UniversalItem i;
    i.Name = name;
    i.IsBought = true;
    i.IsSelected = selected;
    return i;
}

// Boot, free ride, the prototype map, ready with the stored off-roader; in the map the car starts
// 90 m back with the AI cars parked, then drives flat out (and holds the boost key when asked).
Drive DriveCar(bool upgraded, bool boost) {
    engine::AppOptions o;
    o.Seconds = 22;
    std::string track = R"({"events":[{"t":3.0,"click":"Free Ride Button"},{"t":3.8,"click":"PrototypeScene Button"},)"
                        R"({"t":4.6,"click":"Main Button"},{"t":9.0,"axis":"Vertical","value":1.0})";
    // The boost key goes down at speed, where the extra torque is not lost to wheelspin.
    if (boost) track += R"(,{"t":12.0,"key":"LeftAlt","down":true})";
    o.InputFile = testsupport::WriteTrack(track + "]}");
    Drive d;
    engine::Connection loaded;
    auto run = testsupport::PlayGame(o, [&](engine::App&) {
        game::UniversalTuningSaver::SaveItems({Owned("Hatchback", false), Owned(Car, true)}, "Garage", "");
        if (upgraded) {
            std::vector<game::UniversalItem> all;
            for (const char* u : {"intake", "exhaust", "suspension", "ecu", "turbo", "nitro"}) all.push_back(Owned(u, false));
            game::UniversalTuningSaver::SaveItems(all, "EngineTuning", Car);
        }
        loaded = engine::Engine::Instance()->ActiveSceneChanged.AddListener([&d](const std::string&, engine::Scene* s) {
            if (!s || s->Name != "PrototypeScene") return;
            // The map's copy of the car is the one the garage dresses: it starts back there too.
            if (auto* copy = s->FindRoot(Car)) copy->SetPosition({0, 0.3f, -90});
            for (const char* ai : {"AICar1", "AICar2"})
                if (auto* n = s->FindRoot(ai)) n->SetActive(false);
            auto* probe = engine::SceneNode::Create("SpeedProbe")->AddComponent<SpeedProbe>();
            probe->Out = &d;
            probe->ThrottleAt = 9.0f - static_cast<float>(engine::Time::RealtimeSinceStartup());
        });
    });
    loaded.Disconnect();
    d.Errors = run.Errors;
    d.Log = run.LogText;
    return d;
}

TEST(UpgradeScene, AFullyUpgradedCarIsFasterAndItsNitroBoosts) {
    Drive stock = DriveCar(false, false);
    Drive tuned = DriveCar(true, false);
    Drive boosted = DriveCar(true, true);
    Drive stockBoost = DriveCar(false, true);
    for (const Drive* d : {&stock, &tuned, &boosted, &stockBoost}) {
        EXPECT_EQ(d->Car, Car) << d->Log;
        EXPECT_GT(d->SpeedAfter6s, 5.0f) << d->Log;
        EXPECT_EQ(d->Errors, 0) << d->Log;
    }
    EXPECT_FALSE(stock.BoostEnabled);
    EXPECT_FALSE(stock.TurboEnabled);
    EXPECT_TRUE(tuned.BoostEnabled);
    EXPECT_TRUE(tuned.TurboEnabled);
    EXPECT_GT(tuned.SpeedAfter8s, stock.SpeedAfter8s * 1.05f);
    EXPECT_TRUE(boosted.Boosted);
    EXPECT_FALSE(stockBoost.Boosted);
    // 6 s in, after 3 s of throttle and the 2 s of nitro (by 8 s the boosted car is at the wall).
    EXPECT_GT(boosted.SpeedAfter6s, tuned.SpeedAfter6s + 1.0f);
    // The stock car's boost key does nothing: it has no nitro.
    EXPECT_NEAR(stockBoost.SpeedAfter6s, stock.SpeedAfter6s, 0.5f);
}

}  // namespace
