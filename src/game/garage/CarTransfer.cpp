/*
 * Carries a car's look, tuning and driver from the menu into the scene that is driven. The Get
 * methods record the garage car, mostly under node paths, and SceneLoaded starts TryTransfer,
 * which finds or spawns the car of that name and applies the records a tick later through the Set
 * methods. GetRenders must have run first, because TryTransfer does nothing without CarName.
 * GetWheelsMaterials takes the wheel renderers' nodes off the car, so paths and scales have to be
 * read before it. Those nodes are kept across scenes until the Menu scene loads, when they are
 * destroyed.
 */
#include "game/garage/CarTransfer.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "game/driver/DriverIK.h"
#include "game/frame/Extensions.h"
#include "game/garage/CarCatalogue.h"
#include "game/garage/EngineTuning.h"
#include "game/garage/Garage.h"
#include "game/garage/Paint.h"
#include "game/garage/Vinyl.h"
#include "game/garage/WheelsColor.h"
#include "game/garage/SkinTransfer.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

namespace {
std::string StripInstance(std::string name) {
    const std::string suffix = " (Instance)";
    for (size_t p; (p = name.find(suffix)) != std::string::npos;) name.erase(p, suffix.size());
    return name;
}
// The renderers of a wheel's model (a model may be one mesh or several, tyre and rim).
std::vector<engine::MeshRenderer*> WheelModelRenderers(Wheel& w) {
    if (!w.WheelModel) return {};
    return w.WheelModel->GetComponentsInChildren<engine::MeshRenderer>(true);
}
// A stat range left unset by the designer is not applied: it would clamp the car to nothing.
bool HasRange(const MinMax& m) { return m.max > 0 && m.max >= m.min; }
}  // namespace

// Builds the key shared by both scenes: "/CarStand/Saloon/Body" in the garage becomes
// "/Saloon/Body", which is the path of the same part when the car is a root node. A null node
// gives an empty path.
std::string CarTransfer::GetNodePath(const engine::SceneNode* node) {
    if (!node) return {};
    std::string path;
    for (const engine::SceneNode* n = node; n; n = n->Parent()) path.insert(0, "/" + n->Name);
    const std::string stand = "/CarStand";
    for (size_t p; (p = path.find(stand)) != std::string::npos;) path.erase(p, stand.size());
    return path;
}

void CarTransfer::OnCreated() {
    if (s_instance && s_instance.Get() != this) {
        engine::SceneNode::Destroy(this);
        return;
    }
    s_instance.Reset(this);
}

void CarTransfer::OnStart() {
    // The records live in this component, so its node has to outlast the menu scene.
    if (auto* e = engine::Engine::Instance()) e->KeepAcrossScenes(Node());
}

void CarTransfer::OnEnabled() {
    // The listener holds a bare this, so OnDisabled has to disconnect it before the component goes
    // away.
    if (auto* e = engine::Engine::Instance())
        _sceneChanged = e->ActiveSceneChanged.AddListener([this](const std::string&, engine::Scene* s) { SceneLoaded(s); });
}

void CarTransfer::OnDisabled() { _sceneChanged.Disconnect(); }

// The carriers are kept across scenes and would otherwise outlive the drive. Their map entries
// remain, and SetWheelsMaterials passes over references that have become empty.
void CarTransfer::DropCarriers() {
    for (auto& [path, r] : WheelsRenders)
        if (r && r->Node()) engine::SceneNode::Destroy(r->Node());
}

void CarTransfer::SceneLoaded(engine::Scene* scene) {
    if (!scene) return;
    if (scene->Name == "Menu") {
        DropCarriers();
        return;
    }
    // The driver's end-of-frame step must run first: seating takes the driver it spawned.
    if (auto* skin = SkinTransfer::Instance()) {
        // A failure here is swallowed so that the car's own transfer below still runs.
        try {
            skin->TryTransfer(scene);
        } catch (...) {
        }
    }
    // Covers only finding and spawning the car; the delayed step in TryTransfer runs after this
    // block has ended and catches for itself.
    try {
        TryTransfer(scene);
    } catch (...) {
    }
}

