// Every engine type reads its designer fields from scene data and writes them back unchanged.
#include <cmath>

#include "TypesFixture.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/types/ProceduralAssets.h"

namespace {

using engine::Json;

// Numbers compare to float precision; everything else exactly.
::testing::AssertionResult JsonNear(const Json& want, const Json& got, const std::string& where) {
    if (want.is_number() && got.is_number()) {
        double a = want.get<double>(), b = got.get<double>();
        // The equality test comes first because two equal infinities differ by NaN, which would
        // fail the tolerance. The tolerance is relative above 1 and absolute below it: 1200 may be
        // off by 0.012, and 0.1 by 0.00001. Numbers further apart drop through to the failure at
        // the end.
        if (a == b || std::fabs(a - b) <= 1e-5 * std::max(1.0, std::fabs(a))) return ::testing::AssertionSuccess();
    } else if (want.is_array() && got.is_array() && want.size() == got.size()) {
        // Lengths are known to match here. Arrays of different length skip this branch and fail
        // the plain comparison further down.
        for (size_t i = 0; i < want.size(); ++i)
            if (auto r = JsonNear(want[i], got[i], where + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    } else if (want.is_object() && got.is_object()) {
        // Only the wanted keys are walked, so extra keys in the written data are accepted. That
        // lets a table entry leave out "type" and fields the writer adds by itself.
        for (auto it = want.begin(); it != want.end(); ++it) {
            if (!got.contains(it.key())) return ::testing::AssertionFailure() << where << "." << it.key() << " missing";
            // The path grows with each level, so a failure deep inside names its place, such as
            // "HingeJoint.Limits.Min".
            if (auto r = JsonNear(*it, got[it.key()], where + "." + it.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    } else if (want == got) {
        return ::testing::AssertionSuccess();
    }
    // The wording follows the round trip: "read" is the data given to the loader, "wrote" is what
    // came back out.
    return ::testing::AssertionFailure() << where << ": wrote " << got.dump() << ", read " << want.dump();
}

// Scene files name references from a root node; the writer names them from the tree it writes.
void FromSceneTop(Json& j) {
    // Turns {"ref": "Target"} into {"ref": "Root/Target"} in place and goes no deeper into that
    // object. Other objects and arrays are searched through, so references inside lists such as
    // Rigs are reached, and plain values are left alone.
    if (j.is_object() && j.contains("ref")) j["ref"] = "Root/" + j["ref"].get<std::string>();
    else if (j.is_structured())
        for (auto& v : j) FromSceneTop(v);
}

struct Case {
    // Used both as the component's type and, with "N_" in front, as the name of the node that
    // carries it, so each type may appear only once in the table.
    const char* Type;
    const char* Fields;  // non-default values, in the form the encoder writes them
};

// References point at the node "Target" (a RigidBody and a Rig live there).
const Case Cases[] = {
    {"RigidBody", R"({"Mass": 1200, "Drag": 0.1, "AngularDrag": 0.3, "IsKinematic": true, "UseGravity": false,
                     "DetectCollisions": false, "CollisionDetection": "Continuous", "Interpolation": true})"},
    {"BoxCollider", R"({"Center": [0, 0.5, 1], "IsTrigger": true, "Friction": 0.9, "Bounciness": 0.2, "Size": [1.8, 0.6, 4.2]})"},
    {"SphereCollider", R"({"Radius": 0.33, "Center": [1, 2, 3]})"},
    {"CapsuleCollider", R"({"Radius": 0.2, "Height": 1.5, "Direction": "Z"})"},
    {"ConvexHullCollider", R"({"Points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]})"},
    {"MeshCollider", R"({"Mesh": {"asset": "meshes/Test/Tri"}})"},
    {"HingeJoint", R"({"ConnectedBody": {"ref": "Target"}, "Anchor": [0, 0, 1], "AutoConfigureConnectedAnchor": false,
                      "ConnectedAnchor": [1, 0, 0], "EnableCollision": true, "BreakForce": 5000, "BreakTorque": 900,
                      "Axis": [0, 1, 0], "UseLimits": true, "Limits": {"Min": -80, "Max": 5, "Bounciness": 0.1},
                      "UseSpring": true, "Spring": {"Spring": 50, "Damper": 2, "TargetPosition": -10}})"},
    {"ConfigurableJoint", R"({"Axis": [0, 0, 1], "SecondaryAxis": [1, 0, 0], "LowTwistLimit": -10, "HighTwistLimit": 40,
                             "Swing1Limit": 20, "Swing2Limit": 25, "DriveSpring": 100, "DriveDamper": 5})"},
    {"PhysicsWheel", R"({"Radius": 0.31, "Mass": 18, "SuspensionDistance": 0.2, "Center": [0, 0.1, 0],
                        "ForceAppPointDistance": 0.1, "Spring": 30000, "Damper": 3000, "TargetPosition": 0.4,
                        "ForwardFriction": {"ExtremumSlip": 0.3, "ExtremumValue": 1.1, "AsymptoteSlip": 0.9,
                                            "AsymptoteValue": 0.6, "Stiffness": 1.2},
                        "SidewaysFriction": {"ExtremumSlip": 0.25, "ExtremumValue": 1, "AsymptoteSlip": 0.6,
                                             "AsymptoteValue": 0.7, "Stiffness": 0.9},
                        "WheelDampingRate": 0.5, "StictionSpeed": 1.5, "LowSpeed": 0.5})"},
    {"Camera", R"({"FieldOfView": 55, "NearClip": 0.1, "FarClip": 600, "Clear": "SolidColor",
                  "BackgroundColor": [0.5, 0.25, 0, 1], "Viewport": [0, 0, 0.5, 1], "Depth": 2, "CullingMask": 255})"},
    {"Light", R"({"Type": "Spot", "LightColor": [1, 0.9, 0.8, 1], "Intensity": 2.5, "Range": 40, "SpotAngle": 50,
                 "Shadows": false, "ShadowStrength": 0.5, "ShadowBias": 0.02})"},
    {"MeshHolder", R"({"Mesh": {"asset": "meshes/Test/Tri"}})"},
    {"MeshRenderer", R"({"CastShadows": false, "ReceiveShadows": false,
                        "Materials": [{"asset": "materials/Red"}, {"asset": "materials/Red"}]})"},
    {"ParticleSystem", R"({"StartSize": 0.2, "StartLifetime": 1.5, "StartColor": [1, 0.5, 0, 1], "StartSpeed": 4,
                          "GravityModifier": 0.3, "Drag": 0.5, "EmissionRate": 30, "ConeAngle": 10, "ConeRadius": 0.1,
                          "MaxParticles": 200, "Looping": false, "Duration": 2, "PlayOnAwake": false,
                          "EndColor": [0, 0, 0, 0], "EndSizeMultiplier": 3, "Blend": "Additive"})"},
    {"TrailRenderer", R"({"Emitting": false, "Time": 4, "StartWidth": 0.2, "EndWidth": 0.1,
                         "StartColor": [0, 0, 0, 1], "EndColor": [0, 0, 0, 0.5], "MinVertexDistance": 0.3, "Additive": true})"},
    {"AudioSource", R"({"Clip": {"asset": "sounds/Test/Beep"}, "Volume": 0.5, "Pitch": 1.2, "Loop": true,
                       "SpatialBlend": 1, "MinDistance": 2, "MaxDistance": 80, "PlayOnAwake": false,
                       "IgnoreListenerVolume": true, "IgnoreListenerPause": true, "Mute": true})"},
    {"AudioListener", R"({})"},
    {"Animator", R"({"Speed": 0.5})"},
    {"RigBuilder", R"({"Rigs": [{"ref": "Target"}]})"},
    {"TwoBoneIKConstraint", R"({"Weight": 0.7, "Root": {"ref": "Target"}, "Mid": {"ref": "Target"},
                               "Tip": {"ref": "Target"}, "Target": {"ref": "Target"}, "TargetRotationWeight": 0.4})"},
    {"OrbitCamera", R"({"Target": {"ref": "Target"}, "TargetOffset": [0, 1, 0], "Distance": 7, "MinDistance": 3,
                       "MaxDistance": 12, "HorizontalAngleMin": -90, "HorizontalAngleMax": 90, "VerticalAngleMin": 0,
                       "VerticalAngleMax": 60, "YawRelativeToTarget": true, "Yaw": 30, "Pitch": 15, "LookSpeed": 2,
                       "ZoomSpeed": 0.5, "Smoothing": 0.2})"},
};

