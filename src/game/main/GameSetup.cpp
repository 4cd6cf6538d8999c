/*
 * Connects the game to the engine's app. At startup it registers types and meshes and then applies
 * the command-line options; at report time it fills the JSON report and the state hash. Setup has
 * to run before the options, because it resets state that the options then set. The report and
 * hash code gathers live state from the running scenes, the player, the economy and the report
 * helpers, and leaves out what does not exist, such as a missing car or quest pack.
 */
#include "game/main/GameSetup.h"
#include "game/replay/ReplayReport.h"
#include "game/replay/ReplayTypes.h"

#include <nlohmann/json.hpp>

#include "content/audio/AudioClipAssets.h"
#include "content/driver/DriverCharacter.h"
#include "content/driver/DriverMannequin.h"
#include "engine/app/DevOverlay.h"
#include "engine/app/StateHash.h"
#include "engine/core/Format.h"
#include "content/meshes/ChallengeMeshes.h"
#include "content/maps/MapMeshes.h"
#include "content/meshes/ContentMeshes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "content/props/PropMeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/ai/AITypes.h"
#include "game/cameras/CameraTypes.h"
#include "game/cameras/PreviewCamera.h"
#include "game/damage/CrashTypes.h"
#include "game/damage/DamageReport.h"
#include "game/parts/DamageTypes.h"
#include "game/parts/DamageableObject.h"
#include "game/hazards/HazardTypes.h"
#include "game/hazards/VehicleHealth.h"
#include "game/main/GameServices.h"
#include "game/modes/ModesTypes.h"
#include "game/modes/ModesReport.h"
#include "game/driver/DriverReport.h"
#include "game/garage/CarCatalogue.h"
#include "game/driver/DriverTypes.h"
#include "engine/app/AppOptions.h"
#include "game/economy/EconomyReport.h"
#include "game/economy/Economics.h"
#include "game/economy/QuestSystem.h"
#include "game/economy/EconomyTypes.h"
#include "game/effects/EffectsReport.h"
#include "game/economy/Promocode.h"
#include "game/effects/EffectsTypes.h"
#include "game/frame/FrameTypes.h"
#include "game/modes/ChallengeReport.h"
#include "game/modes/ChallengeTypes.h"
#include "game/garage/GarageTypes.h"
#include "game/garage/SavedLook.h"
#include "game/menu/MenuReport.h"
#include "game/menu/MenuTypes.h"
#include "game/player/PlayerController.h"
#include "game/frame/Settings.h"
#include "game/hud/HudReport.h"
#include "game/hud/HudTypes.h"
#include "game/hud/MobileUI.h"
#include "game/menu/AdManager.h"
#include "game/menu/Settings.h"
#include "game/menu/ShopTypes.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleTypes.h"
#include "game/vehicle/Wheel.h"