void CarTransfer::GetRenders(engine::SceneNode* car) {
    if (!car) return;
    CarName = car->Name;
    VehicleRenders.clear();
    for (auto* r : car->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        std::map<int, std::string> slots;
        const auto& mats = r->SharedMaterials();
        // Records names by slot number, since SetRenders looks the materials up again by name. An
        // empty slot is left out and so stays as the driving scene has it: slots 0 and 2 filled
        // give the keys 0 and 2.
        for (size_t i = 0; i < mats.size(); ++i)
            if (mats[i]) slots[static_cast<int>(i)] = StripInstance(mats[i]->Name);
        if (!mats.empty()) VehicleRenders[GetNodePath(r->Node())] = slots;
    }
    for (auto* h : car->GetComponentsInChildren<engine::MeshHolder>(true)) {
        std::string path = GetNodePath(h->Node());
        if (!VehicleMeshes.count(path) && h->SharedMesh()) VehicleMeshes[path] = h->SharedMesh();
    }
    // Without the paint window (a test, a scene of its own) the finish stays as it was set.
    Paint* paint = Paint::Instance();
    if (paint) HasPaintFinish = true, BodyPaint = paint->CurrentMaterialType();
    if (WheelsColor* wheels = WheelsColor::Instance()) WheelPaint = wheels->CurrentMaterialType();
    PaintMaterials.clear();
    // Either window may be absent. The names gathered here tell SetRenders which materials take
    // the body finish, so glass or trim keeps its own.
    for (BodyPaintWindow* w : {static_cast<BodyPaintWindow*>(paint), static_cast<BodyPaintWindow*>(Vinyl::Instance())})
        if (w)
            for (const auto& r : w->ItemReferences())
                if (r.Material) PaintMaterials.push_back(r.Material->Name);
}

void CarTransfer::GetStats(engine::SceneNode*) {
    // The tuning window is asked rather than the car node. Without it the garage's figures serve
    // as both default and current, with nitro and turbo off.
    if (EngineTuning* tuning = EngineTuning::Instance()) {
        DefaultStats = tuning->GetCarDefaultStats();
        VehicleStats = tuning->GetCurrentStats();
        NitroBought = tuning->IsNitroBought();
        TurboBought = tuning->IsTurboBought();
        return;
    }
    Garage* garage = Garage::Instance();
    if (!garage) return;
    DefaultStats = garage->ShownStats();
    VehicleStats = DefaultStats;
    NitroBought = TurboBought = false;
}

void CarTransfer::GetWheelsScale(engine::SceneNode* car) {
    VehicleWheelsScales.clear();
    auto* controller = car ? car->GetComponent<VehicleController>() : nullptr;
    if (!controller) return;
    for (auto& w : controller->Wheels) {
        if (!w || !w->WheelModel) continue;
        std::string path = GetNodePath(w->WheelModel.Get());
        if (!VehicleWheelsScales.count(path)) VehicleWheelsScales[path] = w->WheelModel->LocalScale();
    }
}

void CarTransfer::GetWheelsMaterials(engine::SceneNode* car) {
    WheelsRenders.clear();
    auto* controller = car ? car->GetComponent<CarController>() : nullptr;
    if (!controller) return;
    auto* e = engine::Engine::Instance();
    for (auto& w : controller->Wheels) {
        if (!w) continue;
        for (auto* r : WheelModelRenderers(*w)) {
            engine::SceneNode* n = r->Node();
            // The path has to be taken before SetParent detaches the node; afterwards it would
            // hold just the node's own name and match no wheel in the driving scene.
            WheelsRenders[GetNodePath(n)].Reset(r);
            n->SetParent(nullptr, true);
            if (e) e->KeepAcrossScenes(n);
            // The carrier is moved out of sight a second later; the reference is checked then
            // because the node may have been destroyed meanwhile.
            engine::Ref<engine::SceneNode> carrier(n);
            Extensions::Timer(
                this,
                [carrier] {
                    if (carrier) carrier->SetPosition({0, -100, 0});
                },
                1.0f);
        }
    }
}

