/*
 * Reads one car's damage into a set of counts and the largest dent. It gathers parts and panels
 * from the damage controller's lists and then from the node's hierarchy, and classifies each one
 * once. Nothing on the car is changed.
 */
#include "game/damage/DamageReport.h"

#include <algorithm>
#include <unordered_set>

#include "engine/scene/SceneNode.h"
#include "game/damage/DetachableObject.h"
#include "game/damage/GlassDO.h"
#include "game/damage/LightObject.h"
#include "game/damage/VehicleDamageController.h"
#include "game/vehicle/Wheel.h"

namespace game {

DamageReportData DamageReport(const engine::SceneNode& car) {
    DamageReportData out;
    std::vector<DamageableObject*> parts;
    std::vector<DetachableObject*> panels;
    if (auto* damage = car.GetComponent<VehicleDamageController>(); damage && damage->IsSetUp()) {
        // Stops at the shorter of the two vertex lists, so a mesh without initial vertices adds
        // nothing.
        for (auto& e : damage->DamageableMeshes)
            for (size_t i = 0; i < e.Verts.size() && i < e.InitialVerts.size(); ++i)
                out.maxDent = std::max(out.maxDent, glm::length(e.Verts[i] - e.InitialVerts[i]));
        // The set-up lists still hold parts that fell off with their panel.
        for (auto& d : damage->DamageableObjects)
            if (d.Object) parts.push_back(d.Object.Get());
        for (auto& d : damage->DetachableObjects)
            if (d) panels.push_back(d.Get());
    }
    // Adds parts the controller does not list; the search keeps a part found both ways from being
    // counted twice.
    for (auto* d : car.GetComponentsInChildren<DamageableObject>(true))
        if (std::find(parts.begin(), parts.end(), d) == parts.end()) parts.push_back(d);
    for (auto* d : car.GetComponentsInChildren<DetachableObject>(true))
        if (std::find(panels.begin(), panels.end(), d) == panels.end()) panels.push_back(d);

    for (auto* p : panels) {
        // Tested first because Detach leaves IsLoose set; the other order would count fallen
        // panels as loose.
        if (p->IsDetached)
            ++out.detachedPanels;
        else if (p->IsLoose)
            ++out.loosePanels;
    }
    for (auto* p : parts) {
        if (!p->IsDead()) continue;
        // A lamp is also a GlassDO, so the narrower type must be tested first. Dead parts of other
        // kinds are not counted.
        if (dynamic_cast<LightObject*>(p))
            ++out.brokenLamps;
        else if (dynamic_cast<GlassDO*>(p))
            ++out.brokenGlass;
        else if (dynamic_cast<Wheel*>(p))
            ++out.deadWheels;
    }
    return out;
}

}  // namespace game
