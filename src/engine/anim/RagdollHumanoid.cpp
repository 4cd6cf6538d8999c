/*
 * Builds a jointed physics skeleton that mirrors eleven animated bones of a character. A fixed
 * table gives each bone's parent, segment end, kind and share of the mass, and Build walks it in
 * order, giving each entry a node, collider and body, and a joint to the parent's body. Because
 * each step reads the nodes and segment axes stored by earlier ones, the table's order and its
 * index links must stay consistent. The bodies start kinematic, and a missing bone stops the build
 * before anything is created.
 */
#include "engine/anim/RagdollHumanoid.h"

#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

enum class Kind { Root, Torso, Head, UpperArm, LowerArm, UpperLeg, LowerLeg };

struct BoneLayout {
    // Names the created node and appears in the missing-bone error; the animated bone is found by
    // index, not by this name.
    const char* Name;
    int Parent;
    int Child;  // bone whose origin ends the segment, -1: take the parent's axis
    Kind Type;
    // Fraction of TotalMass. The eleven shares add up to 1, so at 40 kg the Hips body weighs 8 kg;
    // changing one share means rebalancing the others.
    float MassShare;
};

// Parents before children, so poses can be copied in list order.
constexpr std::array<BoneLayout, 11> Layout{{
    {"Hips", -1, 1, Kind::Root, 0.20f},
    {"Spine", 0, 2, Kind::Torso, 0.20f},
    {"Head", 1, -1, Kind::Head, 0.10f},
    {"LeftUpperArm", 1, 4, Kind::UpperArm, 0.05f},
    {"LeftLowerArm", 3, -1, Kind::LowerArm, 0.035f},
    {"RightUpperArm", 1, 6, Kind::UpperArm, 0.05f},
    {"RightLowerArm", 5, -1, Kind::LowerArm, 0.035f},
    {"LeftUpperLeg", 0, 8, Kind::UpperLeg, 0.10f},
    {"LeftLowerLeg", 7, -1, Kind::LowerLeg, 0.065f},
    {"RightUpperLeg", 0, 10, Kind::UpperLeg, 0.10f},
    {"RightLowerLeg", 9, -1, Kind::LowerLeg, 0.065f},
}};

// Picks the axis with the largest absolute component. Ties go to X, then Y, so (0.1, -0.9, 0.3)
// gives Y; the caller takes the sign from the vector itself.
CapsuleDirection DominantAxis(const Vec3& d) {
    Vec3 a = glm::abs(d);
    if (a.x >= a.y && a.x >= a.z) return CapsuleDirection::X;
    if (a.y >= a.z) return CapsuleDirection::Y;
    return CapsuleDirection::Z;
}

Vec3 AxisVector(CapsuleDirection axis, float sign) {
    Vec3 v(0);
    // Indexes the vector by the enum value, so X, Y and Z must be 0, 1 and 2.
    v[static_cast<int>(axis)] = sign;
    return v;
}

// Cone and twist limits in degrees, relative to the pose the joint is made in.
void SetLimits(ConfigurableJoint& j, Kind kind, const Vec3& boneAxis) {
    // The joint needs a second axis perpendicular to the bone. The bone axis is a signed unit
    // axis, so a bone along X takes Y as its side and any other takes X.
    Vec3 side = std::abs(boneAxis.x) > 0.5f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    j.Axis = boneAxis;
    j.SecondaryAxis = side;
    switch (kind) {
    case Kind::Torso:
        j.LowTwistLimit = -15; j.HighTwistLimit = 15; j.Swing1Limit = 25; j.Swing2Limit = 20;
        break;
    case Kind::Head:
        j.LowTwistLimit = -40; j.HighTwistLimit = 40; j.Swing1Limit = 30; j.Swing2Limit = 30;
        break;
    case Kind::UpperArm:
        j.LowTwistLimit = -60; j.HighTwistLimit = 30; j.Swing1Limit = 70; j.Swing2Limit = 50;
        break;
    case Kind::UpperLeg:
        j.LowTwistLimit = -20; j.HighTwistLimit = 20; j.Swing1Limit = 60; j.Swing2Limit = 30;
        break;
    case Kind::LowerArm:
    case Kind::LowerLeg:
        // Elbows and knees bend about the side axis: twist about it, barely any swing.
        j.Axis = side;
        j.SecondaryAxis = boneAxis;
        j.LowTwistLimit = kind == Kind::LowerArm ? -100 : -90;
        j.HighTwistLimit = kind == Kind::LowerArm ? 20 : 90;
        j.Swing1Limit = 5;
        j.Swing2Limit = 5;
        break;
    // The root has no joint, so Build never passes it here.
    case Kind::Root:
        break;
    }
}

}  // namespace

