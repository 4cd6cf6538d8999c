/*
 * Once at the start, sets the animator flag for the keeper's side; without an animator it does
 * nothing.
 */
#include "game/modes/Keeper.h"

#include "content/driver/KeeperCharacter.h"
#include "engine/anim/Animator.h"

namespace game {

void Keeper::OnStart() {
    _animator.Reset(Node()->GetComponent<engine::Animator>());
    if (!_animator) return;
    content::KeeperCharacter::EnsureController(*_animator);
    _animator->SetBool(KeeperFlag(SideOfGoal), true);
}

}  // namespace game
