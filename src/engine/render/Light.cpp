/*
 * Registers lights in a ComponentList on construction, removes them on destruction, and answers
 * queries by filtering that list. Sun chooses from AllLights, so inactive lights never win; on
 * equal intensity the earlier one in the list stays.
 */
#include "engine/render/Light.h"

#include "engine/render/ComponentList.h"
#include "engine/scene/SceneNode.h"

namespace engine {

Light::Light() { ComponentList<Light>::Add(this); }
Light::~Light() { ComponentList<Light>::Remove(this); }

Vec3 Light::Direction() const { return Node() ? Node()->Forward() : math::Forward; }
Vec3 Light::Position() const { return Node() ? Node()->Position() : Vec3(0); }

std::vector<Light*> Light::AllLights() {
    std::vector<Light*> out;
    for (Light* l : ComponentList<Light>::Items())
        if (l->IsActiveAndEnabled() && l->Node()->IsLive()) out.push_back(l);
    return out;
}

Light* Light::Sun() {
    Light* best = nullptr;
    for (Light* l : AllLights())
        if (l->Type == LightType::Directional && (!best || l->Intensity > best->Intensity)) best = l;
    return best;
}

}  // namespace engine
