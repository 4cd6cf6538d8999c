#include "content/driver/DriverCharacter.h"

#include <memory>

#include "content/meshes/MeshBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/RagdollHumanoid.h"
#include "engine/anim/Rig.h"
#include "engine/anim/RigBuilder.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/types/ProceduralAssets.h"

namespace content {

using engine::SceneNode;
using engine::Vec3;

const std::vector<DriverSkin>& DriverSkins() {
    static const std::vector<DriverSkin> skins{
        {"DriverMan", false, {0.93f, 0.76f, 0.62f}, {0.2f, 0.35f, 0.8f}, {0.15f, 0.15f, 0.18f}, {0.2f, 0.12f, 0.06f}},
        {"DriverWoman", true, {0.88f, 0.68f, 0.55f}, {0.85f, 0.2f, 0.3f}, {0.25f, 0.22f, 0.35f}, {0.55f, 0.3f, 0.1f}},
    };
    return skins;
}

const DriverSkin& FindDriverSkin(const std::string& name) {
    for (auto& s : DriverSkins())
        if (s.Name == name) return s;
    return DriverSkins().front();
}

namespace {

engine::MeshPtr Box(const std::string& name, const Vec3& center, const Vec3& size) {
    MeshBuilder b(name);
    b.AddBox(0, center, size, 0.1f);
    return b.Finish(true);
}

engine::MeshPtr HeadMesh() {
    // A rounded head along +Y: the lathe runs along X, so the profile is turned upright below.
    MeshBuilder b("Driver Head");
    std::vector<engine::Vec2> profile;
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        float a = t * 3.14159265f;
        profile.push_back({-std::cos(a) * 0.12f, std::max(0.001f, std::sin(a) * 0.1f)});
    }
    b.AddLathe(0, profile, 12);
    auto mesh = b.Finish(true);
    auto& verts = mesh->Vertices;
    auto& normals = mesh->Normals;
    for (size_t i = 0; i < verts.size(); ++i) {
        verts[i] = Vec3(verts[i].y, verts[i].x + 0.12f, verts[i].z);
        if (i < normals.size()) normals[i] = Vec3(normals[i].y, normals[i].x, normals[i].z);
    }
    mesh->RecalculateBounds();
    return mesh;
}

engine::MeshPtr MakeMesh(const std::string& key) {
    if (key == "Torso") return Box("Driver Torso", {0, 0.25f, 0}, {0.36f, 0.5f, 0.22f});
    if (key == "Pelvis") return Box("Driver Pelvis", {0, 0.02f, 0}, {0.34f, 0.16f, 0.22f});
    if (key == "Head") return HeadMesh();
    if (key == "UpperArm") return Box("Driver Upper Arm", {0, -0.14f, 0}, {0.09f, 0.28f, 0.09f});
    if (key == "LowerArm") return Box("Driver Lower Arm", {0, -0.14f, 0}, {0.08f, 0.28f, 0.08f});
    if (key == "UpperLeg") return Box("Driver Upper Leg", {0, -0.21f, 0}, {0.13f, 0.42f, 0.13f});
    if (key == "LowerLeg") return Box("Driver Lower Leg", {0, -0.22f, 0}, {0.11f, 0.44f, 0.11f});
    if (key == "Foot") return Box("Driver Foot", {0, -0.03f, 0.06f}, {0.1f, 0.06f, 0.22f});
    if (key == "Hair") return Box("Driver Hair", {0, 0.2f, -0.02f}, {0.2f, 0.08f, 0.2f});
    if (key == "LongHair") return Box("Driver Long Hair", {0, 0.12f, -0.09f}, {0.22f, 0.26f, 0.06f});
    return nullptr;
}

constexpr const char* MeshKeys[] = {"Torso", "Pelvis", "Head", "UpperArm", "LowerArm", "UpperLeg", "LowerLeg", "Foot", "Hair", "LongHair"};

engine::MeshPtr MeshFor(const std::string& key) {
    auto mesh = engine::ProceduralMeshes::Make("meshes/Driver/" + key);
    return mesh ? mesh : MakeMesh(key);
}

void AddView(SceneNode* bone, const std::string& key, const engine::Color& color) {
    auto* view = SceneNode::Create(key + " View", bone);
    view->AddComponent<engine::MeshHolder>()->SetSharedMesh(MeshFor(key));
    auto material = std::make_shared<engine::Material>("Driver " + key);
    material->SetMainColor(color);
    view->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

SceneNode* Bone(const char* name, SceneNode* parent, const Vec3& local, const Vec3& euler = Vec3(0)) {
    auto* n = SceneNode::Create(name, parent);
    n->SetLocalPosition(local);
    n->SetLocalEulerAngles(euler);
    return n;
}

void AddChain(SceneNode* rig, const char* name, SceneNode* root, SceneNode* mid, SceneNode* tip) {
    auto* chain = SceneNode::Create(name, rig);
    auto* target = SceneNode::Create("Target", chain);
    auto* hint = SceneNode::Create("Hint", chain);
    target->SetPositionAndRotation(tip->Position(), tip->Rotation());
    hint->SetPosition(mid->Position() + mid->Rotation() * Vec3(0, 0, 0.2f));
    auto* ik = chain->AddComponent<engine::TwoBoneIKConstraint>();
    ik->Root.Reset(root);
    ik->Mid.Reset(mid);
    ik->Tip.Reset(tip);
    ik->Target.Reset(target);
    ik->Hint.Reset(hint);
}

}  // namespace

void DriverCharacter::RegisterMeshes() {
    for (const char* key : MeshKeys) {
        std::string k = key;
        engine::ProceduralMeshes::Register("meshes/Driver/" + k, [k] { return MakeMesh(k); });
    }
}

SceneNode* DriverCharacter::Build(const DriverSkin& skin, SceneNode* parent) {
    auto* root = SceneNode::Create(skin.Name, parent);

    auto controller = std::make_shared<engine::AnimatorController>();
    controller->Name = "Driver";
    controller->AddBool("IsDriving");
    controller->AddBool("Kicked");
    controller->States.push_back({"Seated", nullptr, 1.0f, {}});
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(controller);

    // The seated pose: hips at the root, thighs forward, shins down, arms reaching forward.
    auto* armature = SceneNode::Create("Armature", root);
    auto* pelvis = Bone("Pelvis", armature, {0, 0, 0});
    auto* spine = Bone("Spine", pelvis, {0, 0.1f, 0}, {-8, 0, 0});
    auto* head = Bone("Head", spine, {0, 0.52f, 0});
    auto* lUpperArm = Bone("LeftUpperArm", spine, {-0.22f, 0.46f, 0}, {-60, 0, 0});
    auto* lLowerArm = Bone("LeftLowerArm", lUpperArm, {0, -0.28f, 0}, {-25, 0, 0});
    auto* lHand = Bone("LeftHand", lLowerArm, {0, -0.28f, 0});
    auto* rUpperArm = Bone("RightUpperArm", spine, {0.22f, 0.46f, 0}, {-60, 0, 0});
    auto* rLowerArm = Bone("RightLowerArm", rUpperArm, {0, -0.28f, 0}, {-25, 0, 0});
    auto* rHand = Bone("RightHand", rLowerArm, {0, -0.28f, 0});
    auto* lUpperLeg = Bone("LeftUpperLeg", pelvis, {-0.1f, -0.04f, 0}, {-85, 0, 0});
    auto* lLowerLeg = Bone("LeftLowerLeg", lUpperLeg, {0, -0.42f, 0}, {80, 0, 0});
    auto* lFoot = Bone("LeftFoot", lLowerLeg, {0, -0.44f, 0});
    auto* rUpperLeg = Bone("RightUpperLeg", pelvis, {0.1f, -0.04f, 0}, {-85, 0, 0});
    auto* rLowerLeg = Bone("RightLowerLeg", rUpperLeg, {0, -0.42f, 0}, {80, 0, 0});
    auto* rFoot = Bone("RightFoot", rLowerLeg, {0, -0.44f, 0});

    AddView(pelvis, "Pelvis", skin.Trousers);
    AddView(spine, "Torso", skin.Shirt);
    AddView(head, "Head", skin.Skin);
    AddView(head, skin.Female ? "LongHair" : "Hair", skin.Hair);
    if (skin.Female) AddView(head, "Hair", skin.Hair);
    AddView(lUpperArm, "UpperArm", skin.Shirt);
    AddView(rUpperArm, "UpperArm", skin.Shirt);
    AddView(lLowerArm, "LowerArm", skin.Skin);
    AddView(rLowerArm, "LowerArm", skin.Skin);
    AddView(lUpperLeg, "UpperLeg", skin.Trousers);
    AddView(rUpperLeg, "UpperLeg", skin.Trousers);
    AddView(lLowerLeg, "LowerLeg", skin.Trousers);
    AddView(rLowerLeg, "LowerLeg", skin.Trousers);
    AddView(lFoot, "Foot", skin.Hair);
    AddView(rFoot, "Foot", skin.Hair);

    auto* rigNode = SceneNode::Create("Rig", root);
    rigNode->AddComponent<engine::Rig>();
    AddChain(rigNode, "Left Hand", lUpperArm, lLowerArm, lHand);
    AddChain(rigNode, "Right Hand", rUpperArm, rLowerArm, rHand);
    AddChain(rigNode, "Left Leg", lUpperLeg, lLowerLeg, lFoot);
    root->AddComponent<engine::RigBuilder>();

    engine::HumanoidBones bones;
    bones.Pelvis.Reset(pelvis);
    bones.Spine.Reset(spine);
    bones.Head.Reset(head);
    bones.LeftUpperArm.Reset(lUpperArm);
    bones.LeftLowerArm.Reset(lLowerArm);
    bones.RightUpperArm.Reset(rUpperArm);
    bones.RightLowerArm.Reset(rLowerArm);
    bones.LeftUpperLeg.Reset(lUpperLeg);
    bones.LeftLowerLeg.Reset(lLowerLeg);
    bones.RightUpperLeg.Reset(rUpperLeg);
    bones.RightLowerLeg.Reset(rLowerLeg);
    if (auto* ragdoll = engine::RagdollHumanoid::Build(root, bones)) {
        // Seated drivers have no physical body until the kick.
        ragdoll->SetEnabled(false);
        if (ragdoll->SkeletonRoot) ragdoll->SkeletonRoot->SetActive(false);
    }
    return root;
}

}  // namespace content
