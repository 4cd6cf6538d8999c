/*
 * Recolours the rims by replacing the colour slots in the current Wheels design, then putting that
 * list on the shown wheel renderers. The finish is kept apart from the colour: SetUpFinish reads
 * it from a switcher named after the car, and OnMatSwitch stores it and repaints. Previews, finish
 * changes and the follow-up of a new rim design all end in a repaint, which needs a current design
 * from the Wheels component on the same node.
 */
#include "game/garage/WheelsColor.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "game/garage/Appearance.h"
#include "game/garage/AutoPark.h"
#include "game/garage/Garage.h"
#include "game/garage/Terms.h"
#include "game/garage/Wheels.h"
#include "game/menu/Menu.h"

namespace game {

void WheelsColor::StartWindow() { StartRoutine(ColorStart()); }

engine::TimedRoutine WheelsColor::ColorStart() {
    _wheels.Reset(Node()->GetComponent<Wheels>());
    co_await engine::EndOfFrame();
    engine::Ref<WheelsColor> self(this);
    if (!_bound) {
        _bound = true;
        if (Garage* garage = Garage::Instance())
            _assigned = garage->OnVehicleAssigned.AddListener([self] {
                // The finish is read a tick after the assignment, and both the listener and the
                // delayed call check that this object still exists.
                if (self)
                    Extensions::NextTick(self.Get(), [self] {
                        if (self) self->SetUpFinish();
                    });
            });
        _preview = _loadItemPreview.AddListener([self](UniversalItem* item) {
            if (self) self->LoadPreview(item);
        });
    }
    UniversalTuning::StartWindow();
    if (Menu* menu = Node()->GetComponent<Menu>())
        menu->CustomCanvases["Customize Wheel Color"] = [self] {
            if (self) self->StartRoutine(self->OpenRoutine());
        };
}

engine::TimedRoutine WheelsColor::OpenRoutine() {
    UniversalTuning::StartWindow();
    if (_menu) _menu->OpenWindow("UniversalTuning");
    co_await engine::EndOfFrame();
    SetUpFinish();
}

// Name, keys and default must be in place before Init, and the selected key is read after it. The
// name carries the car, so car "A" uses "Material_Wheels_A" and does not share its finish with car
// "B".
void WheelsColor::SetUpFinish() {
    std::string car = _park ? _park->DisplayedVehicle() : std::string();
    if (car.empty()) return;
    _matTypeSwitcher.Name = "Material_Wheels_" + car;
    if (_matTypeSwitcher.Keys.empty()) _matTypeSwitcher.Keys = {"metallic", "matte", "metal"};
    if (_matTypeSwitcher.DefaultKey.empty()) _matTypeSwitcher.DefaultKey = "metallic";
    _matTypeSwitcher.Init();
    OnMatSwitch(_matTypeSwitcher.SelectedKey);
}

// The finish is stored before the repaint, so it also holds for later previews when no item is
// current now.
void WheelsColor::OnMatSwitch(const std::string& key) {
    if (!appearance::ParseMaterialType(key, _matType)) return;
    LoadPreview(CurrentItem());
}

void WheelsColor::LoadSave() {
    UniversalTuning::LoadSave();
    FillMissingIcons(_icons, [this](const UniversalItem& item) {
        engine::TexturePtr icon;
        // A ready icon wins; without one the row shows a swatch of the material's main colour, and
        // with neither it gets null.
        for (const auto& r : _itemReferences)
            if (r.Name == item.Name) icon = r.ReadyIcon ? r.ReadyIcon : (r.Material ? appearance::Swatch(r.Material->GetMainColor()) : nullptr);
        return icon;
    });
}

void WheelsColor::LoadPreview(UniversalItem* item) {
    if (!item) return;
    const ItemReference* ref = nullptr;
    for (const auto& r : _itemReferences)
        if (r.Name == item->Name) ref = &r;
    if (!ref || !ref->Material) return;
    ShowItemName(*item);
    Wheels::ItemReference* design = _wheels ? _wheels->CurrentReference() : nullptr;
    Garage* garage = Garage::Instance();
    auto* renderers = garage ? garage->ShownWheelRenderers() : nullptr;
    if (!design || !renderers) return;
    // Materials are matched by name, not by pointer; a slot whose material is not among the
    // colours keeps it.
    auto isColour = [&](const engine::MaterialPtr& m) {
        if (!m) return false;
        for (const auto& r : _itemReferences)
            if (r.Material && r.Material->Name == m->Name) return true;
        return false;
    };
    // The design's slot list itself carries the colour, so the next design change keeps it.
    std::vector<size_t> changed;
    // With slots {tyre, red, chrome}, where only red is a listed colour, choosing blue gives
    // {tyre, blue, chrome} and changed = {1}.
    for (size_t i = 0; i < design->WheelMaterials.size(); ++i)
        if (isColour(design->WheelMaterials[i])) {
            ref->Material->SetMainTexture(design->DiskTexture);
            design->WheelMaterials[i] = ref->Material;
            changed.push_back(i);
        }
    for (auto& r : *renderers) {
        if (!r) continue;
        r->SetSharedMaterials(design->WheelMaterials);
        // The finish goes on after the new list is set and only at the changed slots; the bounds
        // check covers a renderer that returns fewer materials.
        const auto& own = r->Materials();
        for (size_t i : changed)
            if (i < own.size() && own[i]) appearance::ApplyWheelFinish(*own[i], _matType);
    }
}

}  // namespace game
