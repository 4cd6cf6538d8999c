#include <gtest/gtest.h>

#include "content/driver/DriverCharacter.h"
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/meshes/CarShape.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "game/driver/SeatDriver.h"
#include "support/EngineFixture.h"
#include "support/TestPaths.h"

namespace {

using engine::Bounds;
using engine::SceneNode;
using engine::Vec3;

engine::SceneNode* Find(SceneNode* n, const std::string& name) {
    if (n->Name == name) return n;
    for (size_t i = 0; i < n->ChildCount(); ++i)
        if (auto* hit = Find(n->GetChild(i), name)) return hit;
    return nullptr;
}

Bounds WorldBoundsBelow(SceneNode* n) {
    bool any = false;
    Bounds b;
    for (auto* r : n->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        Bounds w = r->WorldBounds();
        if (!any) b = w, any = true;
        else b.Encapsulate(w);
    }
    return b;
}

// A node a car's template places ("Driver Transform", "Driver Feet"), or the game's default.
Vec3 TemplatePoint(const std::string& car, const std::string& node, const Vec3& fallback) {
    std::ifstream in(testsupport::AssetsDir() + "/templates/" + car + ".json");
    nlohmann::json t = nlohmann::json::parse(in, nullptr, false);
    if (t.is_discarded()) return fallback;
    for (const auto& child : t["nodes"][0].value("children", nlohmann::json::array()))
        if (child.value("name", "") == node) {
            const auto& p = child["position"];
            return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        }
    return fallback;
}
Vec3 TemplateSeat(const std::string& car, const Vec3& fallback) { return TemplatePoint(car, "Driver Transform", fallback); }

class SeatFit : public testsupport::EngineFixture {};

// Seated at each car's seat, each skin's head sits in the front side window on the
// driver's side, between the belt line and the roof, and clear of the roof.
TEST_F(SeatFit, SeatedDriverFitsTheSideWindow) {
    auto* seatDriver = SceneNode::Create("Seat Driver")->AddComponent<game::SeatDriver>();
    for (const content::CarProportions& model : content::CarModels()) {
        SCOPED_TRACE(model.Name);
        const content::CarShape shape(model);
        auto* car = SceneNode::Create("Car");
        auto* seat = SceneNode::Create("Driver Transform", car);
        seat->SetLocalPosition(TemplateSeat(model.Name, seatDriver->SeatPosition));

        engine::MeshPtr glass;
        for (const auto& part : shape.Parts())
            if (part.Key == "meshes/" + model.Name + "/WindowFL") glass = shape.BuildPart(part);
        ASSERT_TRUE(glass);
        const Bounds window = glass->LocalBounds();
        ASSERT_LT(window.Center.x, 0) << "the left window is on the driver's side";

        for (const auto& skin : content::DriverSkins()) {
            SCOPED_TRACE(skin.Name);
            SceneNode* driver = content::DriverCharacter::Build(skin, seat);
            SceneNode* head = Find(driver, "Head");
            ASSERT_TRUE(head);
            Bounds h = WorldBoundsBelow(head);
            // Roof height right above the head: the highest skin point within 5 cm of its centre line.
            float roof = 0;
            for (float j = 0; j < 128; j += 0.25f) {
                Vec3 p = shape.Point(shape.WAtZ(h.Center.z), j);
                if (std::fabs(p.x - h.Center.x) < 0.05f && p.y > 1.0f) roof = std::max(roof, p.y);
            }
            ASSERT_GT(roof, 1.0f);
            EXPECT_LT(h.Max().y + 0.01f, roof) << "hair through the roof";
            EXPECT_GT(h.Center.y, window.Min().y + 0.1f) << "head below the window sill";
            EXPECT_LT(h.Center.y, window.Max().y);
            EXPECT_GT(h.Center.z, window.Min().z) << "head behind the front window (at the pillar)";
            EXPECT_LT(h.Center.z, window.Max().z);
            SceneNode::Destroy(driver);
        }
        SceneNode::Destroy(car);
    }
}

// Seated with his legs fitted to each car's footwell, every point of the driver's legs and shoes
// stays inside the body: above its underside where he is (which rises over the front wheels),
// below the window line and within the sides. Unfitted, his shins hang half a metre below the
// hips, through the floor of every car.
TEST_F(SeatFit, SeatedDriversLegsStayInsideTheBody) {
    auto* seatDriver = SceneNode::Create("Seat Driver")->AddComponent<game::SeatDriver>();
    for (const content::CarProportions& model : content::CarModels()) {
        SCOPED_TRACE(model.Name);
        const content::CarShape shape(model);
        auto* car = SceneNode::Create("Car");
        // A car turned and raised: the fit works in the car's own space.
        car->SetPosition({3, 0.7f, -2});
        car->SetEulerAngles({4, 30, -3});
        auto* seat = SceneNode::Create("Driver Transform", car);
        seat->SetLocalPosition(TemplateSeat(model.Name, seatDriver->SeatPosition));
        SceneNode::Create("Driver Feet", car)->SetLocalPosition(TemplatePoint(model.Name, "Driver Feet", seatDriver->FeetPosition));

        SceneNode* driver = content::DriverCharacter::Build(content::DriverSkins().front(), seat);
        std::vector<std::pair<SceneNode*, engine::Quat>> built;
        for (const char* bone : {"LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"})
            built.emplace_back(Find(driver, bone), Find(driver, bone)->LocalRotation());
        seatDriver->FitLegs(car, driver);
        int checked = 0;
        float lowest = 1e9f;
        for (const char* bone : {"LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"}) {
            SCOPED_TRACE(bone);
            SceneNode* b = Find(driver, bone);
            ASSERT_TRUE(b);
            for (size_t c = 0; c < b->ChildCount(); ++c) {
                auto* holder = b->GetChild(c)->GetComponent<engine::MeshHolder>();
                if (!holder || !holder->SharedMesh()) continue;
                for (const Vec3& v : holder->SharedMesh()->Vertices) {
                    const Vec3 p = car->InverseTransformPoint(b->GetChild(c)->TransformPoint(v));
                    const float underside = shape.Point(shape.WAtZ(p.z), 0).y;
                    lowest = std::min(lowest, p.y - underside);
                    ASSERT_GT(p.y, underside + 0.005f) << "through the floor at z " << p.z;
                    ASSERT_LT(p.y, model.BeltAtZero + model.BeltSlope * p.z) << "above the window line at z " << p.z;
                    ASSERT_LT(std::fabs(p.x), model.Half - 0.05f);
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 100);
        // Feet on the floor, not floating: the lowest sole point within 6 cm of the underside.
        EXPECT_LT(lowest, 0.06f);
        // At the kick the legs go back to the pose the ragdoll was built in, exactly.
        seatDriver->ReleaseLegs(driver);
        for (const auto& [bone, local] : built) EXPECT_EQ(bone->LocalRotation(), local) << bone->Name;
        SceneNode::Destroy(car);
    }
}

}  // namespace
