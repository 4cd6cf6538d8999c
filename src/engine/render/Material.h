#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

/// Which shader draws a material.
enum class ShaderKind {
    Standard,     ///< physically based, metallic-glossiness, lit, casts and receives shadows
    Unlit,        ///< colour x texture + emission, no lighting
    Transparent,  ///< Standard with alpha blending, drawn after opaque geometry back to front
    Sky,          ///< procedural sky (used as a camera background, not on meshes)
};

/// Render queue values: lower draws first.
namespace renderqueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace renderqueue

/// Named shader properties. Colours are given in sRGB like a colour picker; the renderer lights
/// in linear space. Well-known names: "_Color" (albedo), "_MainTex" (+ offset/scale),
/// "_Metallic" 0..1, "_Glossiness" 0..1 (alias "_Smoothness"), "_EmissionColor" (HDR, may exceed 1).
class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Standard);
    /// A copy with every property (textures shared, not duplicated).
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string Name;

    ShaderKind Shader() const { return _shader; }
    /// Also moves the render queue to the kind's default (Transparent -> 3000, others 2000).
    void SetShader(ShaderKind kind);
    /// Draw order bucket; >= 2500 draws as transparent (blended, back to front).
    int RenderQueue = renderqueue::Geometry;
    bool IsTransparent() const { return RenderQueue >= 2500 || _shader == ShaderKind::Transparent; }
    /// Draw both faces (leaves, glass panes, thin sheets).
    bool TwoSided = false;
    /// Additive instead of alpha blending for transparent materials (glows, sparks).
    bool Additive = false;

    void SetFloat(const std::string& name, float value);
    /// Value of a float property, or fallback when it was never set.
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    bool HasFloat(const std::string& name) const;
    void SetColor(const std::string& name, const Color& value);
    Color GetColor(const std::string& name, const Color& fallback = Color::White()) const;
    bool HasColor(const std::string& name) const;
    void SetTexture(const std::string& name, TexturePtr texture);
    TexturePtr GetTexture(const std::string& name) const;
    /// UV offset of a texture property (uv' = uv * scale + offset).
    void SetTextureOffset(const std::string& name, const Vec2& offset);
    Vec2 GetTextureOffset(const std::string& name) const;
    void SetTextureScale(const std::string& name, const Vec2& scale);
    Vec2 GetTextureScale(const std::string& name) const;

    // Shorthands for the well-known properties.
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& c) { SetColor("_Color", c); }
    TexturePtr MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

    /// Whether the two draw the same on any mesh: every property alike, the name aside (a
    /// renderer's own copy of a shared material, left as it was, draws like the original).
    bool DrawsLike(const Material& other) const;
    /// Whether the two may share one draw that takes each part's colour, emission, metallic and
    /// glossiness from its own material: alike in everything else (shader, textures, flags).
    bool SharesDrawWith(const Material& other) const;

    /// The lit shader's per-material values, linear, as looked up by name from "_Color",
    /// "_EmissionColor", "_Metallic" and "_Glossiness"; kept up to date by SetColor and SetFloat so
    /// the per-frame draw paths read them without name lookups.
    struct SurfaceValues {
        Vec4 Albedo{1};  ///< linear rgb, alpha
        Vec3 Emission{0};  ///< linear
        float Metallic = 0;
        float Glossiness = 0.5f;
    };
    const SurfaceValues& Surface() const { return _surface; }

    const std::map<std::string, float>& Floats() const { return _floats; }
    const std::map<std::string, Color>& Colors() const { return _colors; }

private:
    static const std::string& Canonical(const std::string& name);
    void RefreshSurface();

    ShaderKind _shader = ShaderKind::Standard;
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::map<std::string, TexturePtr> _textures;
    std::map<std::string, Vec4> _texTransforms;  // offset xy, scale zw
    SurfaceValues _surface;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
