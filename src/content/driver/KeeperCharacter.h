#pragma once
#include <memory>

namespace engine {
class Animator;
class AnimatorController;
}  // namespace engine

namespace content {

/// The goalkeeper's animations. The keeper's animator sits on his rig node; the clips move its
/// child "Keeper" (the body with its collider). States: "Guard" (standing), one looping dive per
/// side flag ("IsLeft", "IsLeftHalf", "IsRightHalf", "IsRight": out to that side and back, about
/// every 3 s) and "Fall" (flag "Fall": knocked flat on his back, held).
/// Local +X is the keeper's left as the thrower sees him.
class KeeperCharacter {
public:
    static std::shared_ptr<const engine::AnimatorController> Controller();
    /// Gives the animator the keeper's controller unless it has one.
    static void EnsureController(engine::Animator& animator);
};

}  // namespace content