void CarTransfer::TryTransfer(engine::Scene* scene) {
    if (!scene || CarName.empty()) return;
    engine::SceneNode* car = nullptr;
    engine::SceneNode* stock = nullptr;  // the map's own copy of the first car, where the player starts
    // The first root of the car's name is used. The Hatchback root matters only when there is
    // none: it gives the place for a spawned copy.
    for (auto* root : scene->RootNodes()) {
        if (!car && root->Name == CarName) car = root;
        if (!stock && root->GetComponent<CarController>() && root->Name == "Hatchback") stock = root;
    }
    if (!car && stock) car = SpawnCopy(stock);
    if (!car) return;
    car->SetActive(true);
    engine::Ref<engine::SceneNode> ref(car);
    engine::Ref<CarTransfer> self(this);
    Extensions::NextTick(this, [self, ref] {
        if (!self || !ref) return;
        engine::SceneNode* c = ref.Get();
        // The steps share one block, so a throw in SetStats also skips the wheels and the seat,
        // while the effect and OnTransferred below still follow.
        try {
            self->SetRenders(c);
            self->SetStats(c);
            self->SetWheelsScale(c);
            self->SetWheelsMaterials(c);
            self->SetSitPoint(c);
        } catch (...) {
            // What was applied stays; the drive goes on with the scene's own set-up for the rest.
        }
        if (self->_respawnFX) {
            engine::SceneNode* fx = engine::Instantiate(*self->_respawnFX, c, c->Position(), engine::Quat(1, 0, 0, 0));
            if (fx)
                for (auto* p : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Stop();
        }
        self->OnTransferred.Invoke(c);
    });
}

engine::SceneNode* CarTransfer::SpawnCopy(engine::SceneNode* stock) {
    // A map laid out before this car existed has no copy of it: the car is made from its template
    // where the map's first car stands, so the chosen car drives in every map.
    std::string key = CarTemplate(CarName);
    if (key.empty()) return nullptr;
    auto tpl = engine::AssetDatabase::Load<engine::SceneNode>(key);
    if (!tpl) {
        engine::Log::Warning("CarTransfer: no template for \"" + CarName + "\": " + tpl.Error());
        return nullptr;
    }
    engine::SceneNode* copy = engine::Instantiate(*tpl.Value(), nullptr, stock->Position(), stock->Rotation());
    if (!copy) return nullptr;
    // The Set methods look parts up by paths that start with the car's name, so the copy must
    // carry it exactly and stand at the root.
    copy->Name = CarName;
    copy->SetActive(false);
    return copy;
}

void CarTransfer::SetRenders(engine::SceneNode* car) {
    if (!car) return;
    for (auto* r : car->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Wheel renderers are left to SetWheelsMaterials. The test is case-sensitive and looks at
        // the renderer's own node, not its parents.
        if (r->Node()->Name.find("wheel") != std::string::npos) continue;
        auto it = VehicleRenders.find(GetNodePath(r->Node()));
        if (it == VehicleRenders.end()) continue;
        std::vector<engine::MaterialPtr> mats = r->SharedMaterials();
        bool changed = false;
        for (const auto& [slot, name] : it->second) {
            const auto& wanted = name;  // clang 14 (the sanitizer build) cannot capture a structured binding
            // The material of that very name first: "Glass" must not become "GlassDark" because
            // the longer name comes first in the list.
            auto found = std::find_if(_resourcesMaterials.begin(), _resourcesMaterials.end(),
                                      [&](const engine::MaterialPtr& m) { return m && m->Name == wanted; });
            // Falls back to the first material whose name contains the wanted one, so "Red" can
            // find "RedPaint" when no "Red" is listed. With no match the slot keeps the scene's
            // material.
            if (found == _resourcesMaterials.end())
                found = std::find_if(_resourcesMaterials.begin(), _resourcesMaterials.end(), [&](const engine::MaterialPtr& m) {
                    return m && m->Name.find(wanted) != std::string::npos;
                });
            if (found == _resourcesMaterials.end()) continue;
            engine::MaterialPtr m = *found;
            // With no names recorded, every matched material counts as painted.
            bool painted = PaintMaterials.empty() ||
                           std::find(PaintMaterials.begin(), PaintMaterials.end(), m->Name) != PaintMaterials.end();
            if (HasPaintFinish && painted) {
                switch (BodyPaint) {
                    case MaterialType::metallic: m->SetFloat("_Metallic", 0.02f), m->SetFloat("_Glossiness", 1); break;
                    case MaterialType::matte: m->SetFloat("_Metallic", 0), m->SetFloat("_Glossiness", 0); break;
                    case MaterialType::metal: m->SetFloat("_Metallic", 1), m->SetFloat("_Glossiness", 1); break;
                }
            }
            if (slot < 0) continue;
            // Grows the list when the recorded slot lies past its end: one material and slot 2
            // give a size of 3, with slot 1 empty unless it was recorded too.
            if (static_cast<size_t>(slot) >= mats.size()) mats.resize(static_cast<size_t>(slot) + 1);
            mats[static_cast<size_t>(slot)] = m;
            changed = true;
        }
        if (changed) r->SetSharedMaterials(mats);
    }
    for (auto* h : car->GetComponentsInChildren<engine::MeshHolder>(true)) {
        auto it = VehicleMeshes.find(GetNodePath(h->Node()));
        if (it != VehicleMeshes.end() && it->second) h->SetSharedMesh(it->second);
    }
}

void CarTransfer::SetStats(engine::SceneNode* car) {
    auto* controller = car ? car->GetComponent<CarController>() : nullptr;
    if (!controller) return;
    const VehicleInfo& d = DefaultStats;
    const VehicleInfo& v = VehicleStats;
    // The current figure is a share of the maximum: with a range of 120 to 200, 0.8 gives 160, and
    // 0.5 gives 100, which is raised to 120. Power follows the same rule.
    if (HasRange(d.Stats.TopSpeed))
        controller->Engine.SpeedLimit =
            Extensions::Clamp(d.Stats.TopSpeed.max * v.TopSpeed, d.Stats.TopSpeed.min, d.Stats.TopSpeed.max);
    if (HasRange(d.Stats.Power))
        controller->Engine.MaxMotorTorque = Extensions::Clamp(d.Stats.Power.max * v.Power, d.Stats.Power.min, d.Stats.Power.max);
    controller->Engine.EnableBoost = NitroBought;
    controller->Engine.EnableTurbo = TurboBought;
    // Steering is counted up from the minimum instead: with a range of 30 to 45, 0.2 gives 30 + 6
    // = 36, and 1 gives 60, held at 45.
    if (HasRange(d.Stats.Control))
        controller->Steer.MaxSteerAngle = Extensions::Clamp(d.Stats.Control.min + d.Stats.Control.min * v.Control,
                                                            d.Stats.Control.min, d.Stats.Control.max);
    // Comes last so that the rebuild follows the new limit, torque, nitro and turbo settings.
    controller->RebuildEngine();
}

void CarTransfer::SetWheelsScale(engine::SceneNode* car) {
    auto* controller = car ? car->GetComponent<VehicleController>() : nullptr;
    if (!controller) return;
    for (auto& w : controller->Wheels) {
        if (!w || !w->WheelModel) continue;
        auto it = VehicleWheelsScales.find(GetNodePath(w->WheelModel.Get()));
        if (it != VehicleWheelsScales.end()) w->WheelModel->SetLocalScale(it->second);
    }
}

void CarTransfer::SetWheelsMaterials(engine::SceneNode* car) {
    auto* controller = car ? car->GetComponent<CarController>() : nullptr;
    if (!controller) return;
    for (auto& w : controller->Wheels) {
        if (!w) continue;
        for (auto* r : WheelModelRenderers(*w)) {
            // Looks up the carrier by the path recorded in the garage. A wheel without a live
            // carrier keeps the scene's look.
            auto it = WheelsRenders.find(GetNodePath(r->Node()));
            if (it == WheelsRenders.end() || !it->second) continue;
            engine::MeshRenderer* carrier = it->second.Get();
            r->SetSharedMaterials(carrier->SharedMaterials());
            auto* from = carrier->Node()->GetComponent<engine::MeshHolder>();
            auto* to = r->Node()->GetComponent<engine::MeshHolder>();
            if (from && to && from->SharedMesh()) to->SetSharedMesh(from->SharedMesh());
        }
    }
}

void CarTransfer::SetSitPoint(engine::SceneNode* car) {
    if (!Skin || !car) return;
    engine::SceneNode* mount = car->FindChild("Driver Mount Point");
    if (!mount) return;
    // Without a driver to seat, the scene's own driver stays rather than leaving the seat empty.
    if (!Skin->CurrentDriver) return;
    for (auto* child : mount->Children()) engine::SceneNode::Destroy(child);
    engine::SceneNode* driver = Skin->CurrentDriver.Get();
    // Keeps the local pose rather than the world one; the position and rotation set below then put
    // the driver exactly on the mount.
    driver->SetParent(mount, false);
    if (auto* anim = driver->GetComponentInChildren<engine::Animator>(true)) anim->SetBool("IsDriving", true);
    driver->SetLocalPosition({0, 0, 0});
    driver->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    if (auto* ik = car->GetComponentInChildren<DriverIK>(true)) ik->GetRig(driver);
}

}  // namespace game
