/*
 * Builds the driver figure from code: a table of looks, turned solids merged into body part
 * meshes, and a seated bone hierarchy that carries them. Rounded parts begin as a profile of
 * height and radius points, become a solid, and are used alone or appended into a mesh whose slots
 * take one colour each. A build poses the bones and hangs the coloured views on them before it
 * adds the IK chains, because those copy the finished world pose. Registration stores mesh and
 * icon factories under string keys; a build asks that registry first and makes the mesh itself if
 * nothing comes back.
 */
#include "content/driver/DriverCharacter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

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

// The table is built on the first call and never changes afterwards, so references to its entries
// stay valid for the rest of the run. Entries are filled by position, so reordering the fields of
// DriverSkin silently swaps colours here; entries that stop after the gloves keep the default of
// no helmet.
const std::vector<DriverSkin>& DriverSkins() {
    static const std::vector<DriverSkin> skins{
        // A racing-blue jacket over dark jeans, white trainers, black driving gloves.
        {"DriverMan", false, {0.93f, 0.76f, 0.62f}, {0.12f, 0.37f, 0.84f}, {0.16f, 0.2f, 0.3f}, {0.2f, 0.12f, 0.06f},
         {0.93f, 0.93f, 0.9f}, {0.1f, 0.1f, 0.11f}},
        // A red top over purple trousers, yellow trainers, bare hands.
        {"DriverWoman", true, {0.88f, 0.68f, 0.55f}, {0.86f, 0.15f, 0.2f}, {0.33f, 0.22f, 0.5f}, {0.55f, 0.3f, 0.1f},
         {0.96f, 0.77f, 0.1f}, {0.88f, 0.68f, 0.55f}},
        // A white racing suit, red gloves and a red helmet.
        {"DriverRacer", false, {0.8f, 0.6f, 0.45f}, {0.94f, 0.94f, 0.96f}, {0.94f, 0.94f, 0.96f}, {0.1f, 0.08f, 0.06f},
         {0.12f, 0.12f, 0.14f}, {0.8f, 0.1f, 0.1f}, true, {0.85f, 0.08f, 0.1f}},
        // Orange overalls, grey work gloves, brown boots.
        {"DriverMechanic", false, {0.62f, 0.45f, 0.33f}, {0.95f, 0.45f, 0.08f}, {0.95f, 0.45f, 0.08f}, {0.08f, 0.06f, 0.05f},
         {0.35f, 0.22f, 0.12f}, {0.5f, 0.5f, 0.52f}},
        // Black leathers under a yellow helmet.
        {"DriverStunt", true, {0.9f, 0.72f, 0.6f}, {0.08f, 0.08f, 0.1f}, {0.08f, 0.08f, 0.1f}, {0.85f, 0.7f, 0.3f},
         {0.08f, 0.08f, 0.1f}, {0.08f, 0.08f, 0.1f}, true, {0.98f, 0.82f, 0.08f}},
        // A green shirt over sand trousers, white trainers, blonde.
        {"DriverRetro", true, {0.96f, 0.8f, 0.68f}, {0.15f, 0.6f, 0.35f}, {0.82f, 0.72f, 0.5f}, {0.92f, 0.8f, 0.45f},
         {0.96f, 0.96f, 0.94f}, {0.96f, 0.8f, 0.68f}},
    };
    return skins;
}

// Exact, case-sensitive match. An unknown or empty name gives the first entry, so the table must
// keep at least one skin and its order decides the fallback.
const DriverSkin& FindDriverSkin(const std::string& name) {
    for (auto& s : DriverSkins())
        if (s.Name == name) return s;
    return DriverSkins().front();
}