class RoundTripTest : public typestest::TypesFixture {
protected:
    void SetUp() override {
        TypesFixture::SetUp();
        // The test data names its assets by key. These makers and the small material file provide
        // them, so asset fields can be resolved without files of real content.
        engine::ProceduralMeshes::Register("meshes/Test/Tri", [] {
            auto m = std::make_shared<engine::Mesh>();
            m->Vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
            m->Normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
            m->Uvs = {{0, 0}, {0, 1}, {1, 0}};
            // One submesh whose single triangle uses vertices 0, 1 and 2.
            m->SubMeshes = {{{0, 1, 2}}};
            // Must follow the vertex assignment, since the bounds are worked out from the
            // positions present at the time.
            m->RecalculateBounds();
            return m;
        });
        engine::ProceduralClips::Register("sounds/Test/Beep", [] {
            return engine::AudioClip::FromSamples(std::vector<float>(480, 0.25f), 1, 48000, "Beep");
        });
        Write("materials/Red.json", R"({"colors": {"_Color": "#ff0000"}})");
    }
};

TEST_F(RoundTripTest, EveryEngineTypeWritesBackWhatItRead) {
    // Target carries both a RigidBody and a Rig, so the same reference can serve a ConnectedBody
    // field, a Rigs list and fields that point at a node.
    Json root = {{"name", "Root"},
                 {"children", Json::array({Json{{"name", "Target"},
                                                {"components", Json::array({Json{{"type", "RigidBody"}},
                                                                            Json{{"type", "Rig"}}})}}})}};
    // Each type gets a node of its own, named for example "N_Light", so its written form can be
    // found by name and does not mix with other components.
    for (const Case& c : Cases) {
        Json comp = Json::parse(c.Fields);
        // Only the copy handed to the loader gets the longer reference names. The comparison below
        // parses the table's text afresh, because the writer is expected to give back the short
        // form.
        FromSceneTop(comp);
        comp["type"] = c.Type;
        root["children"].push_back(Json{{"name", std::string("N_") + c.Type}, {"components", Json::array({comp})}});
    }
    // The whole table is built as one scene, so a single field the loader refuses stops the test
    // here, with the loader's message.
    auto scene = engine::SceneLoader::BuildScene(Json{{"nodes", Json::array({root})}}, "scenes/RoundTrip.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error();
    // Writing starts at Root itself, so references come out relative to it: "Target" and not
    // "Root/Target".
    Json written = engine::SceneLoader::ToJson(*scene.Value()->RootNodes().at(0));

    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Type);
        // Points into the written data and stays null if the node was lost. The assert below then
        // ends the whole test, not just this type.
        const Json* node = nullptr;
        for (const Json& n : written["children"])
            if (n["name"] == std::string("N_") + c.Type) node = &n;
        ASSERT_NE(node, nullptr);
        // Exactly one component is expected, so a type that added a second one to its node while
        // loading would show up here.
        ASSERT_EQ((*node)["components"].size(), 1u);
        const Json& comp = (*node)["components"][0];
        EXPECT_EQ(comp["type"], c.Type);
        // The table's entry is the wanted side, so its fields must come back while defaults
        // written beside them are ignored.
        EXPECT_TRUE(JsonNear(Json::parse(c.Fields), comp, c.Type));
    }
    // Catches problems that were logged during loading or writing without making the scene fail.
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
}

