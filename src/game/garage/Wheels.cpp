/*
 * Puts a rim design on the shown car by swapping mesh and scale on its wheel renderers, then has
 * WheelsColor repaint them on the next tick. List items and references are joined by name alone.
 * The start routine connects the preview listener before the base window set-up runs, and the menu
 * entry reopens the same shared window.
 */
#include "game/garage/Wheels.h"

#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "game/garage/Garage.h"
#include "game/garage/Terms.h"
#include "game/garage/WheelsColor.h"
#include "game/menu/Menu.h"

namespace game {

// The pointer goes into _itemReferences, so it must not be kept across a change to that vector.
Wheels::ItemReference* Wheels::CurrentReference() {
    UniversalItem* current = CurrentItem();
    if (!current) return nullptr;
    for (auto& r : _itemReferences)
        if (r.Name == current->Name) return &r;
    return nullptr;
}

void Wheels::StartWindow() { StartRoutine(WheelsStart()); }

engine::TimedRoutine Wheels::WheelsStart() {
    _wheelsColor.Reset(Node()->GetComponent<WheelsColor>());
    co_await engine::EndOfFrame();
    engine::Ref<Wheels> self(this);
    // StartWindow may run again; the flag keeps a second listener from loading each preview twice.
    if (!_bound) {
        _bound = true;
        _preview = _loadItemPreview.AddListener([self](UniversalItem* item) {
            if (self) self->LoadPreview(item);
        });
    }
    UniversalTuning::StartWindow();
    if (Menu* menu = Node()->GetComponent<Menu>())
        menu->CustomCanvases["Customize Wheels"] = [self] {
            if (!self) return;
            self->UniversalTuning::StartWindow();
            bool load = self->_loadSaveOnStart;
            // The flag stays down while the shared window opens and gets its former value back on
            // the next tick.
            self->_loadSaveOnStart = false;
            if (self->_menu) self->_menu->OpenWindow("UniversalTuning");
            Extensions::NextTick(self.Get(), [self, load] {
                if (self) self->_loadSaveOnStart = load;
            });
        };
}

// Icons can be filled only after the base merge; an item that already has one keeps it.
void Wheels::LoadSave() {
    UniversalTuning::LoadSave();
    for (auto& item : _items)
        if (!item.Icon)
            for (const auto& r : _itemReferences)
                if (r.Name == item.Name) item.Icon = r.ReadyIcon;
}

void Wheels::LoadPreview(UniversalItem* item) {
    if (!item) return;
    const ItemReference* ref = nullptr;
    for (const auto& r : _itemReferences)
        if (r.Name == item->Name) ref = &r;
    if (!ref) return;
    ShowItemName(*item);
    Garage* garage = Garage::Instance();
    auto* renderers = garage ? garage->ShownWheelRenderers() : nullptr;
    if (!renderers) return;
    for (auto& r : *renderers) {
        if (!r) continue;
        auto* holder = r->Node()->GetComponent<engine::MeshHolder>();
        if (!holder) continue;
        // A reference without a mesh leaves the old rim in place, yet its scale is still applied.
        if (ref->WheelMesh) holder->SetSharedMesh(ref->WheelMesh);
        r->Node()->SetLocalScale(ref->WheelScale);
    }
    // The new rims take the chosen colour once this preview has made the design current.
    engine::Ref<WheelsColor> colour = _wheelsColor;
    Extensions::NextTick(this, [colour] {
        if (!colour) return;
        if (UniversalItem* c = colour->CurrentItem()) colour->LoadItemPreview(c, true, false);
    });
}

}  // namespace game