namespace {

// A solid turned about +Y from (y, radius) points walked bottom to top, then squashed in x/z.
engine::MeshPtr Turned(const std::string& name, const std::vector<engine::Vec2>& profile, int segments,
                       const Vec3& scale = Vec3(1), int slot = 0, int slots = 1) {
    // Profile points hold the height in x and the radius in y, because the lathe's axis is X.
    MeshBuilder b(name, slots);
    b.AddLathe(slot, profile, segments);
    auto& m = b.Get();
    // The lathe turns about X; stand it up (X -> Y).
    for (auto& v : m.Vertices) v = Vec3(v.y * scale.x, v.x * scale.y, v.z * scale.z);
    // Wind outward (positive signed volume) so back faces cull and normals face out.
    double volume = 0;
    // Each triangle adds six times the signed volume of the tetrahedron it forms with the origin.
    // Only the sign of the sum is used, so the factor is left in.
    for (const auto& sm : m.SubMeshes)
        for (size_t i = 0; i + 2 < sm.Indices.size(); i += 3)
            volume += glm::dot(m.Vertices[sm.Indices[i]], glm::cross(m.Vertices[sm.Indices[i + 1]], m.Vertices[sm.Indices[i + 2]]));
    // Exchanging x and y mirrors the solid, which reverses its winding. Testing the volume instead
    // of always swapping makes the result independent of the direction the lathe or the profile
    // runs in.
    if (volume < 0)
        for (auto& sm : m.SubMeshes)
            for (size_t i = 0; i + 2 < sm.Indices.size(); i += 3) std::swap(sm.Indices[i + 1], sm.Indices[i + 2]);
    return b.Finish(true);
}

// A capsule hanging from the joint down to -length: a limb.
engine::MeshPtr Limb(const std::string& name, float length, float r0, float r1) {
    // Only the two rounded ends are listed; the lathe joins them with a straight taper from r1 to
    // r0. For the upper arm (0.29, 0.055, 0.048) the bottom cap runs from y = -0.29 to -0.242 and
    // the top cap from -0.035 to 0.02.
    std::vector<engine::Vec2> p;
    const int cap = 4;
    for (int i = 0; i <= cap; ++i) {  // bottom cap
        float a = (static_cast<float>(i) / cap) * 1.5707963f;
        // The 0.001 floor keeps the end ring from shrinking to a single point.
        p.push_back({-length + r1 - std::cos(a) * r1, std::max(0.001f, std::sin(a) * r1)});
    }
    for (int i = 0; i <= cap; ++i) {  // top cap
        float a = (static_cast<float>(i) / cap) * 1.5707963f;
        // The extra 0.02 lifts the top cap 2 cm above the joint, so it overlaps the part above and
        // covers the gap when the joint bends.
        p.push_back({-r0 + std::sin(a) * r0 + 0.02f, std::max(0.001f, std::cos(a) * r0)});
    }
    return Turned(name, p, 12);
}

// A rounded body part: an ellipsoid-like lathe between y0 and y1.
engine::MeshPtr Rounded(const std::string& name, float y0, float y1, float r, const Vec3& scale) {
    // Heights follow a cosine, which packs the rings near both ends where the outline turns
    // fastest. For the torso, step 1 lies at y = 0.012 and already has radius 0.19 * 0.59 = 0.112,
    // where a plain sine would give 0.059.
    std::vector<engine::Vec2> p;
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        float a = t * 3.14159265f;
        // Flatter than a sphere: a superellipse profile keeps shoulders and hips square-ish.
        float rr = r * std::pow(std::sin(a), 0.45f);
        // Keep 0.001f as the first argument. At the last step the float value of pi lies just
        // above pi, so the sine is slightly negative and pow returns NaN; std::max then returns
        // its first argument, which closes the end properly.
        p.push_back({y0 + (y1 - y0) * (0.5f - 0.5f * std::cos(a)), std::max(0.001f, rr)});
    }
    return Turned(name, p, 14, scale);
}

// Copies a finished piece into b, moved by offset, with all its submeshes going into the one slot.
// The piece needs a normal and a UV for every vertex, and its normals are taken over as they are,
// so only a shift is possible here, not a rotation or scale.
void AppendPiece(MeshBuilder& b, const engine::Mesh& piece, const Vec3& offset, int slot) {
    // Must be read before the vertices are added: the piece's indices count from its own zero and
    // are shifted by this amount.
    uint32_t base = static_cast<uint32_t>(b.Get().Vertices.size());
    for (size_t i = 0; i < piece.Vertices.size(); ++i) b.AddVertex(piece.Vertices[i] + offset, piece.Normals[i], piece.Uvs[i]);
    for (const auto& sm : piece.SubMeshes)
        for (size_t t = 0; t + 2 < sm.Indices.size(); t += 3)
            b.AddTriangle(slot, base + sm.Indices[t], base + sm.Indices[t + 1], base + sm.Indices[t + 2]);
}

