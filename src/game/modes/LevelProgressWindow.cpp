/*
 * Hides both reward panels at the start and looks up the canvas group and parent canvas that the
 * getters return.
 */
#include "game/modes/LevelProgressWindow.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Canvas.h"

namespace game {

void LevelProgressWindow::OnStart() {
    if (RewardFirst.Panel) RewardFirst.Panel->SetActive(false);
    if (RewardSecond.Panel) RewardSecond.Panel->SetActive(false);
    _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    _graphicRaycast.Reset(Node()->GetComponentInParent<engine::Canvas>());
}

}  // namespace game
