/*
 * Swaps two camera nodes as player colliders enter and leave a trigger. The trigger events keep a
 * count of colliders inside, and its steps between 0 and 1 call Show, which turns one node on and
 * the other off.
 */
#include "game/cameras/ShredderCamera.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "game/cameras/CameraController.h"
#include "game/frame/Extensions.h"

namespace game {

bool ShredderCamera::IsPlayer(const engine::Collider& other) {
    engine::SceneNode* node = other.Node();
    return node && node->Root()->Tag == "Player";
}

void ShredderCamera::OnStart() {
    if (Camera) Camera->SetActive(false);
    Extensions::Timer(this, [this] { TakeDrivingCamera(); }, 0.5f);
}

void ShredderCamera::TakeDrivingCamera() {
    CameraController* cc = CameraController::Instance();
    if (cc && cc->MainCamera) _drivingCamera.Reset(cc->MainCamera->Node());
}

void ShredderCamera::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (_inside++ == 0) Show(true);
}

void ShredderCamera::OnTriggerExit(engine::Collider& other) {
    // The zero check drops exits that arrive after CustomDisable has cleared the count, which
    // would otherwise go negative.
    if (!IsPlayer(other) || _inside == 0) return;
    if (--_inside == 0) Show(false);
}

void ShredderCamera::CustomDisable() {
    _inside = 0;
    Show(false);
}

void ShredderCamera::Show(bool shredderView) {
    // Retries the lookup for a trigger hit before the 0.5 s timer has run; once found, the node is
    // kept.
    if (!_drivingCamera) TakeDrivingCamera();
    if (_drivingCamera) _drivingCamera->SetActive(!shredderView);
    if (Camera) Camera->SetActive(shredderView);
}

}  // namespace game
