/*
 * Checks the props from two sides: the meshes that PropMeshLibrary builds, and the JSON templates
 * that place them. The mesh tests look at index and normal data, the height of the base and the
 * enclosed volume. The template test reads each file under templates/props and checks that its
 * mesh, materials, body, collider and joint agree. PropMeshLibrary must be registered before a
 * mesh key can be looked up, so both paths do that first.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/props/PropMeshLibrary.h"
#include "engine/types/ProceduralAssets.h"
#include "support/TestPaths.h"

namespace {

using engine::Mesh;
using engine::Vec3;
using nlohmann::json;

engine::MeshPtr Make(const std::string& key) {
    // Registration is repeated on every call, so a test needs no other test to have run before it.
    content::PropMeshLibrary::Register();
    return engine::ProceduralMeshes::Make(key);
}

double Volume(const Mesh& m) {
    // Sums the signed tetrahedra between the origin and each triangle. A closed unit cube wound
    // outward gives 1 and one wound inward gives -1, wherever it stands.
    double v = 0;
    for (const auto& s : m.SubMeshes)
        for (size_t i = 0; i + 2 < s.Indices.size(); i += 3) {
            Vec3 a = m.Vertices[s.Indices[i]], b = m.Vertices[s.Indices[i + 1]], c = m.Vertices[s.Indices[i + 2]];
            v += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
    return v;
}

TEST(PropMeshes, EveryKeyBuildsAWellFormedMeshStandingOnTheGround) {
    for (const std::string& key : content::PropMeshLibrary::Keys()) {
        SCOPED_TRACE(key);
        auto m = Make(key);
        ASSERT_TRUE(m);
        ASSERT_FALSE(m->Vertices.empty());
        EXPECT_EQ(m->Normals.size(), m->Vertices.size());
        EXPECT_EQ(m->Uvs.size(), m->Vertices.size());
        for (const auto& s : m->SubMeshes) {
            EXPECT_FALSE(s.Indices.empty()) << "an empty material slot";
            EXPECT_EQ(s.Indices.size() % 3, 0u);
            for (uint32_t i : s.Indices) ASSERT_LT(i, m->Vertices.size());
        }
        for (const Vec3& n : m->Normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
        // Placed at y = 0, a prop neither floats nor sinks (decals and the road lie flat). Rocks
        // and bushes are bedded in; the concrete block is centred and its template lifts it.
        float bottom = m->LocalBounds().Min().y, height = m->LocalBounds().Size().y;
        // A rock or bush may reach below the ground by less than half its height: one 2 m tall
        // must have its base above -1 m and no higher than 0.
        if (key == "meshes/Props/ConcreteBlock") EXPECT_NEAR(bottom, -0.5f, 1e-4f);
        else if (key.find("Rock") != std::string::npos || key.find("Bush") != std::string::npos)
            EXPECT_TRUE(bottom <= 0.0f && bottom > -0.5f * height) << bottom;
        else EXPECT_NEAR(bottom, 0.0f, 0.02f);
    }
}

// A positive volume means the faces wind outward, so back-face culling keeps the outside.
TEST(PropMeshes, SolidPropsWindOutward) {
    // The lower limit fails a mesh that is inside out, and the upper one a wrong scale: a crate of
    // twice the size would hold eight times the volume.
    struct Case {
        const char* key;
        double minVolume, maxVolume;  // m^3
    } cases[] = {
        {"meshes/Props/Crate", 0.8, 1.2},          {"meshes/Props/ConcreteBlock", 1.9, 2.1},
        {"meshes/Props/Container", 30, 40},        {"meshes/Props/Cone", 0.01, 0.05},
        {"meshes/Props/TyreStack", 0.1, 0.4},      {"meshes/Props/JerseyBarrier", 0.5, 0.9},
        {"meshes/Props/Building", 400, 520},       {"meshes/Props/RockLarge", 5, 60},
        {"meshes/Props/QuarterPipe", 20, 120},     {"meshes/Props/KickerLarge", 10, 30},
    };
    for (const Case& c : cases) {
        auto m = Make(c.key);
        ASSERT_TRUE(m) << c.key;
        double v = Volume(*m);
        EXPECT_GT(v, c.minVolume) << c.key;
        EXPECT_LT(v, c.maxVolume) << c.key;
    }
}

json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    // A file that is absent or malformed makes parse() throw, which GoogleTest reports as a
    // failure of the running test.
    return json::parse(in);
}

// Returns the first component of that type, or null if there is none. The pointer leads into the
// node, so the document must outlive it and stay unchanged.
const json* Component(const json& node, const std::string& type) {
    auto it = node.find("components");
    if (it == node.end()) return nullptr;
    for (const json& c : *it)
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// What makes a prop placeable: its meshes and materials exist, what moves is not drawn as
// static geometry (its batch would be rebuilt every frame), what is static has no body, and a
// breakable prop has a body and a finite break force.
TEST(PropTemplates, MeshesMaterialsBodiesAndBreakRulesAgree) {
    content::PropMeshLibrary::Register();
    const std::filesystem::path root = testsupport::AssetsDir();
    int templates = 0;
    std::set<std::string> movers, statics;
    for (const auto& entry : std::filesystem::directory_iterator(root / "templates/props")) {
        SCOPED_TRACE(entry.path().filename().string());
        json doc = ReadJson(entry.path());
        // This is an ordinary key that happens to begin with slashes; the parser accepts no real
        // comments by default.
        ASSERT_TRUE(doc.contains("// what")) << "a template says what it is";
        // A missing "nodes" reads as size 0 and stops the test here, before element 0 is used.
        ASSERT_EQ(doc["nodes"].size(), 1u);
        ++templates;
        // Holds the root and its direct children. Deeper nodes are not visited, so the rules below
        // do not reach them.
        std::vector<const json*> nodes = {&doc["nodes"][0]};
        if (auto kids = doc["nodes"][0].find("children"); kids != doc["nodes"][0].end())
            for (const json& child : *kids) nodes.push_back(&child);
        for (const json* node : nodes) {
            const json* holder = Component(*node, "MeshHolder");
            const json* renderer = Component(*node, "MeshRenderer");
            // A node that draws nothing is skipped whole, including any body or joint on it.
            if (!holder) continue;
            ASSERT_TRUE(renderer);
            std::string mesh = (*holder)["Mesh"]["asset"];
            // The five named meshes pass without a lookup, because this test registers
            // PropMeshLibrary alone.
            EXPECT_TRUE(engine::ProceduralMeshes::Has(mesh) || mesh == "meshes/Props/Ramp1m" ||
                        mesh == "meshes/Props/Ramp2m" || mesh == "meshes/Props/Ramp3m" ||
                        mesh == "meshes/Props/Kicker" || mesh == "meshes/Props/Barrel")
                << mesh;
            for (const json& m : (*renderer)["Materials"]) {
                std::string key = m["asset"];
                EXPECT_TRUE(std::filesystem::exists(root / (key + ".json"))) << key;
            }
            const json* body = Component(*node, "RigidBody");
            const json* joint = Component(*node, "Joint");
            // A missing Static counts as false, so a fixed prop has to state it.
            bool isStatic = renderer->value("Static", false);
            std::string name = node->value("name", "");
            if (body) {
                movers.insert(name);
                EXPECT_FALSE(isStatic) << "a moving prop drawn as static geometry";
                // A missing mass reads as 0 and fails, so a body must give its own.
                EXPECT_GT(body->value("Mass", 0.0), 0.0);
                EXPECT_TRUE(Component(*node, "BoxCollider") || Component(*node, "CapsuleCollider")) << "a body needs a shape";
            } else {
                statics.insert(name);
                EXPECT_TRUE(isStatic) << "a fixed prop left out of the static batches";
            }
            if (joint) {
                EXPECT_TRUE(body) << "a joint holds a body";
                // The default of 1e30 is far above the limit, so a joint without a BreakForce
                // fails as well.
                EXPECT_LT(joint->value("BreakForce", 1e30), 1e6) << "a break rule needs a finite force";
            }
        }
    }
    // Without a minimum, an empty folder would pass, since the loop would check nothing.
    EXPECT_GE(templates, 30);
    // These are node names from inside the templates, not file names.
    for (const char* mover : {"Cone", "Crate", "Barrel", "FencePanel", "PlasticBarrier"}) EXPECT_TRUE(movers.count(mover)) << mover;
}

}  // namespace
