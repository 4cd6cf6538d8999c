/*
 * Describes the two damage part types to the type registry, with the fields and operations it can
 * reach by name.
 */
#include "game/parts/DamageTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/parts/DamageableObject.h"
#include "game/parts/MoveableDO.h"

namespace game {

void RegisterDamageTypes() {
    // The quoted strings are the registered names, so renaming a C++ member does not change them.
    WP_REGISTER_COMPONENT(DamageableObject, "DamageableObject", [](engine::TypeBuilder<DamageableObject>& t) {
        t.Field("Health", &DamageableObject::Health);
        t.Field("MaxDamage", &DamageableObject::MaxDamage);
        t.Operation("Kill", &DamageableObject::Kill);
        t.Operation("RestoreObject", &DamageableObject::RestoreObject);
        t.Operation("SetDamage", &DamageableObject::SetDamage);
    });
    // Lists nothing of its own and only names DamageableObject as its base.
    WP_REGISTER_COMPONENT(MoveableDO, "MoveableDO", [](engine::TypeBuilder<MoveableDO>& t) { t.Base<DamageableObject>(); });
}

}  // namespace game
