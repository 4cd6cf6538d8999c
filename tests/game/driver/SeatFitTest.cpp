#include <gtest/gtest.h>

#include "content/driver/DriverCharacter.h"
#include "content/meshes/HatchbackShape.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "game/driver/SeatDriver.h"
#include "support/EngineFixture.h"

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

class SeatFit : public testsupport::EngineFixture {};

// Seated at the seat the game uses, each skin's head sits in the front side window on the
// driver's side, between the belt line and the roof, and clear of the roof.
TEST_F(SeatFit, SeatedDriverFitsTheSideWindow) {
    auto* car = SceneNode::Create("Car");
    auto* seatDriver = SceneNode::Create("Seat Driver")->AddComponent<game::SeatDriver>();
    auto* seat = SceneNode::Create("Driver Transform", car);
    seat->SetLocalPosition(seatDriver->SeatPosition);

    engine::MeshPtr glass;
    for (const auto& part : content::HatchbackShape::Parts())
        if (part.Key == "meshes/Hatchback/WindowFL") glass = content::HatchbackShape::BuildPart(part);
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
            Vec3 p = content::HatchbackShape::Point(content::HatchbackShape::WAtZ(h.Center.z), j);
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
}

}  // namespace