// Head along +Y from the neck, face to +Z: slot 0 skin, 1 eyes and brows, 2 eye whites, 3 mouth.
engine::MeshPtr HeadMesh() {
    // Sized so a seated driver's hair clears the hatchback's roof (1.38 m above the ground).
    MeshBuilder b("Driver Head", 4);
    AppendPiece(b, *Rounded("neck", -0.02f, 0.07f, 0.048f, Vec3(1)), {0, 0, 0}, 0);
    AppendPiece(b, *Rounded("skull", 0.045f, 0.25f, 0.098f, Vec3(0.95f, 1, 1.02f)), {0, 0, 0}, 0);
    // Mirrors the paired features across x = 0.
    for (float s : {-1.0f, 1.0f}) {
        AppendPiece(b, *Rounded("white", -0.017f, 0.017f, 0.02f, Vec3(1, 1, 0.5f)), {s * 0.036f, 0.158f, 0.086f}, 2);
        // The pupil's front reaches z = 0.097 + 0.01 * 0.5 = 0.102, while the white ends at 0.086
        // + 0.02 * 0.5 = 0.096, so the pupil stands out in front instead of being buried.
        AppendPiece(b, *Rounded("pupil", -0.009f, 0.009f, 0.01f, Vec3(1, 1, 0.5f)), {s * 0.036f, 0.156f, 0.097f}, 1);
        AppendPiece(b, *Rounded("brow", -0.005f, 0.005f, 0.022f, Vec3(1.2f, 1, 0.3f)), {s * 0.038f, 0.186f, 0.09f}, 1);
        AppendPiece(b, *Rounded("ear", -0.023f, 0.023f, 0.019f, Vec3(0.4f, 1, 0.8f)), {s * 0.094f, 0.15f, 0.0f}, 0);
    }
    AppendPiece(b, *Rounded("nose", -0.02f, 0.018f, 0.015f, Vec3(0.9f, 1, 1.2f)), {0, 0.135f, 0.097f}, 0);
    AppendPiece(b, *Rounded("mouth", -0.005f, 0.005f, 0.028f, Vec3(1.1f, 1, 0.3f)), {0, 0.097f, 0.088f}, 3);
    return b.Finish(false);
}

// Sizes are in metres with the bone's joint at the origin, so they have to agree with the bone
// offsets in Build: the upper leg is 0.43 long and the knee sits at -0.42. An unknown key gives
// null.
engine::MeshPtr MakeMesh(const std::string& key) {
    if (key == "Torso") return Rounded("Driver Torso", 0.0f, 0.5f, 0.19f, Vec3(1, 1, 0.62f));
    if (key == "Pelvis") return Rounded("Driver Pelvis", -0.08f, 0.14f, 0.17f, Vec3(1, 1, 0.7f));
    if (key == "Head") return HeadMesh();
    if (key == "UpperArm") return Limb("Driver Upper Arm", 0.29f, 0.055f, 0.048f);
    if (key == "LowerArm") return Limb("Driver Lower Arm", 0.27f, 0.046f, 0.038f);
    if (key == "UpperLeg") return Limb("Driver Upper Leg", 0.43f, 0.075f, 0.062f);
    if (key == "LowerLeg") return Limb("Driver Lower Leg", 0.44f, 0.06f, 0.048f);
    if (key == "Foot") {
        // A trainer: a rounded upper on a flat sole, toe forward.
        MeshBuilder b("Driver Shoe", 2);
        AppendPiece(b, *Rounded("upper", -0.045f, 0.03f, 0.06f, Vec3(0.85f, 1, 2.0f)), {0, -0.02f, 0.05f}, 0);
        // The sole spans y = -0.075 to -0.055 and the upper reaches down to -0.065, so the two
        // overlap by 1 cm and no gap shows.
        b.AddBox(1, {0, -0.065f, 0.05f}, {0.1f, 0.02f, 0.25f}, 0.1f);
        return b.Finish(false);
    }
    if (key == "Hand") {
        MeshBuilder b("Driver Hand");
        AppendPiece(b, *Rounded("palm", -0.09f, 0.0f, 0.042f, Vec3(1, 1, 0.55f)), {0, 0, 0}, 0);
        AppendPiece(b, *Rounded("thumb", -0.05f, 0.0f, 0.016f, Vec3(1)), {0.035f, -0.02f, 0.01f}, 0);
        return b.Finish(false);
    }
    if (key == "Hair") {
        // A short cut: a cap over the top and back of the skull.
        MeshBuilder b("Driver Hair");
        // The cap's top at 0.262 clears the skull's 0.25, and the shift back keeps it off the
        // face.
        AppendPiece(b, *Rounded("cap", 0.12f, 0.262f, 0.104f, Vec3(1.0f, 1, 1.05f)), {0, 0, -0.012f}, 0);
        return b.Finish(false);
    }
    if (key == "Helmet") {
        // A shell a little larger than the skull, with a dark visor band over the eyes.
        MeshBuilder b("Driver Helmet", 2);
        AppendPiece(b, *Rounded("shell", 0.03f, 0.27f, 0.125f, Vec3(1.0f, 1, 1.06f)), {0, 0, -0.01f}, 0);
        AppendPiece(b, *Rounded("visor", 0.125f, 0.205f, 0.105f, Vec3(0.9f, 0.45f, 0.5f)), {0, -0.02f, 0.1f}, 1);
        return b.Finish(false);
    }
    if (key == "LongHair") {
        MeshBuilder b("Driver Long Hair");
        AppendPiece(b, *Rounded("fall", 0.0f, 0.22f, 0.095f, Vec3(1.1f, 1, 0.5f)), {0, 0.02f, -0.065f}, 0);
        AppendPiece(b, *Rounded("bun", -0.035f, 0.035f, 0.04f, Vec3(1)), {0, 0.215f, -0.1f}, 0);
        return b.Finish(false);
    }
    return nullptr;
}

