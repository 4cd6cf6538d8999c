/*
 * Gathers the menu's state into JSON. AddMenuReport takes the window names from Menu, the owned
 * cars from Garage and the chosen look from the tuning windows, then adds what the driven car
 * wears, which DrivenLook reads from the car's own nodes. Having "look" and "driven" side by side
 * shows whether a choice has reached the car.
 */
#include "game/menu/MenuReport.h"

#include <nlohmann/json.hpp>

#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "game/driver/SeatDriver.h"
#include "game/garage/Appearance.h"
#include "game/garage/Garage.h"
#include "game/garage/GlassTint.h"
#include "game/garage/Paint.h"
#include "game/garage/Skins.h"
#include "game/garage/Vinyl.h"
#include "game/garage/Wheels.h"
#include "game/garage/WheelsColor.h"
#include "game/menu/Menu.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

namespace {

// A missing window and a window without a selection both give an empty string, so the report keeps
// the key either way.
std::string Selected(UniversalTuning* window) {
    UniversalItem* item = window ? window->GetSelectedItem() : nullptr;
    return item ? item->Name : std::string();
}

// Only the first material slot counts. A null node is accepted, which DrivenLook needs for a car
// without a wheel model or a windscreen.
std::string SlotName(engine::SceneNode* node) {
    auto* r = node ? node->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!r || r->SharedMaterials().empty() || !r->SharedMaterials()[0]) return {};
    return appearance::StripInstance(r->SharedMaterials()[0]->Name);
}

// What the driven car wears, read off the car itself.
nlohmann::json DrivenLook(CarController& car) {
    nlohmann::json look;
    engine::SceneNode* node = car.Node();
    look["car"] = node->Name;
    look["paint"] = SlotName(node->FindChild("Body"));
    engine::SceneNode* rim = nullptr;
    // The first wheel that has a model stands for the whole set; the rest are not compared.
    for (auto& w : car.Wheels)
        if (w && w->WheelModel && !rim) rim = w->WheelModel.Get();
    auto* holder = rim ? rim->GetComponent<engine::MeshHolder>() : nullptr;
    look["rims"] = holder && holder->SharedMesh() ? holder->SharedMesh()->Name : std::string();
    look["rimColor"] = SlotName(rim);
    engine::SceneNode* body = node->FindChild("Body");
    look["tint"] = SlotName(body ? body->FindChild("Windscreen") : nullptr);
    std::string skin;
    // The driver is found by a search of the scene and not under the car's node; without one the
    // skin stays empty.
    if (auto* e = engine::Engine::Instance())
        if (auto* seat = e->FindObjectOfType<SeatDriver>())
            if (seat->Driver()) skin = seat->Driver()->Name;
    look["skin"] = skin;
    return look;
}

}  // namespace

void AddMenuReport(nlohmann::json& report) {
    if (Menu* menu = Menu::Instance())
        report["menu"] = {{"window", menu->CurrentWindowName()}, {"previous", menu->PreviousWindowName()}};
    if (Garage* garage = Garage::Instance()) {
        nlohmann::json owned = nlohmann::json::array();
        std::string selected;
        for (const auto& item : garage->Items()) {
            if (item.IsBought) owned.push_back(item.Name);
            // A car must be both bought and selected, and the first match wins, so a selected car
            // that is not owned leaves the name empty.
            if (item.IsBought && item.IsSelected && selected.empty()) selected = item.Name;
        }
        report["garage"]["car"] = selected;
        report["garage"]["owned"] = owned;
        // The chosen look of the car on show.
        nlohmann::json look;
        look["paint"] = Selected(Paint::Instance());
        look["vinyl"] = Selected(Vinyl::Instance());
        look["rims"] = Selected(Wheels::Instance());
        look["rimColor"] = Selected(WheelsColor::Instance());
        look["tint"] = Selected(GlassTint::Instance());
        const Skins::ItemReference* skin = Skins::Instance() ? Skins::Instance()->CurrentReference() : nullptr;
        look["skin"] = skin ? skin->Name : std::string();
        // The finish is a number and is left out when there is no Paint, unlike the names above,
        // which are then empty.
        if (Paint* paint = Paint::Instance()) look["finish"] = static_cast<int>(paint->CurrentMaterialType());
        report["garage"]["look"] = look;
    }
    PlayerController* pc = PlayerController::Instance();
    // This does not depend on Garage: indexing creates the "garage" object if the block above was
    // skipped.
    if (CarController* car = pc ? pc->Car.Get() : nullptr; car && car->Node()) report["garage"]["driven"] = DrivenLook(*car);
}

}  // namespace game