TEST_F(RoundTripTest, SetterFieldsReachTheComponents) {
    // Reads values back through the components' getters, where the round trip above compares JSON
    // alone and would miss a field that is stored but not applied.
    auto scene = engine::SceneLoader::LoadSceneFromString(R"({"nodes": [{"name": "Car", "components": [
        {"type": "RigidBody", "Mass": 1200, "Drag": -3, "CollisionDetection": "Continuous"},
        {"type": "ConvexHullCollider", "Points": [[0,0,0],[1,0,0],[0,1,0],[0,0,1]]},
        {"type": "MeshHolder", "Mesh": {"asset": "meshes/Test/Tri"}},
        {"type": "MeshRenderer", "Materials": [{"asset": "materials/Red"}]}]}]})",
                                                          "scenes/Setters.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error();
    engine::SceneNode* car = scene.Value()->RootNodes().at(0);
    auto* body = car->GetComponent<engine::RigidBody>();
    EXPECT_FLOAT_EQ(body->Mass(), 1200);
    EXPECT_FLOAT_EQ(body->Drag(), 0);  // the setter's own rule (negative reads as 0) applies to data too
    EXPECT_EQ(body->CollisionDetection(), engine::CollisionDetectionMode::Continuous);
    // The hull's four points form a tetrahedron, and the count shows that the whole list reached
    // the collider.
    EXPECT_EQ(car->GetComponent<engine::ConvexHullCollider>()->Points().size(), 4u);
    auto* holder = car->GetComponent<engine::MeshHolder>();
    // Asserted before use, since the next line looks inside the mesh.
    ASSERT_TRUE(holder->SharedMesh());
    EXPECT_EQ(holder->SharedMesh()->Vertices.size(), 3u);
    auto* renderer = car->GetComponent<engine::MeshRenderer>();
    ASSERT_EQ(renderer->SharedMaterials().size(), 1u);
    // The material file gives "#ff0000" without an alpha part, which reads as fully opaque.
    EXPECT_EQ(renderer->SharedMaterials()[0]->GetMainColor(), engine::Color(1, 0, 0, 1));
}