// Keys that get registered; each needs a branch in MakeMesh, or its factory returns null.
constexpr const char* MeshKeys[] = {"Torso", "Pelvis", "Head", "UpperArm", "LowerArm", "UpperLeg", "LowerLeg", "Foot", "Hand", "Hair", "LongHair", "Helmet"};

// The fallback lets a driver be built even when RegisterMeshes has not run.
engine::MeshPtr MeshFor(const std::string& key) {
    auto mesh = engine::ProceduralMeshes::Make("meshes/Driver/" + key);
    return mesh ? mesh : MakeMesh(key);
}

// One material per colour, in slot order; cloth is matte, skin a little glossier.
void AddView(SceneNode* bone, const std::string& key, std::vector<engine::Color> colors, float gloss = 0.25f) {
    // The view is a child of the bone and follows it rigidly; no vertex is weighted between bones.
    auto* view = SceneNode::Create(key + " View", bone);
    view->AddComponent<engine::MeshHolder>()->SetSharedMesh(MeshFor(key));
    std::vector<engine::MaterialPtr> mats;
    for (size_t i = 0; i < colors.size(); ++i) {
        // Slot 0 gets the plain name and later ones a number: "Driver Head", "Driver Head 1".
        // Every call makes its own materials, so recolouring one arm leaves the other alone.
        auto material = std::make_shared<engine::Material>("Driver " + key + (i ? " " + std::to_string(i) : ""));
        material->SetMainColor(colors[i]);
        material->SetFloat("_Glossiness", gloss);
        mats.push_back(material);
    }
    view->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(mats));
}

// Position and angles (degrees) are relative to the parent, so pitches add up down a limb.
SceneNode* Bone(const char* name, SceneNode* parent, const Vec3& local, const Vec3& euler = Vec3(0)) {
    auto* n = SceneNode::Create(name, parent);
    n->SetLocalPosition(local);
    n->SetLocalEulerAngles(euler);
    return n;
}

// Call this only after all three bones are posed, since it reads their world positions and
// rotations.
void AddChain(SceneNode* rig, const char* name, SceneNode* root, SceneNode* mid, SceneNode* tip) {
    auto* chain = SceneNode::Create(name, rig);
    auto* target = SceneNode::Create("Target", chain);
    auto* hint = SceneNode::Create("Hint", chain);
    // Starting the target on the tip's current pose means the solver has nothing to correct until
    // someone moves the target.
    target->SetPositionAndRotation(tip->Position(), tip->Rotation());
    // The hint lies 0.2 m along the middle joint's own +Z. A knee's pitch sums to -85 + 80 = -5
    // degrees, so its hint is almost straight ahead of it.
    hint->SetPosition(mid->Position() + mid->Rotation() * Vec3(0, 0, 0.2f));
    auto* ik = chain->AddComponent<engine::TwoBoneIKConstraint>();
    ik->Root.Reset(root);
    ik->Mid.Reset(mid);
    ik->Tip.Reset(tip);
    ik->Target.Reset(target);
    ik->Hint.Reset(hint);
}

}  // namespace

