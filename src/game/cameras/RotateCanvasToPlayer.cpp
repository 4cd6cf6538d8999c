/*
 * Turns its node each frame toward the first camera in the list that exists and is active. The
 * driving camera is appended once the start timer fires.
 */
#include "game/cameras/RotateCanvasToPlayer.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "game/cameras/CameraController.h"
#include "game/frame/Extensions.h"

namespace game {

void RotateCanvasToPlayer::OnStart() {
    Extensions::Timer(
        this,
        [this] {
            if (CameraController* cc = CameraController::Instance(); cc && cc->MainCamera) Cameras.push_back(cc->MainCamera);
        },
        0.5f);
}

void RotateCanvasToPlayer::OnFrame() {
    for (const auto& cam : Cameras) {
        // Skipped entries stay listed, so a camera that is switched on again regains its place.
        if (!cam || !cam->IsActiveAndEnabled()) continue;
        Node()->LookAt(cam->Node()->Position());
        return;
    }
}

}  // namespace game
