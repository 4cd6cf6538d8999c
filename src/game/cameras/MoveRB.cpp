/*
 * Shuttles a node or its rigid body between two points, one step per physics step. OnStart fixes
 * both ends in world space, so a parent that moves later does not shift the path. OnPhysicsStep
 * swaps the target on arrival, then moves.
 */
#include "game/cameras/MoveRB.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"

namespace game {

void MoveRB::OnStart() {
    if (engine::SceneNode* parent = Node()->Parent()) {
        const engine::Mat4 m = parent->LocalToWorld();
        GlobalStartPosition = engine::Vec3(m * engine::Vec4(StartPosition, 1));
        GlobalEndPosition = engine::Vec3(m * engine::Vec4(EndPosition, 1));
    } else {
        GlobalStartPosition = StartPosition;
        GlobalEndPosition = EndPosition;
    }
    if (!RB) RB.Reset(Node()->GetComponent<engine::RigidBody>());
    Node()->SetPosition(GlobalStartPosition);
    TargetPosition = GlobalEndPosition;
}

engine::Vec3 MoveRB::CurrentPosition() const { return RB ? RB->Position() : Node()->Position(); }

void MoveRB::OnPhysicsStep() {
    const engine::Vec3 pos = CurrentPosition();
    const engine::Vec3 d = pos - TargetPosition;
    // Squared distance: the platform turns round within 0.00001 m. MoveTowards stops at the target
    // without overshooting, so this is reached.
    if (glm::dot(d, d) < 1e-10f)
        TargetPosition = TargetPosition == GlobalStartPosition ? GlobalEndPosition : GlobalStartPosition;
    const engine::Vec3 next = engine::math::MoveTowards(pos, TargetPosition, Speed * engine::Time::FixedDeltaTime());
    if (RB && UseRBMovePosition) {
        RB->MovePosition(next);
    } else {
        Node()->SetPosition(next);
    }
}

}  // namespace game