TEST_F(RoundTripTest, TemplateCopiesKeepSetterFieldsAndShareAssets) {
    // The values differ from the expected defaults of a body, so a copy made from scratch instead
    // of from the template would be noticed.
    auto tpl = engine::SceneLoader::LoadTemplateFromString(R"({"nodes": [{"name": "Box", "components": [
        {"type": "RigidBody", "Mass": 80, "IsKinematic": true},
        {"type": "MeshHolder", "Mesh": {"asset": "meshes/Test/Tri"}}]}]})",
                                                           "templates/Box.json");
    ASSERT_TRUE(tpl.Ok()) << tpl.Error();
    // The copy is made from the loaded node tree, not from the JSON, so fields set through setters
    // have to be carried over as well.
    engine::SceneNode* copy = engine::Instantiate(*tpl.Value());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->GetComponent<engine::RigidBody>()->Mass(), 80);
    EXPECT_TRUE(copy->GetComponent<engine::RigidBody>()->IsKinematic());
    // Compares the mesh handles and not their vertices: copying a node must leave both holders on
    // one shared asset.
    EXPECT_EQ(copy->GetComponent<engine::MeshHolder>()->SharedMesh(),
              tpl.Value()->GetComponent<engine::MeshHolder>()->SharedMesh());
}

TEST_F(RoundTripTest, WrongValueInASetterFieldNamesTheField) {
    auto scene = engine::SceneLoader::LoadSceneFromString(
        R"({"nodes": [{"name": "Car", "components": [{"type": "RigidBody", "Mass": "heavy"}]}]})", "scenes/Bad.json");
    ASSERT_FALSE(scene.Ok());
    // The message runs from the outside in: file, node path, component and field, then the reason.
    // A node at the top of the scene has the path "/Car".
    EXPECT_NE(scene.Error().find("scenes/Bad.json: /Car: RigidBody.Mass: expected number"), std::string::npos)
        << scene.Error();
}

// Defaults survive a write and a read for every creatable component the registry knows.
TEST_F(RoundTripTest, DefaultsOfEveryRegisteredComponentSurviveAWriteAndARead) {
    for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
        // The registry also holds types that are not components or cannot be created on their own;
        // there is nothing to write and read for those.
        if (!type->IsComponent() || !type->CanCreate()) continue;
        SCOPED_TRACE(type->Name());
        // The object is made on its own, outside a node or scene, so this covers plain defaults
        // and not values changed by coming alive.
        auto first = type->Create();
        engine::EncodeContext enc;
        Json written = engine::TypeRegistry::EncodeFields(*type, type->Cast(first.get()), enc);
        // Null values (empty references and assets, infinite limits) are the defaults already.
        Json fields = Json::object();
        // The float test guards the conversion, since get<double> throws on a string or an object.
        for (auto it = written.begin(); it != written.end(); ++it)
            if (!it->is_null() && !(it->is_number_float() && std::isinf(it->get<double>()))) fields[it.key()] = *it;
        // A fresh object, so a value that fails to be read cannot be hidden by the first object's
        // state.
        auto second = type->Create();
        engine::DecodeContext dec("<defaults>");
        // There is no scene to search here, so a reference lookup finds nothing.
        dec.FindFromRoot = [](std::string_view) -> engine::SceneNode* { return nullptr; };
        ASSERT_TRUE(engine::TypeRegistry::DecodeFields(*type, type->Cast(second.get()), fields, dec)) << dec.Error();
        // Compared with the full written data, not the filtered fields: the nulls and infinities
        // left out above must reappear from the second object's own defaults.
        EXPECT_TRUE(JsonNear(written, engine::TypeRegistry::EncodeFields(*type, type->Cast(second.get()), enc),
                             type->Name()));
    }
}

}  // namespace