engine::TexturePtr DriverCharacter::Icon(const DriverSkin& skin) {
    // A front view in the skin's colours: head (or helmet), shirt, trousers and shoes.
    const int size = 128;
    std::vector<uint8_t> px(size * size * 4);
    auto put = [&](int x, int y, const engine::Color& c) {
        uint8_t* p = &px[static_cast<size_t>(y * size + x) * 4];
        // Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128.
        auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        p[0] = b(c.r), p[1] = b(c.g), p[2] = b(c.b), p[3] = 255;
    };
    const engine::Color back(0.16f, 0.18f, 0.22f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size - 0.5f, v = (y + 0.5f) / size;  // v = 0 at the bottom row
            engine::Color c = back;
            // The factor 1.1 flattens the circle: the head is 0.12 wide to each side but only
            // about 0.109 up and down.
            float head = std::hypot(u, (v - 0.8f) * 1.1f);
            // The first match wins, so the order matters. The torso test comes before the wider
            // arm test, which leaves the arms only the strips from 0.17 to 0.24 either side, with
            // gloves below v = 0.47. The 0.015 limit on legs and shoes leaves four pixel columns
            // of background between them.
            if (head < 0.12f) c = skin.Helmet ? skin.HelmetColor : (v > 0.86f || std::fabs(u) > 0.1f ? skin.Hair : skin.Skin);
            else if (v > 0.42f && v < 0.68f && std::fabs(u) < 0.17f) c = skin.Shirt;
            else if (v > 0.42f && v < 0.66f && std::fabs(u) < 0.24f) c = v < 0.47f ? skin.Gloves : skin.Shirt;
            else if (v > 0.1f && v <= 0.42f && std::fabs(u) < 0.14f && std::fabs(u) > 0.015f) c = skin.Trousers;
            else if (v > 0.05f && v <= 0.1f && std::fabs(u) < 0.16f && std::fabs(u) > 0.015f) c = skin.Shoes;
            put(x, y, c);
        }
    auto t = std::make_shared<engine::Texture>(size, size, std::move(px));
    t->Name = "Skin" + skin.Name;
    return t;
}

// Nothing is built here; the factories run when a key is requested. They capture their own string
// copies because the loop variables are gone by then.
void DriverCharacter::RegisterMeshes() {
    for (const char* key : MeshKeys) {
        std::string k = key;
        engine::ProceduralMeshes::Register("meshes/Driver/" + k, [k] { return MakeMesh(k); });
    }
    for (const auto& skin : DriverSkins()) {
        std::string name = skin.Name;
        // Looks the skin up by name at the time of the call rather than holding a copy of its
        // colours.
        engine::ProceduralTextures::Register("textures/icons/skins/" + name, [name] { return Icon(FindDriverSkin(name)); });
    }
}

