/*
 * Stores shader properties in maps keyed by name and caches four of them, colours converted to
 * linear, in _surface. Writes must go through SetColor and SetFloat, or be followed by
 * RefreshSurface, for that cache to stay right. DrawsLike and SharesDrawWith compare the maps and
 * flags of two materials to decide how far their draws can be merged.
 */
#include "engine/render/Material.h"

#include "engine/render/RenderTypes.h"

namespace engine {

Material::Material(std::string name, ShaderKind shader) : Name(std::move(name)) {
    SetShader(shader);
    _colors["_Color"] = Color::White();
    _colors["_EmissionColor"] = Color::Black();
    _floats["_Metallic"] = 0.0f;
    _floats["_Glossiness"] = 0.5f;
    // The defaults were put straight into the maps, past the setters, so the cache has to be
    // filled here.
    RefreshSurface();
}

void Material::RefreshSurface() {
    // The same fallbacks the name lookups had.
    const Color albedo = GetColor("_Color", Color::White());
    const Vec3 a = ToLinear(albedo);
    // Alpha is not a colour and skips the linear conversion.
    _surface.Albedo = Vec4(a, albedo.a);
    _surface.Emission = ToLinear(GetColor("_EmissionColor", Color::Black()));
    _surface.Metallic = GetFloat("_Metallic", 0.0f);
    _surface.Glossiness = GetFloat("_Glossiness", 0.5f);
}

// Overwrites a RenderQueue set by hand, so a custom queue must be assigned after this call.
void Material::SetShader(ShaderKind kind) {
    _shader = kind;
    RenderQueue = kind == ShaderKind::Transparent ? renderqueue::Transparent
                  : kind == ShaderKind::Sky       ? renderqueue::Background
                                                  : renderqueue::Geometry;
}

// May return a reference to its own argument, so the result must not outlive name.
const std::string& Material::Canonical(const std::string& name) {
    static const std::string glossiness = "_Glossiness";
    return name == "_Smoothness" ? glossiness : name;
}

void Material::SetFloat(const std::string& name, float value) {
    const std::string& key = Canonical(name);
    _floats[key] = value;
    // Tests the canonical key, so a write to "_Smoothness" refreshes the cache too.
    if (key == "_Metallic" || key == "_Glossiness") RefreshSurface();
}
float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = _floats.find(Canonical(name));
    return it == _floats.end() ? fallback : it->second;
}
bool Material::HasFloat(const std::string& name) const { return _floats.count(Canonical(name)) != 0; }

void Material::SetColor(const std::string& name, const Color& value) {
    _colors[name] = value;
    if (name == "_Color" || name == "_EmissionColor") RefreshSurface();
}
Color Material::GetColor(const std::string& name, const Color& fallback) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? fallback : it->second;
}
bool Material::HasColor(const std::string& name) const { return _colors.count(name) != 0; }

void Material::SetTexture(const std::string& name, TexturePtr texture) { _textures[name] = std::move(texture); }
TexturePtr Material::GetTexture(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

void Material::SetTextureOffset(const std::string& name, const Vec2& offset) {
    // An existing entry is kept, so a scale set earlier survives; a new one starts at offset 0 and
    // scale 1, which leaves the UVs unchanged.
    auto it = _texTransforms.try_emplace(name, Vec4(0, 0, 1, 1)).first;
    it->second.x = offset.x;
    it->second.y = offset.y;
}
Vec2 Material::GetTextureOffset(const std::string& name) const {
    auto it = _texTransforms.find(name);
    return it == _texTransforms.end() ? Vec2(0) : Vec2(it->second.x, it->second.y);
}
void Material::SetTextureScale(const std::string& name, const Vec2& scale) {
    auto it = _texTransforms.try_emplace(name, Vec4(0, 0, 1, 1)).first;
    it->second.z = scale.x;
    it->second.w = scale.y;
}
Vec2 Material::GetTextureScale(const std::string& name) const {
    auto it = _texTransforms.find(name);
    return it == _texTransforms.end() ? Vec2(1) : Vec2(it->second.z, it->second.w);
}

// Textures compare by pointer. A property set to its default still differs from one never set, so
// the answer can be false for materials that look alike.
bool Material::DrawsLike(const Material& o) const {
    if (this == &o) return true;
    return _shader == o._shader && RenderQueue == o.RenderQueue && TwoSided == o.TwoSided && Additive == o.Additive &&
           _floats == o._floats && _colors == o._colors && _textures == o._textures &&
           _texTransforms == o._texTransforms;
}

bool Material::SharesDrawWith(const Material& o) const {
    if (this == &o) return true;
    // The values a merged draw sends per part.
    auto perPart = [](const std::string& k) {
        return k == "_Color" || k == "_EmissionColor" || k == "_Metallic" || k == "_Glossiness";
    };
    // Walks both sorted maps in step, passing over the per-part keys. {"_Cutoff", "_Metallic"}
    // against {"_Cutoff"} matches: "_Cutoff" is compared, "_Metallic" is skipped, and both reach
    // their end together.
    auto sameBut = [&](const auto& a, const auto& b) {
        auto i = a.begin(), j = b.begin();
        for (;;) {
            while (i != a.end() && perPart(i->first)) ++i;
            while (j != b.end() && perPart(j->first)) ++j;
            if (i == a.end() || j == b.end()) return i == a.end() && j == b.end();
            if (i->first != j->first || !(i->second == j->second)) return false;
            ++i, ++j;
        }
    };
    return _shader == o._shader && RenderQueue == o.RenderQueue && TwoSided == o.TwoSided && Additive == o.Additive &&
           _textures == o._textures && _texTransforms == o._texTransforms && sameBut(_floats, o._floats) &&
           sameBut(_colors, o._colors);
}

}  // namespace engine
