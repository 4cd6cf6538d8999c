/*
 * Turns finish names into material floats, dresses renderers in paint and draws the swatch
 * pictures of colour items. Repaint ties the parts together: it copies a material for each slot
 * the caller's test picks and runs ApplyPaintFinish on the copy. Nothing here keeps state between
 * calls, so the caller holds the chosen finish.
 */
#include "game/garage/Appearance.h"

#include <algorithm>
#include <vector>

namespace game::appearance {

// Leaves out untouched on an unknown key, so a caller can parse straight into the finish it
// already holds.
bool ParseMaterialType(const std::string& key, MaterialType& out) {
    if (key == "metallic") out = MaterialType::metallic;
    else if (key == "matte") out = MaterialType::matte;
    else if (key == "metal") out = MaterialType::metal;
    else return false;
    return true;
}

void ApplyPaintFinish(engine::Material& m, MaterialType type) {
    switch (type) {
        case MaterialType::metallic: m.SetFloat("_Metallic", 0.02f), m.SetFloat("_Glossiness", 1); break;
        case MaterialType::matte: m.SetFloat("_Metallic", 0), m.SetFloat("_Glossiness", 0); break;
        case MaterialType::metal: m.SetFloat("_Metallic", 1), m.SetFloat("_Glossiness", 1); break;
    }
}

void Repaint(engine::MeshRenderer& r, const engine::Material& paint, MaterialType finish,
             const std::function<bool(const engine::MaterialPtr&)>& isSlot) {
    std::vector<engine::MaterialPtr> mats = r.SharedMaterials();
    bool any = false;
    for (auto& m : mats) {
        if (!isSlot(m)) continue;
        auto copy = std::make_shared<engine::Material>(paint);
        // The paint's name stays inside the copy's name, so a test by contained name finds the
        // slot again on the next repaint.
        copy->Name = paint.Name + " (Instance)";
        ApplyPaintFinish(*copy, finish);
        m = std::move(copy);
        any = true;
    }
    // Shared-style assignment: a later request for the renderer's own copies copies only then.
    if (any) r.SetSharedMaterials(std::move(mats));
}

void ApplyWheelFinish(engine::Material& m, MaterialType type) {
    switch (type) {
        case MaterialType::metallic: m.SetFloat("_Metallic", 0.5f), m.SetFloat("_Smoothness", 1); break;
        case MaterialType::matte: m.SetFloat("_Metallic", 0), m.SetFloat("_Smoothness", 0); break;
        case MaterialType::metal: m.SetFloat("_Metallic", 1), m.SetFloat("_Smoothness", 1); break;
    }
}

std::string StripInstance(std::string name) {
    const std::string suffix = " (Instance)";
    // Searches again after each cut, so "Red (Instance) (Instance)" ends as "Red".
    for (size_t p; (p = name.find(suffix)) != std::string::npos;) name.erase(p, suffix.size());
    return name;
}

engine::TexturePtr Swatch(const engine::Color& color) {
    // Clamps before scaling because the shade can exceed 1: a channel of 1.0 gives 255 at the
    // first pixel's shade of 1.1, and 219 at the last pixel's 0.858.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const int size = 32;
    std::vector<uint8_t> px(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // A soft highlight from the top left, so a swatch reads as a painted surface.
            float shade = 1.1f - 0.25f * static_cast<float>(x + y) / (2 * size);
            uint8_t* p = &px[static_cast<size_t>(y * size + x) * 4];
            p[0] = byte(color.r * shade), p[1] = byte(color.g * shade), p[2] = byte(color.b * shade);
            p[3] = 255;
        }
    auto t = std::make_shared<engine::Texture>(size, size, std::move(px));
    t->Name = "Swatch";
    return t;
}

}  // namespace game::appearance
