/*
 * Returns a damaged car to its initial state, either in one call or blended over several frames.
 * RestoreCar stops the running routines and picks the path from SmoothMeshRestore. The smooth path
 * lifts the body through LiftAndLevel, restores the parts and then blends the vertices, while
 * ForceRestoreCar does its work at once. _restore and _restoreMadeKinematic tell a new call what
 * an interrupted smooth restore left behind.
 */
#include <utility>

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/damage/DetachableObject.h"
#include "game/parts/MoveableDO.h"
#include "game/damage/VehicleDamageController.h"

namespace game {

using engine::Vec3;

void VehicleDamageController::RestoreCar() {
    if (!_setUp) SetUp();
    // Read before the stop and the reset below, which would wipe out the sign that a running
    // restore had made the body kinematic.
    bool wasKinematicByUs = _restore.Running() && _restoreMadeKinematic;
    StopAllRoutines();
    _restoreMadeKinematic = false;
    if (SmoothMeshRestore) {
        _restore = StartRoutine(SmoothRestoreCar());
    } else {
        // A cancelled smooth restore would otherwise leave the body kinematic for good.
        if (wasKinematicByUs && RB) RB->SetIsKinematic(false);
        ForceRestoreCar();
    }
}

void VehicleDamageController::ForceRestoreCar() {
    if (!_setUp) SetUp();
    if (MoveCarWhileRestoring && RB && TR) {
        RB->MovePosition(RB->Position() + engine::math::Up);
        RB->MoveRotation(engine::math::YawOnly(TR->Rotation()));
    }
    for (auto& e : DamageableMeshes) {
        if (!e.Mesh) continue;
        RestoreInitialVerts(e);
        WriteMesh(e, true);
        UploadShape(e);
        e.Damaged = false;
    }
    for (auto& d : DetachableObjects)
        if (d) d->RestoreObject();
    for (auto& d : DamageableObjects) {
        d.Damage = 0;
        if (d.Object) d.Object->RestoreObject();
    }
    for (auto& m : MoveObjects)
        if (m) m->RestoreObject();
    if (RB) RB->SetMass(InitialMass);
}

engine::TimedRoutine VehicleDamageController::LiftAndLevel() {
    if (!RB || !TR) co_return;
    Vec3 start = RB->Position();
    Vec3 target = start + engine::math::Up;
    engine::Quat startRot = TR->Rotation();
    engine::Quat targetRot = engine::math::YawOnly(startRot);
    // With SmoothRestoreSpeed 1 and a physics step of 0.02 s, t grows by 0.04, so the lift takes
    // about 25 steps, half the time of the mesh blend.
    float t = 0;
    while (t < 1) {
        t += engine::Time::FixedDeltaTime() * SmoothRestoreSpeed * 2;
        float c = engine::math::Clamp01(t);
        // Tested again on each pass, because the body may go away while the routine is suspended.
        if (!RB) co_return;
        RB->MovePosition(start + (target - start) * c);
        RB->MoveRotation(engine::math::Nlerp(startRot, targetRot, c));
        co_await engine::NextPhysicsStep();
    }
}

engine::TimedRoutine VehicleDamageController::SmoothRestoreCar() {
    if (RB) {
        RB->SetMass(InitialMass);
        RB->SetVelocity(Vec3(0));
        RB->SetAngularVelocity(Vec3(0));
    }
    if (MoveCarWhileRestoring && RB) {
        RB->SetIsKinematic(true);
        _restoreMadeKinematic = true;
        co_await LiftAndLevel();
    }
    for (auto& d : DetachableObjects) {
        if (!d) continue;
        if (d->IsDetached) co_await engine::Seconds(0.1);
        if (d) d->RestoreObject();
    }
    for (auto& m : MoveObjects)
        if (m) m->RestoreObject();

    std::vector<std::vector<Vec3>> snapshot;
    snapshot.reserve(DamageableMeshes.size());
    // Entries without a mesh get an empty vector, so snapshot[i] keeps matching
    // DamageableMeshes[i].
    for (auto& e : DamageableMeshes) snapshot.push_back(e.Mesh ? e.Verts : std::vector<Vec3>{});

    float t = 0;
    do {
        t += engine::Time::DeltaTime() * SmoothRestoreSpeed;
        float b = SmoothRestoreCurve.Evaluate(t);
        for (size_t i = 0; i < DamageableMeshes.size(); ++i) {
            auto& e = DamageableMeshes[i];
            if (!e.Mesh) continue;
            const auto& from = snapshot[i];
            // Blends from the fixed snapshot and not from the previous frame's result, so the
            // curve alone sets the progress: from 2 towards 4 with b at 0.25 gives 2.5.
            for (size_t v = 0; v < e.Verts.size() && v < from.size(); ++v)
                e.Verts[v] = from[v] + b * (e.InitialVerts[v] - from[v]);
            e.MarkVertsChanged();
            // Normals and bounds wait for the end; the shape follows every frame.
            WriteMesh(e, false);
            UploadShape(e);
        }
        co_await engine::NextFrame();
    } while (t < 1);

    // The last t can pass 1 and the curve need not end at exactly 1, so the initial vertices are
    // put back here without blending.
    for (auto& e : DamageableMeshes) {
        if (!e.Mesh) continue;
        RestoreInitialVerts(e);
        WriteMesh(e, true);
        e.Damaged = false;
    }
    for (auto& d : DamageableObjects) {
        d.Damage = 0;
        if (d.Object) d.Object->RestoreObject();
    }
    if (RB) RB->SetIsKinematic(false);
    _restoreMadeKinematic = false;
}

}  // namespace game
