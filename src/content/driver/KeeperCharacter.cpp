/*
 * Builds the goalkeeper's state machine and its clips in code, with no asset files. Controller()
 * builds it on the first call and hands the same constant object to every animator that
 * EnsureController fills. The clips key the position and rotation of one node, and bool flags on
 * the animator choose between guarding, diving and falling.
 */
#include "content/driver/KeeperCharacter.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Math.h"

namespace content {

namespace {

using engine::Quat;
using engine::Vec3;

// Every key targets this node name, so renaming the child in the rig means changing it here too.
const char* const Body = "Keeper";

Quat Roll(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)); }

// Out to `reach` metres and back, rolled by `roll` degrees at full stretch, then a wait.
std::shared_ptr<engine::AnimationClip> Dive(const std::string& name, float reach, float roll) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->Name = name;
    clip->Length = 3.0f;
    clip->Loop = true;
    // Long dives leap higher: a reach of 2.4 peaks at 0.5, a reach of 1.1 at 0.25.
    const float lift = std::abs(reach) > 1.5f ? 0.5f : 0.25f;
    clip->AddPositionKey(Body, 0.0f, Vec3(0));
    clip->AddPositionKey(Body, 0.7f, Vec3(reach * 0.1f, -0.15f, 0));  // crouch and lean
    clip->AddPositionKey(Body, 1.0f, Vec3(reach * 0.7f, lift, 0));
    clip->AddPositionKey(Body, 1.25f, Vec3(reach, 0.1f, 0));
    // Repeating the previous key holds the stretch from 1.25 to 2.1 s. He is back at 2.7 s, which
    // leaves 0.3 s of waiting before the 3 s loop restarts.
    clip->AddPositionKey(Body, 2.1f, Vec3(reach, 0.1f, 0));
    clip->AddPositionKey(Body, 2.7f, Vec3(0));
    clip->AddRotationKey(Body, 0.0f, Quat(1, 0, 0, 0));
    // The roll is negated because a positive turn about Z tips the head toward -X, away from a
    // dive to +X. Rotation keys share the position keys' times so both stay in step.
    clip->AddRotationKey(Body, 0.7f, Roll(-roll * 0.1f));
    clip->AddRotationKey(Body, 1.0f, Roll(-roll * 0.8f));
    clip->AddRotationKey(Body, 1.25f, Roll(-roll));
    clip->AddRotationKey(Body, 2.1f, Roll(-roll));
    clip->AddRotationKey(Body, 2.7f, Quat(1, 0, 0, 0));
    return clip;
}

std::shared_ptr<engine::AnimationClip> Fall() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->Name = "Fall";
    clip->Length = 0.6f;
    clip->Loop = false;
    // A negative turn about X tips the head toward -Z, matching the backward shift below.
    const Quat back = glm::angleAxis(glm::radians(-85.0f), Vec3(1, 0, 0));
    clip->AddRotationKey(Body, 0.0f, Quat(1, 0, 0, 0));
    clip->AddRotationKey(Body, 0.6f, back);
    clip->AddPositionKey(Body, 0.0f, Vec3(0));
    clip->AddPositionKey(Body, 0.6f, Vec3(0, 0.2f, -0.4f));
    return clip;
}

std::shared_ptr<const engine::AnimatorController> Build() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->Name = "Keeper";
    const struct {
        const char* flag;
        const char* state;
        float reach, roll;
    } sides[] = {{"IsLeft", "DiveLeft", 2.4f, 80.0f},
                 {"IsLeftHalf", "DiveLeftHalf", 1.1f, 35.0f},
                 {"IsRightHalf", "DiveRightHalf", -1.1f, -35.0f},
                 {"IsRight", "DiveRight", -2.4f, -80.0f}};
    for (const auto& s : sides) c->AddBool(s.flag);
    c->AddBool("Fall");
    c->AddState("Guard");
    c->DefaultState = "Guard";
    c->AddState("Fall", Fall());
    // No transition leads out of "Fall", so clearing the flag does not stand him up.
    c->AddBoolTransition("Guard", "Fall", "Fall");
    for (const auto& s : sides) {
        c->AddState(s.state, Dive(s.state, s.reach, s.roll));
        c->AddBoolTransition("Guard", s.state, s.flag);
        c->AddBoolTransition(s.state, "Fall", "Fall");
        // Dives link only to "Guard" and "Fall", so changing sides passes through "Guard" once the
        // current flag is cleared.
        c->AddBoolTransition(s.state, "Guard", s.flag, false);
    }
    return c;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> KeeperCharacter::Controller() {
    static const std::shared_ptr<const engine::AnimatorController> controller = Build();
    return controller;
}

void KeeperCharacter::EnsureController(engine::Animator& animator) {
    if (!animator.Controller()) animator.SetController(Controller());
}

}  // namespace content
