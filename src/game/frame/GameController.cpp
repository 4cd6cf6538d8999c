/*
 * Settles which car the player drives when a scene starts and binds the player object to it.
 * OnStart gathers the cars and vehicles, takes PlayerCar1 from the command line, from the cars
 * present or from a spawned template, and finishes in RefreshSelectedCars. SetNextCar later steps
 * PlayerCar1 through the same AllCars list and binds by the same path. Restarting the scene and
 * changing the time scale work apart from this selection.
 */
#include "game/frame/GameController.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/ai/BaseAIControl.h"
#include "game/frame/Extensions.h"
#include "game/player/PlayerController.h"
#include "game/frame/Settings.h"
#include "game/effects/VehicleSFX.h"
#include "game/garage/CarCatalogue.h"
#include "game/garage/CarTransfer.h"
#include "game/garage/SavedLook.h"
#include "game/main/GameServices.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleController.h"

namespace game {

void GameController::OnStart() {
    if (TimeScaleText && TimeScaleText->Node()) TimeScaleText->Node()->SetActive(false);
    engine::Engine* e = engine::Engine::Instance();
    if (StartPositions.empty() && e)
        for (auto* n : e->FindNodesWithTag("Respawn")) StartPositions.emplace_back(n);

    // AllCars may arrive with entries already set, so it is pruned and not cleared like
    // AllVehicles. Empty entries must go first, because front() below would otherwise pick one as
    // the player's car.
    std::erase_if(AllCars, [](const engine::Ref<CarController>& c) { return !c; });
    AllVehicles.clear();
    if (e) {
        for (auto* v : e->FindObjectsOfType<VehicleController>()) AllVehicles.emplace_back(v);
        for (auto* c : e->FindObjectsOfType<CarController>())
            // AI traffic is never the player's car: a map with AI cars still spawns the player his own.
            if (!c->Node()->GetComponent<BaseAIControl>() && std::none_of(AllCars.begin(), AllCars.end(), [&](auto& r) { return r.Get() == c; }))
                AllCars.emplace_back(c);
    }

    // A car named on the command line is driven whatever the scene holds.
    const std::string& forced = GameServices::Get().CommandLineCar;
    std::vector<std::string> candidates = B::GameSettings().AvailableVehicles;
    // A forced car replaces the whole candidate list, so when its template fails to load no other
    // car is spawned in its place. Cars already in the scene are matched by exact node name, and
    // the last match wins.
    if (!forced.empty()) {
        PlayerCar1.Reset();
        candidates = {CarTemplate(forced)};
        for (auto& c : AllCars)
            if (c && c->Node()->Name == forced) PlayerCar1 = c;
    } else if (!PlayerCar1 && !AllCars.empty()) {
        // Reached only when PlayerCar1 was not set beforehand; a car chosen earlier is kept.
        PlayerCar1 = AllCars.front();
    }
    if (!PlayerCar1) {
        // Tries the candidates in order and stops at the first one that gives a node. With three
        // keys of which the first cannot be loaded, the second is spawned and the third is never
        // looked at.
        for (const auto& key : candidates) {
            auto tpl = engine::AssetDatabase::Load<engine::SceneNode>(key);
            if (!tpl) {
                engine::Log::Error("Vehicle template \"" + key + "\" cannot be loaded: " + tpl.Error());
                continue;
            }
            if (!tpl.Value()->GetComponentInChildren<CarController>(true)) continue;
            engine::SceneNode* node = nullptr;
            if (!StartPositions.empty() && StartPositions.front())
                node = engine::Instantiate(*tpl.Value(), nullptr, StartPositions.front()->Position(),
                                           StartPositions.front()->Rotation());
            else
                node = engine::Instantiate(*tpl.Value());
            if (!node) continue;
            if (auto* car = node->GetComponent<CarController>()) {
                // Both lists were filled before this car existed, so it is added by hand;
                // SetNextCar looks up the current car in AllCars.
                AllVehicles.emplace_back(car);
                AllCars.emplace_back(car);
                PlayerCar1.Reset(car);
            }
            break;
        }
    }
    // A car chosen on the command line has not been through the garage: it wears the look the
    // save holds for it, unless the garage's transfer is dressing this very car.
    if (!forced.empty() && PlayerCar1) {
        CarTransfer* transfer = CarTransfer::Instance();
        if (!transfer || transfer->CarName != forced) SavedLook::Load(forced).ApplyTo(PlayerCar1->Node());
    }
    // Runs last, when the choice is final. It also runs when no car was found, and then passes
    // null on.
    RefreshSelectedCars();
    // The desktop screen saver is the window's business; nothing to keep awake headless.
}

void GameController::RefreshSelectedCars() { Player1.Reset(RefreshSelectedCar(Player1.Get(), PlayerCar1.Get())); }

InitializePlayer* GameController::RefreshSelectedCar(InitializePlayer* player, CarController* car) {
    if (!player) player = PlayerController::GetOrCreatePlayerController();
    if (!player) return nullptr;
    // Initialize is virtual and may run other code, so the player is held through a Ref and tested
    // again afterwards; the return value comes from that Ref and not from the raw pointer.
    engine::Ref<InitializePlayer> keep(player);
    if (player->Initialize(car) && keep) {
        std::string name = car->Node()->Name;
        player->Node()->Name = engine::Format("PlayerController_{0}", name);
        engine::Log::Info(engine::Format("Player for {0} is initialized", name));
    }
    return keep.Get();
}

void GameController::SetNextCar() {
    // Has to happen before PlayerCar1 changes, since this is the last point where the car being
    // left can be reached through it.
    if (PlayerCar1)
        if (auto* sfx = PlayerCar1->Node()->GetComponent<VehicleSFX>()) sfx->RemoveStudioListiner();
    if (AllCars.empty()) return;
    int index = 1;
    if (PlayerCar1) {
        auto it = std::find_if(AllCars.begin(), AllCars.end(), [&](auto& r) { return r.Get() == PlayerCar1.Get(); });
        // The position after the current car may lie one past the end. With three cars, position 1
        // gives 2, while position 2 gives 3, which Repeat must bring back into the inclusive range
        // 0 to 2.
        index = static_cast<int>(it - AllCars.begin()) + 1;
    }
    index = Extensions::Repeat(index, 0, static_cast<int>(AllCars.size()) - 1);
    PlayerCar1 = AllCars[static_cast<size_t>(index)];
    RefreshSelectedCars();
}

void GameController::RestartScene() {
    engine::Scene* s = engine::Engine::Instance() ? engine::Engine::Instance()->ActiveScene() : nullptr;
    if (!s) return;
    // A negative build index cannot be used to load, so such a scene is reloaded by its name.
    if (s->BuildIndex >= 0) engine::SceneManager::LoadScene(s->BuildIndex);
    else engine::SceneManager::LoadScene(s->Name);
}

void GameController::ChangeTimeScale(float delta) {
    // Keeps the scale within 0.1 and 2: from 1.9 a delta of 0.3 gives 2, not 2.2. The lower bound
    // also means that a call while time stands at 0 sets it running again, at 0.1 or more.
    float scale = engine::math::Clamp(engine::Time::TimeScale() + delta, 0.1f, 2.0f);
    engine::Time::SetTimeScale(scale);
    if (!TimeScaleText) return;
    bool show = std::fabs(scale - 1.0f) > 1e-4f;  // steps of 0.1 do not land exactly on 1
    if (TimeScaleText->Node()) TimeScaleText->Node()->SetActive(show);
    TimeScaleText->Content = engine::Format("Time scale: {0}", scale);
}

}  // namespace game
