/*
 * Keeps one transfer object alive across scenes and spawns the driver from the stored Reference.
 * TryTransfer makes an active copy of the template and, a tick later, hands it to SetRenders,
 * which records it as current and clones a backup.
 */
#include "game/garage/SkinTransfer.h"

#include "engine/data/Instantiate.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/Extensions.h"

namespace game {

void SkinTransfer::OnCreated() {
    if (s_instance && s_instance.Get() != this) {
        // The boot scene's transfer survives; a second one (a scene opened on its own) steps aside.
        engine::SceneNode::Destroy(this);
        return;
    }
    s_instance.Reset(this);
}

void SkinTransfer::OnStart() {
    if (auto* e = engine::Engine::Instance()) e->KeepAcrossScenes(Node());
}

void SkinTransfer::SetRenders(engine::SceneNode* driver) {
    CurrentDriver.Reset(driver);
    // A null driver clears CurrentDriver but leaves the earlier BackupDriver in place.
    if (!driver) return;
    engine::SceneNode* backup = engine::Instantiate(*driver, nullptr, engine::Vec3(0, -100, 0), engine::Quat(1, 0, 0, 0));
    BackupDriver.Reset(backup);
}

void SkinTransfer::TryTransfer(engine::Scene*) {
    if (!Reference.DriverTemplate) return;
    engine::SceneNode* copy = engine::Instantiate(*Reference.DriverTemplate);
    if (!copy) return;
    copy->SetActive(true);
    engine::Ref<engine::SceneNode> ref(copy);
    engine::Ref<SkinTransfer> self(this);
    // By the next tick the copy or this script may be gone, hence both checks.
    Extensions::NextTick(this, [self, ref] {
        if (self && ref) self->SetRenders(ref.Get());
    });
}

}  // namespace game
