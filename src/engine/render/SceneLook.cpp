/*
 * Copies a map's look into the Environment that the render module shares with everyone, and puts
 * the defaults back when the component is disabled. Fields edited in between reach the renderer at
 * the next Apply.
 */
#include "engine/render/SceneLook.h"

#include "engine/render/RenderModule.h"

namespace engine {

void SceneLook::Apply() {
    RenderModule* r = RenderModule::Instance();
    // Without a render module there is nothing to copy to.
    if (!r) return;
    RenderEnvironment& e = r->Environment;
    e.SkyZenith = SkyZenith;
    e.SkyHorizon = SkyHorizon;
    e.Ground = Ground;
    e.AmbientIntensity = AmbientIntensity;
    e.SunDiscSize = SunDiscSize;
    e.CloudCover = CloudCover;
    e.CloudColor = CloudColor;
    e.Fog = Fog;
    e.FogColor = FogColor;
    e.FogDensity = FogDensity;
    e.Exposure = Exposure;
    e.BloomThreshold = BloomThreshold;
    e.BloomIntensity = BloomIntensity;
}

void SceneLook::OnDisabled() {
    // The next scene starts from the defaults, not from this map's fog.
    if (RenderModule* r = RenderModule::Instance()) r->Environment = RenderEnvironment{};
}

}  // namespace engine