SceneNode* DriverCharacter::Build(const DriverSkin& skin, SceneNode* parent) {
    auto* root = SceneNode::Create(skin.Name, parent);

    // Each driver gets its own controller. The seated pose itself comes from the rotations set on
    // the bones below.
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
    // The negative pitch leans the back 8 degrees rearward, and the head and arms inherit it.
    auto* spine = Bone("Spine", pelvis, {0, 0.1f, 0}, {-8, 0, 0});
    auto* head = Bone("Head", spine, {0, 0.52f, 0});
    // With the spine's lean the upper arm pitches -68 degrees and the forearm -93, which is about
    // level and pointing forward.
    auto* lUpperArm = Bone("LeftUpperArm", spine, {-0.22f, 0.46f, 0}, {-60, 0, 0});
    auto* lLowerArm = Bone("LeftLowerArm", lUpperArm, {0, -0.28f, 0}, {-25, 0, 0});
    auto* lHand = Bone("LeftHand", lLowerArm, {0, -0.28f, 0});
    auto* rUpperArm = Bone("RightUpperArm", spine, {0.22f, 0.46f, 0}, {-60, 0, 0});
    auto* rLowerArm = Bone("RightLowerArm", rUpperArm, {0, -0.28f, 0}, {-25, 0, 0});
    auto* rHand = Bone("RightHand", rLowerArm, {0, -0.28f, 0});
    // The thigh is nearly level and the shin, at a net -5 degrees, nearly upright. The ankle ends
    // up about 0.51 m below and 0.46 m ahead of the hips.
    auto* lUpperLeg = Bone("LeftUpperLeg", pelvis, {-0.1f, -0.04f, 0}, {-85, 0, 0});
    auto* lLowerLeg = Bone("LeftLowerLeg", lUpperLeg, {0, -0.42f, 0}, {80, 0, 0});
    auto* lFoot = Bone("LeftFoot", lLowerLeg, {0, -0.44f, 0});
    auto* rUpperLeg = Bone("RightUpperLeg", pelvis, {0.1f, -0.04f, 0}, {-85, 0, 0});
    auto* rLowerLeg = Bone("RightLowerLeg", rUpperLeg, {0, -0.42f, 0}, {80, 0, 0});
    auto* rFoot = Bone("RightFoot", rLowerLeg, {0, -0.44f, 0});

    const engine::Color eyes(0.08f, 0.06f, 0.05f), whites(0.96f, 0.96f, 0.94f), mouth(0.6f, 0.22f, 0.22f);
    const engine::Color sole(0.2f, 0.2f, 0.2f);
    AddView(pelvis, "Pelvis", {skin.Trousers});
    AddView(spine, "Torso", {skin.Shirt});
    // The colours must follow HeadMesh's slot order: skin, eyes and brows, whites, mouth.
    AddView(head, "Head", {skin.Skin, eyes, whites, mouth}, 0.35f);
    // A helmet replaces the hair views altogether, so no hair can poke through the shell.
    if (skin.Helmet) {
        AddView(head, "Helmet", {skin.HelmetColor, engine::Color(0.05f, 0.06f, 0.08f)}, 0.8f);
    } else {
        // A female skin gets two views, the long fall and the short cap, because the fall alone
        // leaves the top of the skull bare.
        AddView(head, skin.Female ? "LongHair" : "Hair", {skin.Hair}, 0.4f);
        if (skin.Female) AddView(head, "Hair", {skin.Hair}, 0.4f);
    }
    AddView(lUpperArm, "UpperArm", {skin.Shirt});
    AddView(rUpperArm, "UpperArm", {skin.Shirt});
    AddView(lLowerArm, "LowerArm", {skin.Shirt});
    AddView(rLowerArm, "LowerArm", {skin.Shirt});
    AddView(lHand, "Hand", {skin.Gloves}, 0.35f);
    AddView(rHand, "Hand", {skin.Gloves}, 0.35f);
    AddView(lUpperLeg, "UpperLeg", {skin.Trousers});
    AddView(rUpperLeg, "UpperLeg", {skin.Trousers});
    AddView(lLowerLeg, "LowerLeg", {skin.Trousers});
    AddView(rLowerLeg, "LowerLeg", {skin.Trousers});
    AddView(lFoot, "Foot", {skin.Shoes, sole});
    AddView(rFoot, "Foot", {skin.Shoes, sole});

    auto* rigNode = SceneNode::Create("Rig", root);
    rigNode->AddComponent<engine::Rig>();
    // The chains come after the last bone is placed, and each takes its upper, middle and end
    // joint in that order.
    AddChain(rigNode, "Left Hand", lUpperArm, lLowerArm, lHand);
    AddChain(rigNode, "Right Hand", rUpperArm, rLowerArm, rHand);
    AddChain(rigNode, "Left Leg", lUpperLeg, lLowerLeg, lFoot);
    AddChain(rigNode, "Right Leg", rUpperLeg, rLowerLeg, rFoot);
    root->AddComponent<engine::RigBuilder>();

    // Hands and feet are not passed on; as children of the forearms and shins they simply move
    // along with them.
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
    // The builder may return null, in which case the driver is still complete apart from the
    // ragdoll.
    if (auto* ragdoll = engine::RagdollHumanoid::Build(root, bones)) {
        // Seated drivers have no physical body until the kick.
        ragdoll->SetEnabled(false);
        // Disabling the script does not cover the physical skeleton, which is a separate node tree
        // and has to be switched off, and later on, by itself.
        if (ragdoll->SkeletonRoot) ragdoll->SkeletonRoot->SetActive(false);
    }
    return root;
}

}  // namespace content
