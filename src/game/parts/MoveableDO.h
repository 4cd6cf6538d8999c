#pragma once
#include "game/parts/DamageableObject.h"

namespace game {

/// A damageable part that dents push out of place and a restore puts back.
class MoveableDO : public DamageableObject {
public:
    engine::Vec3 InitialPos{0};  ///< local position when created, m

    void OnCreated() override;
    void RestoreObject() override;
    /// Adds offset (local space, m) to the node's local position.
    virtual void MoveObject(const engine::Vec3& offset);
};

}  // namespace game
