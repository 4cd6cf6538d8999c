/*
 * Offers the tint catalogue in the shared tuning window and shows a picked tint on the car. The
 * start routine waits for the end of the frame, connects the preview listener once and registers
 * the "Customize Glass Tint" canvas with the menu. A previewed item is looked up by name in
 * _itemReferences, and its material then replaces the glass slots of the renderers the Garage has
 * on show.
 */
#include "game/garage/GlassTint.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "game/garage/Appearance.h"
#include "game/garage/Garage.h"
#include "game/garage/Terms.h"
#include "game/menu/Menu.h"

namespace game {

void GlassTint::StartWindow() { StartRoutine(TintStart()); }

engine::TimedRoutine GlassTint::TintStart() {
    co_await engine::EndOfFrame();
    engine::Ref<GlassTint> self(this);
    if (!_bound) {
        _bound = true;
        _preview = _loadItemPreview.AddListener([self](UniversalItem* item) {
            if (self) self->LoadPreview(item);
        });
    }
    UniversalTuning::StartWindow();
    if (Menu* menu = Node()->GetComponent<Menu>())
        menu->CustomCanvases["Customize Glass Tint"] = [self] {
            if (!self) return;
            self->UniversalTuning::StartWindow();
            // The flag is down for this opening only; load keeps its former value, so the next
            // tick restores what was set and not a fixed true.
            bool load = self->_loadSaveOnStart;
            self->_loadSaveOnStart = false;
            if (self->_menu) self->_menu->OpenWindow("UniversalTuning");
            Extensions::NextTick(self.Get(), [self, load] {
                if (self) self->_loadSaveOnStart = load;
            });
        };
}

void GlassTint::LoadSave() {
    UniversalTuning::LoadSave();
    FillMissingIcons(_icons, [this](const UniversalItem& item) {
        engine::TexturePtr icon;
        for (const auto& r : _itemReferences)
            if (r.Name == item.Name && r.Material) {
                // Glass is see-through: the swatch shows it over white, as it looks on a light body.
                engine::Color c = r.Material->GetMainColor();
                // With red 0.2 and alpha 0.5 the swatch gets 1 + (0.2 - 1) * 0.5 = 0.6; alpha 0
                // gives plain white.
                float a = c.a;
                icon = appearance::Swatch({1 + (c.r - 1) * a, 1 + (c.g - 1) * a, 1 + (c.b - 1) * a, 1});
            }
        return icon;
    });
}

void GlassTint::LoadPreview(UniversalItem* item) {
    if (!item) return;
    const ItemReference* ref = nullptr;
    for (const auto& r : _itemReferences)
        if (r.Name == item->Name) ref = &r;
    if (!ref || !ref->Material) return;
    ShowItemName(*item);
    Garage* garage = Garage::Instance();
    auto* renderers = garage ? garage->ShownRenderers() : nullptr;
    if (!renderers) return;
    // A slot counts as glass when its material name contains a reference material's name, so "Tint
    // (Instance)" matches "Tint". Empty reference names are skipped because they would match every
    // slot.
    auto isGlass = [&](const engine::MaterialPtr& m) {
        if (!m) return false;
        for (const auto& r : _itemReferences)
            if (r.Material && !r.Material->Name.empty() && m->Name.find(r.Material->Name) != std::string::npos) return true;
        return false;
    };
    for (auto& r : *renderers) {
        if (!r) continue;
        std::vector<engine::MaterialPtr> mats = r->SharedMaterials();
        bool any = false;
        for (auto& m : mats)
            if (isGlass(m)) m = ref->Material, any = true;
        if (any) r->SetSharedMaterials(std::move(mats));
    }
}

}  // namespace game