RagdollAnimator* RagdollHumanoid::Build(SceneNode* characterRoot, const HumanoidBones& bones,
                                        const RagdollHumanoidSettings& s) {
    if (!characterRoot) return nullptr;
    // Same order as Layout: index i must mean the same bone in both arrays, since the loops below
    // pair them by index.
    const std::array<SceneNode*, 11> animated{
        bones.Pelvis.Get(),       bones.Spine.Get(),        bones.Head.Get(),         bones.LeftUpperArm.Get(),
        bones.LeftLowerArm.Get(), bones.RightUpperArm.Get(), bones.RightLowerArm.Get(), bones.LeftUpperLeg.Get(),
        bones.LeftLowerLeg.Get(), bones.RightUpperLeg.Get(), bones.RightLowerLeg.Get()};
    // Every bone is checked before the first node or component is made, so a failed build leaves
    // the character unchanged.
    for (size_t i = 0; i < animated.size(); ++i) {
        if (!animated[i]) {
            Log::Error(std::string("RagdollHumanoid: bone ") + Layout[i].Name + " is missing");
            return nullptr;
        }
    }

    auto* ragdoll = characterRoot->AddComponent<RagdollAnimator>();
    SceneNode* base = SceneNode::Create("Physical Skeleton", characterRoot);
    base->Layer = s.Layer;
    ragdoll->SkeletonBase.Reset(base);

    std::array<SceneNode*, 11> physical{};
    std::array<Vec3, 11> axis{};
    for (size_t i = 0; i < Layout.size(); ++i) {
        const BoneLayout& entry = Layout[i];
        SceneNode* parent = entry.Parent < 0 ? base : physical[static_cast<size_t>(entry.Parent)];
        SceneNode* node = SceneNode::Create(entry.Name, parent);
        node->Layer = s.Layer;
        // The world pose is set after parenting and before any child exists, so placing a parent
        // cannot drag an already placed child along.
        node->SetPositionAndRotation(animated[i]->Position(), animated[i]->Rotation());
        physical[i] = node;

        // Segment in the bone's own space.
        float length = 0;
        // Up is kept as the direction when the child bone sits on this one and no direction can be
        // measured.
        Vec3 dir(0, 1, 0);
        if (entry.Child >= 0) {
            Vec3 local = animated[i]->InverseTransformPoint(animated[static_cast<size_t>(entry.Child)]->Position());
            length = glm::length(local);
            if (length > 1e-4f) dir = local / length;
        } else {
            // End bones have no child to measure to, so they reuse the parent's axis, read in
            // their own local space. Their length comes from the settings, and stays 0 for the
            // head, whose sphere does not use it.
            dir = axis[static_cast<size_t>(entry.Parent)];
            length = entry.Type == Kind::LowerArm ? s.LowerArmLength : entry.Type == Kind::LowerLeg ? s.LowerLegLength : 0;
        }
        CapsuleDirection dominant = DominantAxis(dir);
        // Snaps the segment to a signed local axis because capsules can only lie along X, Y or Z:
        // a direction of (0.1, -0.99, 0) becomes (0, -1, 0).
        Vec3 unitAxis = AxisVector(dominant, dir[static_cast<int>(dominant)] < 0 ? -1.0f : 1.0f);
        axis[i] = unitAxis;

        if (entry.Type == Kind::Head) {
            auto* sphere = node->AddComponent<SphereCollider>();
            sphere->Radius = s.HeadRadius;
            // Moved out by one radius, so the sphere touches the neck joint instead of being
            // centred on it.
            sphere->Center = unitAxis * s.HeadRadius;
        } else if (entry.Type == Kind::Root) {
            // The pelvis is a short capsule across the hips.
            auto* c = node->AddComponent<CapsuleCollider>();
            c->Radius = s.TorsoRadius;
            // With the default radius of 0.12 this gives 0.12 * 2 + 0.12 = 0.36 m.
            c->Height = s.TorsoRadius * 2.0f + 0.12f;
            c->Direction = CapsuleDirection::X;
            c->Center = unitAxis * (length * 0.25f);
        } else {
            float radius = entry.Type == Kind::Torso ? s.TorsoRadius
                           : (entry.Type == Kind::UpperLeg || entry.Type == Kind::LowerLeg) ? s.LimbRadius * 1.4f
                                                                                          : s.LimbRadius;
            auto* c = node->AddComponent<CapsuleCollider>();
            c->Radius = radius;
            // A capsule cannot be shorter than its two end caps, so a very short bone gets a
            // height of twice its radius.
            c->Height = std::max(length, radius * 2.0f);
            c->Direction = dominant;
            // Half way along the segment: a 0.30 m forearm is centred 0.15 m from the elbow.
            c->Center = unitAxis * (length * 0.5f);
        }

        auto* body = node->AddComponent<RigidBody>();
        body->SetMass(s.TotalMass * entry.MassShare);
        body->SetIsKinematic(true);
        body->SetAngularDrag(0.05f);

        RagdollBone bone;
        bone.Animated.Reset(animated[i]);
        bone.Physical.Reset(node);
        bone.Body.Reset(body);
        bone.Parent = entry.Parent;
        if (entry.Parent >= 0) {
            auto* joint = node->AddComponent<ConfigurableJoint>();
            // The parent's body already exists because parents come first in the table.
            joint->ConnectedBody.Reset(physical[static_cast<size_t>(entry.Parent)]->GetComponent<RigidBody>());
            joint->Anchor = Vec3(0);
            joint->BreakForce = (entry.Type == Kind::Torso || entry.Type == Kind::Head) ? s.TorsoBreakForce : s.LimbBreakForce;
            SetLimits(*joint, entry.Type, unitAxis);
            bone.Joint.Reset(joint);
            bone.BindRelative = animated[i]->LocalRotation();
        }
        ragdoll->Bones.push_back(bone);
    }
    ragdoll->SkeletonRoot.Reset(physical[0]);
    return ragdoll;
}

}  // namespace engine
