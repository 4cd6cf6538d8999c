#include "game/garage/AutoPark.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/Extensions.h"
#include "game/garage/Garage.h"
#include "game/garage/GarageCamera.h"
#include "game/menu/Menu.h"

namespace game {

AutoPark::VehicleInfo AutoPark::GetInfo() const {
    for (const auto& v : _vehicles)
        if (v.Name == _displayedVehicle) return v;
    return {};
}

AutoPark::VehicleInfo AutoPark::GetFirstVehicle() const { return _vehicles.empty() ? VehicleInfo{} : _vehicles.front(); }

void AutoPark::Init() {
    _menu.Reset(Menu::Instance());
    _garageCamera.Reset(GarageCamera::Instance());
    for (auto it = _vehicles.rbegin(); it != _vehicles.rend(); ++it) {
        if (!it->Object) continue;
        engine::SceneNode* n = it->Object.Get();
        engine::Vec3 p = n->Position();
        n->SetPosition({p.x, StandHeight, p.z});
        it->DefaultPosition = n->Position();
        it->DefaultRotation = n->EulerAngles();
    }
}

void AutoPark::AssignMenuVehicles(AutoParkMenuRef& parkRef) {
    Garage* garage = Garage::Instance();
    std::vector<UniversalItem> cars = garage ? garage->Items() : std::vector<UniversalItem>{};
    // A car of the car list that the park does not list yet gets a record of its own (without
    // catalogues of its own), so adding a car to the game is adding it to the list and the stand.
    for (const auto& c : cars)
        if (std::none_of(_vehicles.begin(), _vehicles.end(), [&](const VehicleInfo& v) { return v.Name == c.Name; })) {
            VehicleInfo v;
            v.Name = c.Name;
            _vehicles.push_back(std::move(v));
        }
    engine::Engine* e = engine::Engine::Instance();
    CarStand* stand = e ? e->FindObjectOfType<CarStand>(true) : nullptr;
    for (auto& v : _vehicles) {
        for (const auto& r : parkRef.Refs)
            if (r.Name == v.Name) {
                v.Object = r.SceneObject;
                break;
            }
        // Without a reference, the stand's child of that name is the car.
        if (!v.Object && stand)
            if (engine::SceneNode* n = stand->Node()->FindChild(v.Name)) v.Object.Reset(n);
        for (const auto& c : cars)
            if (c.Name == v.Name) {
                v.Icon = c.Icon;
                break;
            }
    }
}

void AutoPark::HideAllVehicles() {
    for (auto& v : _vehicles)
        if (v.Object) v.Object->SetActive(false);
}

void AutoPark::ShowVehicle(const std::string& name) {
    if (!_displayedVehicle.empty() && _displayedVehicle == name) return;
    HideAllVehicles();
    VehicleInfo* found = nullptr;
    for (auto& v : _vehicles)
        if (v.Name == name) {
            found = &v;
            break;
        }
    if (!found || !found->Object) {
        engine::Log::Error("Failed to find any vehicle (or vehicle object is null) with this name: " + name);
        return;
    }
    engine::SceneNode* n = found->Object.Get();
    n->SetPosition(found->DefaultPosition + engine::Vec3(0, _spawnHeightOffset, 0));
    n->SetEulerAngles(found->DefaultRotation);
    n->SetActive(true);
    // The car drops onto its wheels from the raised pose once they are back on.
    std::vector<engine::Ref<engine::PhysicsWheel>> wheels;
    for (auto* w : n->GetComponentsInChildren<engine::PhysicsWheel>(true)) {
        w->SetEnabled(false);
        wheels.emplace_back(w);
    }
    Extensions::NextTick(this, [wheels] {
        for (auto& w : wheels)
            if (w) w->SetEnabled(true);
    });
    _displayedVehicle = name;
    if (auto* cam = GarageCamera::Instance()) cam->target.Reset(n);
}

engine::SceneNode* AutoPark::GetCurrentVehicle() {
    for (auto& v : _vehicles)
        if (v.Object && v.Object->ActiveInHierarchy()) {
            _displayedVehicle = v.Name;
            return v.Object.Get();
        }
    return nullptr;
}

void AutoParkMenuRef::OnStart() {
    AutoPark* park = AutoPark::Instance();
    if (!park) return;
    park->ClearDisplayedVehicle();
    AssignReference(*park);
    park->Init();
}

void CarStand::OnCreated() { _originalRotation = Node()->EulerAngles(); }

void CarStand::Spin(float degrees) { Node()->Rotate(engine::math::Up, degrees, engine::Space::World); }

void CarStand::EaseBack(float t) {
    engine::Vec3 e = Node()->EulerAngles();
    for (int i = 0; i < 3; ++i) {
        // The shorter way round, so a stand spun past 180 degrees does not unwind a full turn.
        float d = std::remainder(_originalRotation[i] - e[i], 360.0f);
        e[i] += d * t;
    }
    Node()->SetEulerAngles(e);
}

void CarStand::OnAfterFrame() {
    // The cars turn with the stand only: their heading on it is held at zero, while the tilt the
    // suspension gives them stays (zeroing that too each frame makes a car creep across the floor).
    for (auto* child : Node()->Children()) {
        engine::Vec3 e = child->LocalEulerAngles();
        if (std::fabs(e.y) > 1e-3f) child->SetLocalEulerAngles({e.x, 0, e.z});
    }
}

}  // namespace game
