/*
 * Turns a parsed JSON object into a Material, stopping at the first problem. MaterialFromJson
 * creates the material and a DecodeContext; ReadAll fills the one while the other keeps the error.
 * A reader that meets an error returns false, and that false passes straight up to
 * MaterialFromJson, which makes it a failed Result. Textures are loaded through AssetDatabase
 * during the read, so one that fails to load fails the whole material.
 */
#include "engine/types/MaterialFile.h"

#include "engine/data/AssetDatabase.h"
#include "engine/data/FieldCodec.h"

namespace engine {
namespace {

// Matches only at position 0, so "//note" is a comment and "a//b" is not.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

bool ReadShader(const Json& j, Material& m, DecodeContext& c) {
    if (!j.is_string()) return c.TypeMismatch("string", j);
    const std::string s = j.get<std::string>();
    if (s == "Standard") m.SetShader(ShaderKind::Standard);
    else if (s == "Unlit") m.SetShader(ShaderKind::Unlit);
    else if (s == "Transparent") m.SetShader(ShaderKind::Transparent);
    else return c.Fail("unknown shader \"" + s + "\" (Standard, Unlit or Transparent)");
    return true;
}

// Sets the property only after the whole object is read and the asset loaded, so key order in the
// file does not matter and a failure leaves this property untouched.
bool ReadTexture(const std::string& property, const Json& j, Material& m, DecodeContext& c) {
    if (!j.is_object()) return c.TypeMismatch("object {\"asset\", \"offset\", \"scale\"}", j);
    Vec2 offset{0}, scale{1};
    std::string key;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto scope = c.Field(it.key());
        if (IsComment(it.key())) continue;
        if (it.key() == "asset") {
            if (!it->is_string() || it->get<std::string>().empty()) return c.TypeMismatch("asset key string", *it);
            key = it->get<std::string>();
        } else if (it.key() == "offset") {
            if (!detail::Decode(*it, offset, c)) return false;
        } else if (it.key() == "scale") {
            if (!detail::Decode(*it, scale, c)) return false;
        } else {
            return c.Fail("unknown key (asset, offset, scale)");
        }
    }
    // Only a missing "asset" gets here with an empty key, since an empty string is refused in the
    // loop: {"scale": [2, 2]} ends here.
    if (key.empty()) return c.Fail("a texture needs \"asset\"");
    auto texture = AssetDatabase::Load<Texture>(key);
    if (!texture) return c.Fail(texture.Error());
    m.SetTexture(property, texture.Value());
    m.SetTextureOffset(property, offset);
    m.SetTextureScale(property, scale);
    return true;
}

bool ReadAll(const Json& j, Material& m, DecodeContext& c) {
    if (!j.is_object()) return c.TypeMismatch("object", j);
    // The shader first: it resets the render queue, which a later "renderQueue" overrides.
    if (j.contains("shader")) {
        // Held in a named variable so that it lasts until ReadShader has returned; a temporary
        // would be gone by the end of this statement.
        auto scope = c.Field("shader");
        if (!ReadShader(j["shader"], m, c)) return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // The shader was applied above; applying it again here could undo a "renderQueue" read
        // before it.
        if (IsComment(key) || key == "shader") continue;
        auto scope = c.Field(key);
        const Json& v = *it;
        if (key == "renderQueue") {
            if (!detail::Decode(v, m.RenderQueue, c)) return false;
        } else if (key == "twoSided") {
            if (!detail::Decode(v, m.TwoSided, c)) return false;
        } else if (key == "additive") {
            if (!detail::Decode(v, m.Additive, c)) return false;
        } else if (key == "colors" || key == "floats" || key == "textures") {
            if (!v.is_object()) return c.TypeMismatch("object", v);
            for (auto p = v.begin(); p != v.end(); ++p) {
                if (IsComment(p.key())) continue;
                auto inner = c.Field(p.key());
                if (key == "colors") {
                    Color col;
                    if (!detail::Decode(*p, col, c)) return false;
                    m.SetColor(p.key(), col);
                } else if (key == "floats") {
                    float f = 0;
                    if (!detail::Decode(*p, f, c)) return false;
                    m.SetFloat(p.key(), f);
                } else if (!ReadTexture(p.key(), *p, m, c)) {
                    return false;
                }
            }
        } else {
            return c.Fail("unknown key (shader, renderQueue, twoSided, additive, colors, floats, textures)");
        }
    }
    return true;
}

}  // namespace

Result<MaterialPtr> MaterialFromJson(const Json& j, const std::string& name, const std::string& label) {
    auto m = std::make_shared<Material>(name);
    DecodeContext c(label);
    // On failure the half-filled material goes away with m, so the caller gets either a complete
    // material or the error.
    if (!ReadAll(j, *m, c)) return Fail(c.Error());
    return m;
}

}  // namespace engine
