/*
 * Builds a posed driver character for display. On start it builds the character for the chosen
 * skin under its own node, then picks a pose by name. "Seated" keeps the pose the character was
 * built with, while "Standing" and "Flight" first take the weight off the IK rigs and then
 * overwrite the local rotations of named bones. Skin and Pose are registered as fields, so scene
 * data can refer to them by those names.
 */
#include "content/driver/DriverMannequin.h"

#include <string_view>

#include "content/driver/DriverCharacter.h"
#include "engine/anim/Rig.h"
#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneNode.h"

namespace content {
namespace {

// Depth-first search that tests the node itself first, so the first match in child order wins;
// null when nothing matches.
engine::SceneNode* FindBone(engine::SceneNode* n, std::string_view name) {
    if (n->Name == name) return n;
    for (size_t i = 0; i < n->ChildCount(); ++i)
        if (auto* hit = FindBone(n->GetChild(i), name)) return hit;
    return nullptr;
}

// Replaces the bone's local rotation instead of adding to it, so calling it twice changes nothing
// more. A bone missing from the skeleton is skipped silently.
void Turn(engine::SceneNode* root, const char* bone, const engine::Vec3& euler) {
    if (auto* n = FindBone(root, bone)) n->SetLocalEulerAngles(euler);
}

}  // namespace

void DriverMannequin::OnStart() {
    // A repeated start must not build a second character under the same node.
    if (_character) return;
    _character = DriverCharacter::Build(FindDriverSkin(Skin), Node());
    if (Pose == "Seated") return;
    if (Pose != "Flight" && Pose != "Standing") {
        // An unknown name still leaves a character, in its seated pose.
        engine::Log::Warning("DriverMannequin: unknown pose \"" + Pose + "\" (Seated, Standing or Flight)");
        return;
    }
    // The hands' IK would pull the arms back to the wheel.
    for (auto* rig : _character->GetComponentsInChildren<engine::Rig>(true)) rig->Weight = 0;
    if (Pose == "Standing") {
        // On its feet beside the car (the garage's driver): hips a leg's length up, arms down.
        _character->SetLocalPosition({0, 0.95f, 0});
        Turn(_character, "Spine", {0, 0, 0});
        Turn(_character, "LeftUpperArm", {0, 0, -8});
        Turn(_character, "RightUpperArm", {0, 0, 8});
        Turn(_character, "LeftLowerArm", {-12, 0, 0});
        Turn(_character, "RightLowerArm", {-12, 0, 0});
        Turn(_character, "LeftUpperLeg", {0, 0, 2});
        Turn(_character, "RightUpperLeg", {0, 0, -2});
        Turn(_character, "LeftLowerLeg", {0, 0, 0});
        Turn(_character, "RightLowerLeg", {0, 0, 0});
        return;
    }
    // Face down and forward, as a thrown driver flies: body along +Z, arms reaching ahead.
    _character->SetLocalEulerAngles({80, 0, 0});
    // Negative X turns work against the root's 80 degree pitch, lifting the chest and head to look
    // ahead.
    Turn(_character, "Spine", {-10, 0, 0});
    Turn(_character, "Head", {-35, 0, 0});
    Turn(_character, "LeftUpperArm", {-165, 0, -20});
    Turn(_character, "RightUpperArm", {-165, 0, 20});
    Turn(_character, "LeftLowerArm", {-15, 0, 0});
    Turn(_character, "RightLowerArm", {-15, 0, 0});
    Turn(_character, "LeftUpperLeg", {-10, 0, 12});
    Turn(_character, "RightUpperLeg", {-25, 0, -12});
    Turn(_character, "LeftLowerLeg", {30, 0, 0});
    Turn(_character, "RightLowerLeg", {55, 0, 0});
}

void DriverMannequin::RegisterType() {
    WP_REGISTER_COMPONENT(DriverMannequin, "DriverMannequin", [](engine::TypeBuilder<DriverMannequin>& t) {
        t.Field("Skin", &DriverMannequin::Skin).Field("Pose", &DriverMannequin::Pose);
    });
}

}  // namespace content
