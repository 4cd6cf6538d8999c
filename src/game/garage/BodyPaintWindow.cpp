/*
 * Previews a body material on the car on show and keeps paint and vinyl in step. PaintStart
 * connects the listeners once; from then on a change of car leads a tick later to SetUpFinish,
 * which restores the stored finish and ends in LoadPreview. An item sent through the preview event
 * reaches LoadPreview too. LoadPreview needs the garage's renderers and repaints the slots that
 * hold a material of either window, while FillContent clears the other window's selection.
 */
#include "game/garage/BodyPaintWindow.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "game/garage/Appearance.h"
#include "game/garage/AutoPark.h"
#include "game/garage/Garage.h"
#include "game/garage/Paint.h"
#include "game/garage/Terms.h"
#include "game/garage/Vinyl.h"
#include "game/menu/Menu.h"

namespace game {

const BodyPaintWindow::ItemReference* BodyPaintWindow::Reference(const std::string& name) const {
    for (const auto& r : _itemReferences)
        if (r.Name == name) return &r;
    return nullptr;
}

// The match is by contained name, so "Red (Instance)" still counts as "Red". References with an
// empty name are passed over, since an empty text is found in every name and would claim every
// slot.
bool BodyPaintWindow::IsOwnMaterial(const std::string& materialName) const {
    return std::any_of(_itemReferences.begin(), _itemReferences.end(), [&](const ItemReference& r) {
        return r.Material && !r.Material->Name.empty() && materialName.find(r.Material->Name) != std::string::npos;
    });
}

void BodyPaintWindow::StartWindow() { StartRoutine(PaintStart()); }

engine::TimedRoutine BodyPaintWindow::PaintStart() {
    co_await engine::EndOfFrame();
    engine::Ref<BodyPaintWindow> self(this);
    // StartWindow can run again, so the flag keeps a second start from adding the listeners twice.
    if (!_bound) {
        _bound = true;
        if (Garage* garage = Garage::Instance())
            _assigned = garage->OnVehicleAssigned.AddListener([self] {
                // The window is checked here and again a tick later, because it may be destroyed
                // in between.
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
        menu->CustomCanvases[WindowTitle()] = [self] {
            if (self) self->StartRoutine(self->OpenRoutine());
        };
}

engine::TimedRoutine BodyPaintWindow::OpenRoutine() {
    UniversalTuning::StartWindow();
    bool load = _loadSaveOnStart;
    // The rows come from the lists already in memory: they were loaded when the car was shown.
    _loadSaveOnStart = false;
    SetIcons();
    if (_menu) _menu->OpenWindow("UniversalTuning");
    co_await engine::EndOfFrame();
    // Restored only after the frame ends, so the flag stays off while the window opens.
    _loadSaveOnStart = load;
    SetUpFinish();
}

void BodyPaintWindow::SetIcons() {
    FillMissingIcons(_icons, [this](const UniversalItem& item) -> engine::TexturePtr {
        // A ready picture comes first, then the material's texture, then a swatch of its colour;
        // an item without a reference gets none.
        const ItemReference* r = Reference(item.Name);
        if (!r) return nullptr;
        if (r->ReadyIcon) return r->ReadyIcon;
        if (r->Material && r->Material->MainTexture()) return r->Material->MainTexture();
        if (r->Material) return appearance::Swatch(r->Material->GetMainColor());
        return nullptr;
    });
}

void BodyPaintWindow::SetUpFinish() {
    std::string car = _park ? _park->DisplayedVehicle() : std::string();
    if (car.empty()) return;
    // Paint and vinyl share the car's finish: one stored key for both.
    _matTypeSwitcher.Name = "Material_Paint_" + car;
    // Defaults fill only what the designer left empty, and are in place before Init and the read
    // of SelectedKey.
    if (_matTypeSwitcher.Keys.empty()) _matTypeSwitcher.Keys = {"metallic", "matte", "metal"};
    if (_matTypeSwitcher.DefaultKey.empty()) _matTypeSwitcher.DefaultKey = "metallic";
    _matTypeSwitcher.Init();
    OnMatSwitch(_matTypeSwitcher.SelectedKey);
}

void BodyPaintWindow::OnMatSwitch(const std::string& key) {
    if (!appearance::ParseMaterialType(key, _matType)) return;
    LoadPreview(CurrentItem());
}

void BodyPaintWindow::LoadPreview(UniversalItem* item) {
    if (!item) return;
    const ItemReference* ref = Reference(item->Name);
    if (!ref || !ref->Material) return;
    ShowItemName(*item);
    Garage* garage = Garage::Instance();
    auto* renderers = garage ? garage->ShownRenderers() : nullptr;
    if (!renderers) return;
    Paint* paint = Paint::Instance();
    Vinyl* vinyl = Vinyl::Instance();
    // A slot dressed by the other window counts too; otherwise paint chosen over a vinyl would
    // find no slot to replace.
    auto isPaintSlot = [&](const engine::MaterialPtr& m) {
        if (!m) return false;
        return IsOwnMaterial(m->Name) || (paint && paint != this && paint->IsOwnMaterial(m->Name)) ||
               (vinyl && vinyl != this && vinyl->IsOwnMaterial(m->Name));
    };
    for (auto& r : *renderers)
        if (r) appearance::Repaint(*r, *ref->Material, _matType, isPaintSlot);
}

void BodyPaintWindow::LoadSave() {
    UniversalTuning::LoadSave();
    SetIcons();
}

void BodyPaintWindow::FillContent() {
    LoadSave();
    // Asked after LoadSave, so the answer reflects the loaded items. A selection here clears the
    // other window's rows and its stored choice, so the two cannot both come back later.
    if (GetSelectedItem())
        if (BodyPaintWindow* other = Other()) {
            other->UnselectAllItems();
            other->Save("");
        }
    UniversalTuning::FillContent();
}

void BodyPaintWindow::ShowSelected() {
    if (UniversalItem* selected = GetSelectedItem()) LoadItemPreview(selected, false, false);
}

void BodyPaintWindow::ReturnSelectedItem() {
    // The other window's previews may have painted over this one's choice, so the chosen look is
    // put back even when it is the item last previewed here.
    if (GetSelectedItem()) ShowSelected();
    else if (BodyPaintWindow* other = Other(); other && other->GetSelectedItem()) other->ShowSelected();
}

}  // namespace game