namespace game {

namespace {
// The developer overlay's lines about the player's car.
std::vector<std::string> CarLines() {
    std::vector<std::string> lines;
    PlayerController* pc = PlayerController::Instance();
    CarController* car = pc ? pc->Car.Get() : nullptr;
    // The overlay gets an empty list when there is no player or no car, so the lines below can use
    // the car without further checks.
    if (!car) return lines;
    // The factor 3.6 turns metres per second into km/h: a CurrentSpeed of 10 is printed as 36.
    lines.push_back(engine::Format("speed {0} km/h  rpm {1}  gear {2}", engine::math::RoundToInt(car->CurrentSpeed * 3.6f),
                                   engine::math::RoundToInt(car->EngineRPM), car->CurrentGear));
    // Empty wheel slots are skipped, so the number of lines follows the wheels that exist. A wheel
    // off the ground keeps its slip values and gets the "(air)" mark.
    for (auto& w : car->Wheels)
        if (w)
            lines.push_back(engine::Format("{0}: slip fwd {1} side {2}{3}", w->Node()->Name, w->ForwardSlipNormalized,
                                           w->SidewaysSlipNormalized, w->IsGrounded() ? "" : "  (air)"));
    return lines;
}
}  // namespace

void SetupGame(const std::string& assetsDir) {
    // Clears the entries first, so a service or challenge left by an earlier run in the same
    // process does not reach this one.
    GameServices::Reset();
    SavedLook::ResetReport();
    B::SetResourceFolder(assetsDir + "/settings");
    engine::DevOverlay::GameLines = CarLines;
    engine::RegisterEngineTypes();
    engine::RegisterUiTypes();
    RegisterFrameTypes();
    RegisterDamageTypes();
    RegisterCrashTypes();
    RegisterCameraTypes();
    RegisterHazardTypes();
    RegisterDriverTypes();
    RegisterVehicleTypes();
    RegisterAITypes();
    RegisterEffectsTypes();
    RegisterHudTypes();
    RegisterReplayTypes();
    // Every run starts without touch, also when runs share a process (tests); --touch comes below.
    MobileUI::SetTouchInUse(false);
    RegisterEconomyTypes();
    RegisterChallengeTypes();
    RegisterGarageTypes();
    RegisterMenuTypes();
    RegisterShopTypes();
    RegisterModesTypes();
    content::RegisterAudioClips();
    content::RegisterMeshes();
    content::RegisterChallengeMeshes();
    content::PropMeshLibrary::Register();
    content::RegisterMapMeshes();
    content::DriverCharacter::RegisterMeshes();
    content::DriverMannequin::RegisterType();
}


// Sets the same settings folder as SetupGame before the lookup, so the check does not rely on
// SetupGame having done it. The returned text comes from UnknownCarError.
std::string CheckCarName(const std::string& assetsDir, const std::string& car) {
    B::SetResourceFolder(assetsDir + "/settings");
    return UnknownCarError(car);
}

namespace {
// Balances and quest progress; scores join here when stunt scoring lands. The calendar (quest day,
// reward day) is left out: it follows the machine's clock, not the run.
void HashProgress(engine::StateHash& hash) {
    // The order of the values is fixed: both balances, then progress and the collected flag of
    // each quest in pack order. Without a quest system or a current pack, only the balances are
    // added.
    hash.Add(Economics::DollarsStatic());
    hash.Add(Economics::RPStatic());
    QuestSystem* qs = QuestSystem::Instance();
    if (QuestPack* pack = qs ? qs->CurrentPack() : nullptr)
        for (const Quest& q : pack->Quests) {
            hash.Add(q.Mission.CurrentProgress);
            hash.Add(q.IsCollected);
        }
}

void AddAIReport(nlohmann::json& report) {
    nlohmann::json ai = AIReport();
    // An empty result adds no key at all, so a reader of the report has to treat "ai" as optional.
    if (!ai.empty()) report["ai"] = std::move(ai);
}
}  // namespace

void AddGameStateHash(engine::StateHash& hash) {
    // Car health and every damageable part's health, in scene order.
    // A run stopped before the engine existed (a bad option) still writes its report.
    std::vector<engine::SceneNode*> stack;
    engine::Engine* engine = engine::Engine::Instance();
    // Without an engine the loop runs over an empty list, and only the progress values after it
    // reach the hash.
    for (engine::Scene* scene : engine ? engine->LiveScenes() : std::vector<engine::Scene*>{}) {
        auto roots = scene->RootNodes();
        // The stack gives back the last entry first, so the roots go on in reverse: roots A, B are
        // stored as B, A, and A is taken off first. The loop below empties the stack before the
        // next scene refills it.
        stack.assign(roots.rbegin(), roots.rend());
        while (!stack.empty()) {
            engine::SceneNode* n = stack.back();
            stack.pop_back();
            // Within one node, vehicle health goes in before part health. Keep that order, and the
            // order of the walk, if hashes of different runs are to be compared.
            for (auto* h : n->GetComponents<VehicleHealth>()) hash.Add(h->health());
            for (auto* d : n->GetComponents<DamageableObject>()) hash.Add(d->Health);
            auto children = n->Children();
            // Reversed for the same reason as the roots. The result is a depth-first walk: if A
            // has children C and D, the order is A, C, everything under C, then D, and only then
            // root B.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    HashProgress(hash);
}

void ApplyGameOptions(const engine::AppOptions& options) {
    Promocode::DeveloperCodesFile = options.DevCodesFile;
    MobileUI::SetTouchInUse(options.Touch);
    GameServices::Get().CommandLineCar = options.Car;
    Settings::ApplyStored();
    PreviewCamera::SkipIntro = options.SkipIntro;
}

void AddGameReport(nlohmann::json& report) {
    AddMenuReport(report);
    // AudioReport returns a value that is stored under its key here, while the Add functions
    // around it receive the whole report and write their own part.
    report["audio"] = AudioReport();
    AddHudReport(report);
    AddReplayReport(report);
    AddEconomyReport(report);
    AddAIReport(report);
    report["garage"]["cars"] = CarNames();
    AddAdsReport(report);
    AddSettingsReport(report);
    AddChallengeReport(report);
    AddModesReport(report);
    // Fetched once and used twice: for the "driver" section here, and for the player's health
    // further down, which has its own hasHealth flag.
    DriverReportData driver = DriverReport();
    if (driver.hasDriver)
        report["driver"] = {{"kicked", driver.kicked},
                            {"landed", driver.landed},
                            {"position", nlohmann::json::array({driver.position.x, driver.position.y, driver.position.z})},
                            {"bodySpeed", driver.bodySpeed}};
    PlayerController* pc = PlayerController::Instance();
    CarController* car = pc ? pc->Car.Get() : nullptr;
    // Without a car the report has no "player" key. A section that must appear in every report
    // belongs above this return.
    if (!car || !car->Node()) return;
    nlohmann::json p;
    p["car"] = car->Node()->Name;
    // The paint name needs a child called "Body" with a renderer and a shared material; if one of
    // them is missing, the key is left out.
    if (auto* body = car->Node()->FindChild("Body"))
        if (auto* r = body->GetComponent<engine::MeshRenderer>(); r && r->SharedMaterial()) p["paint"] = r->SharedMaterial()->Name;
    // This is the raw value, without the overlay's conversion: a car shown there at 36 km/h is
    // reported here as 10.
    p["speed"] = car->CurrentSpeed;
    auto pos = car->Node()->Position();
    p["position"] = nlohmann::json::array({pos.x, pos.y, pos.z});
    p["gear"] = car->CurrentGear;
    p["engineRpm"] = car->EngineRPM;
    DamageReportData d = DamageReport(*car->Node());
    p["damage"] = {{"maxDent", d.maxDent},           {"loosePanels", d.loosePanels},
                   {"detachedPanels", d.detachedPanels}, {"brokenGlass", d.brokenGlass},
                   {"brokenLamps", d.brokenLamps},   {"deadWheels", d.deadWheels}};
    if (driver.hasHealth) p["health"] = driver.health;
    // The look is added only when it has content, and it is moved because the local copy is not
    // needed afterwards.
    if (nlohmann::json look = SavedLook::Report(); !look.empty()) p["savedLook"] = std::move(look);
    // Stored last, once the optional keys are in, because this assignment copies the object as it
    // stands.
    report["player"] = p;
}

}  // namespace game
