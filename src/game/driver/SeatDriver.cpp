#include "game/driver/SeatDriver.h"

#include <algorithm>

#include "content/driver/DriverCharacter.h"
#include "engine/anim/OrbitCamera.h"
#include "engine/anim/RagdollAnimator.h"
#include "engine/anim/Rig.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/core/Log.h"
#include "game/driver/FlyInput.h"
#include "game/garage/SkinTransfer.h"
#include "game/driver/RagdollDriver.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {

const char* const SeatName = "Driver Transform";
const char* const LaunchName = "Driver Ragdoll Transform";
const char* const FeetName = "Driver Feet";
const engine::Vec3 BackupPlace{0, -100, 0};

engine::SceneNode* EnsureChild(engine::SceneNode* parent, const char* name, const engine::Vec3& local) {
    if (engine::SceneNode* found = parent->FindChild(name)) return found;
    engine::SceneNode* n = engine::SceneNode::Create(name, parent);
    n->SetLocalPosition(local);
    n->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    return n;
}

}  // namespace

engine::SceneNode* SeatDriver::SpawnBackupDriver() {
    engine::SceneNode* d = content::DriverCharacter::Build(content::FindDriverSkin(Skin));
    d->SetPosition(BackupPlace);
    _driver.Reset(d);
    return d;
}

void SeatDriver::OnStart() {
    // The driver chosen in the garage, when it is one of the characters.
    if (auto* transfer = SkinTransfer::Instance()) {
        const std::string& chosen = transfer->Reference.Name;
        if (!chosen.empty() && content::FindDriverSkin(chosen).Name == chosen) Skin = chosen;
    }
}

void SeatDriver::OnFrame() {
    auto* player = PlayerController::Instance();
    CarController* car = player ? player->Car.Get() : nullptr;
    if (car && car != _car.Get()) Seat(car);
}

engine::SceneNode* SeatDriver::SeatNode(CarController* car) {
    EnsureChild(car->Node(), LaunchName, LaunchPosition);
    return EnsureChild(car->Node(), SeatName, SeatPosition);
}

void SeatDriver::Seat(CarController* car) {
    _car.Reset(car);
    engine::SceneNode* seat = SeatNode(car);
    // A car that came with its own driver keeps it.
    if (auto* present = car->Node()->GetComponentInChildren<engine::RagdollAnimator>(true)) {
        _driver.Reset(present->Node());
    } else {
        engine::SceneNode* d = content::DriverCharacter::Build(content::FindDriverSkin(Skin), seat);
        d->SetLocalPosition(engine::Vec3(0));
        d->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        _driver.Reset(d);
    }
    FitLegs(car->Node(), _driver.Get());
    LinkKickBar();
}

void SeatDriver::PlaceFresh(engine::SceneNode* carNode) {
    if (!carNode) return;
    auto* car = carNode->GetComponent<CarController>();
    if (!car) return;
    engine::SceneNode* fresh = _driver.Get();
    for (auto* old : carNode->GetComponentsInChildren<engine::RagdollAnimator>(true))
        if (old->Node() != fresh) engine::SceneNode::Destroy(old->Node());
    _car.Reset(car);
    if (!fresh) {
        engine::Log::Warning("SeatDriver: no fresh driver to seat after the respawn");
        return;
    }
    fresh->SetParent(SeatNode(car), false);
    fresh->SetLocalPosition(engine::Vec3(0));
    fresh->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    FitLegs(carNode, fresh);
    LinkKickBar();
}

void SeatDriver::FitLegs(engine::SceneNode* carNode, engine::SceneNode* driver) {
    if (!carNode || !driver) return;
    engine::Rig* rig = driver->GetComponentInChildren<engine::Rig>(true);
    if (!rig) return;
    // The character is built with his shins hanging straight down from the hips, half a metre:
    // in a car seat that puts his feet through the floor. Each leg reaches for the car's footwell
    // instead, knee up, sole flat with the toe a little raised.
    const engine::Vec3 feet = EnsureChild(carNode, FeetName, FeetPosition)->LocalPosition();
    const engine::Quat sole = carNode->Rotation() * engine::math::Euler(engine::Vec3(-10, 0, 0));
    for (engine::SceneNode* chain : rig->Node()->Children()) {
        if (chain->Name != "Left Leg" && chain->Name != "Right Leg") continue;
        auto* ik = chain->GetComponent<engine::TwoBoneIKConstraint>();
        if (!ik || !ik->Root || !ik->Target) continue;
        for (engine::SceneNode* bone : {ik->Root.Get(), ik->Mid.Get(), ik->Tip.Get()}) {
            auto same = [bone](const BonePose& p) { return p.Bone.Get() == bone; };
            if (bone && std::none_of(_unfitted.begin(), _unfitted.end(), same))
                _unfitted.push_back({engine::Ref<engine::SceneNode>(bone), bone->LocalRotation()});
        }
        const engine::Vec3 hip = carNode->InverseTransformPoint(ik->Root->Position());
        ik->Target->SetPositionAndRotation(carNode->TransformPoint({hip.x, feet.y, feet.z}), sole);
        ik->TargetRotationWeight = 1;
        if (ik->Hint)
            ik->Hint->SetPosition(carNode->TransformPoint({hip.x, std::max(hip.y, feet.y) + 0.5f, 0.5f * (hip.z + feet.z)}));
    }
    // Now, not at the end of the frame: the first picture already shows him seated.
    rig->Evaluate();
}

void SeatDriver::ReleaseLegs(engine::SceneNode* driver) {
    std::erase_if(_unfitted, [](const BonePose& p) { return !p.Bone; });
    for (auto it = _unfitted.begin(); it != _unfitted.end();) {
        bool below = false;
        for (engine::SceneNode* n = it->Bone.Get(); n && !below; n = n->Parent()) below = n == driver;
        if (!below) {
            ++it;
            continue;
        }
        // Bit for bit: the ragdoll was built from these very values.
        it->Bone->RestoreLocalPose(it->Bone->LocalPosition(), it->Local, it->Bone->LocalScale());
        it = _unfitted.erase(it);
    }
}

void SeatDriver::LinkKickBar() {
    if (auto* fly = FlyInput::Instance()) fly->DriverObject = _driver;
    // The flight camera turns on at the kick, a step before the thrown body is its target; until
    // then it frames the seated driver.
    if (auto* driver = RagdollDriver::Instance())
        if (driver->OrbitCamera) driver->OrbitCamera->Target = _driver;
}

}  // namespace game
