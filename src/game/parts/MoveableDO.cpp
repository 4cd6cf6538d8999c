/*
 * Records the node's local position at creation, lets MoveObject shift the node by offsets that
 * add up, and on restore puts it back.
 */
#include "game/parts/MoveableDO.h"

#include "engine/scene/SceneNode.h"

namespace game {

void MoveableDO::OnCreated() {
    DamageableObject::OnCreated();
    InitialPos = Node()->LocalPosition();
}

void MoveableDO::MoveObject(const engine::Vec3& offset) {
    Node()->SetLocalPosition(Node()->LocalPosition() + offset);
}

void MoveableDO::RestoreObject() {
    DamageableObject::RestoreObject();
    Node()->SetLocalPosition(InitialPos);
}

}  // namespace game
