/*
 * Tells the type registry how to read, write and clone the rendering components, from cameras and
 * lights to particles and the scene's look. RegisterRenderTypes registers three enums and then the
 * components, passing each component's description to its macro. Fields are bound straight to data
 * members, except the mesh and the material list, which sit behind accessors and go through
 * Property. Methods such as Play are added as operations.
 */
#include "engine/data/TypeRegistry.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneLook.h"
#include "engine/render/TrailRenderer.h"
#include "engine/types/Property.h"
#include "engine/types/TypesInternal.h"

namespace engine::types {
namespace {

// Names are per type: "Clear" is a field here, while ParticleSystem and TrailRenderer use it for
// an operation.
void DescribeCamera(TypeBuilder<Camera>& t) {
    t.Field("FieldOfView", &Camera::FieldOfView)
        .Field("NearClip", &Camera::NearClip)
        .Field("FarClip", &Camera::FarClip)
        .Field("Clear", &Camera::Clear)
        .Field("BackgroundColor", &Camera::BackgroundColor)
        .Field("Viewport", &Camera::Viewport)
        .Field("Depth", &Camera::Depth)
        .Field("CullingMask", &Camera::CullingMask);
}

// The compiler checks the member pointers but not the quoted names, so a mistyped name still
// builds and is registered as spelled.
void DescribeLight(TypeBuilder<Light>& t) {
    t.Field("Type", &Light::Type)
        .Field("LightColor", &Light::LightColor)
        .Field("Intensity", &Light::Intensity)
        .Field("Range", &Light::Range)
        .Field("SpotAngle", &Light::SpotAngle)
        .Field("Shadows", &Light::Shadows)
        .Field("ShadowStrength", &Light::ShadowStrength)
        .Field("ShadowBias", &Light::ShadowBias);
}

void DescribeRenderer(TypeBuilder<MeshRenderer>& t) {
    t.Field("CastShadows", &MeshRenderer::CastShadows)
        .Field("ReceiveShadows", &MeshRenderer::ReceiveShadows)
        .Field("Static", &MeshRenderer::Static);
    // Property is a free function, so it cannot join the chain above. The getter's vector is a
    // copy: decoding changes that copy and hands the whole list to SetSharedMaterials, and cloning
    // passes on the same material pointers, not new materials.
    Property(t, "Materials", [](const MeshRenderer& r) { return r.SharedMaterials(); },
             [](MeshRenderer& r, std::vector<MaterialPtr> m) { r.SetSharedMaterials(std::move(m)); });
}

void DescribeParticles(TypeBuilder<ParticleSystem>& t) {
    t.Field("StartSize", &ParticleSystem::StartSize)
        .Field("StartLifetime", &ParticleSystem::StartLifetime)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("GravityModifier", &ParticleSystem::GravityModifier)
        .Field("Drag", &ParticleSystem::Drag)
        .Field("EmissionRate", &ParticleSystem::EmissionRate)
        .Field("ConeAngle", &ParticleSystem::ConeAngle)
        .Field("ConeRadius", &ParticleSystem::ConeRadius)
        .Field("MaxParticles", &ParticleSystem::MaxParticles)
        .Field("Looping", &ParticleSystem::Looping)
        .Field("Duration", &ParticleSystem::Duration)
        .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("EndColor", &ParticleSystem::EndColor)
        .Field("EndSizeMultiplier", &ParticleSystem::EndSizeMultiplier)
        .Field("Blend", &ParticleSystem::Blend)
        .Field("Sprite", &ParticleSystem::Sprite);
    // Operations are registered apart from the fields; writing the fields above calls none of
    // these methods.
    t.Operation("Play", &ParticleSystem::Play);
    t.Operation("Stop", &ParticleSystem::Stop);
    t.Operation("Clear", &ParticleSystem::Clear);
}

// All nine fields are data members, so the order in which they are written makes no difference.
void DescribeTrail(TypeBuilder<TrailRenderer>& t) {
    t.Field("Emitting", &TrailRenderer::Emitting)
        .Field("Time", &TrailRenderer::Time)
        .Field("StartWidth", &TrailRenderer::StartWidth)
        .Field("EndWidth", &TrailRenderer::EndWidth)
        .Field("StartColor", &TrailRenderer::StartColor)
        .Field("EndColor", &TrailRenderer::EndColor)
        .Field("MinVertexDistance", &TrailRenderer::MinVertexDistance)
        .Field("Additive", &TrailRenderer::Additive)
        .Field("FlatNormal", &TrailRenderer::FlatNormal);
    t.Operation("Clear", &TrailRenderer::Clear);
}

// Writing one of these fields stores into the member and calls no SceneLook method; Apply is a
// separate operation.
void DescribeLook(TypeBuilder<SceneLook>& t) {
    t.Field("SkyZenith", &SceneLook::SkyZenith)
        .Field("SkyHorizon", &SceneLook::SkyHorizon)
        .Field("Ground", &SceneLook::Ground)
        .Field("AmbientIntensity", &SceneLook::AmbientIntensity)
        .Field("SunDiscSize", &SceneLook::SunDiscSize)
        .Field("CloudCover", &SceneLook::CloudCover)
        .Field("CloudColor", &SceneLook::CloudColor)
        .Field("Fog", &SceneLook::Fog)
        .Field("FogColor", &SceneLook::FogColor)
        .Field("FogDensity", &SceneLook::FogDensity)
        .Field("Exposure", &SceneLook::Exposure)
        .Field("BloomThreshold", &SceneLook::BloomThreshold)
        .Field("BloomIntensity", &SceneLook::BloomIntensity);
    t.Operation("Apply", &SceneLook::Apply);
}

}  // namespace

void RegisterRenderTypes() {
    // Names and constants are paired by hand, so a constant added to one of these enums has no
    // name here until its pair is added.
    WP_REGISTER_ENUM(CameraClear, "CameraClear",
                     {{"Sky", CameraClear::Sky}, {"SolidColor", CameraClear::SolidColor},
                      {"DepthOnly", CameraClear::DepthOnly}});
    WP_REGISTER_ENUM(LightType, "LightType",
                     {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
    WP_REGISTER_ENUM(ParticleBlend, "ParticleBlend", {{"Alpha", ParticleBlend::Alpha}, {"Additive", ParticleBlend::Additive}});

    WP_REGISTER_COMPONENT(Camera, "Camera", DescribeCamera);
    WP_REGISTER_COMPONENT(Light, "Light", DescribeLight);
    // The mesh is the only field, and decoding it ends in SetSharedMesh. A failed decode returns
    // before that call and leaves the current mesh in place.
    WP_REGISTER_COMPONENT(MeshHolder, "MeshHolder", [](TypeBuilder<MeshHolder>& t) {
        Property(t, "Mesh", [](const MeshHolder& h) { return h.SharedMesh(); },
                 [](MeshHolder& h, MeshPtr m) { h.SetSharedMesh(std::move(m)); });
    });
    WP_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer", DescribeRenderer);
    // DrawGroup lists no fields or operations, but the empty description still lets it be
    // registered by name like the others.
    WP_REGISTER_COMPONENT(DrawGroup, "DrawGroup", [](TypeBuilder<DrawGroup>&) {});
    WP_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem", DescribeParticles);
    WP_REGISTER_COMPONENT(TrailRenderer, "TrailRenderer", DescribeTrail);
    WP_REGISTER_COMPONENT(SceneLook, "SceneLook", DescribeLook);
}

}  // namespace engine::types
