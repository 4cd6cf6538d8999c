/*
 * Lets the player pick a driver and shows the choice on the stand. The start routine merges the
 * stored list into the catalogue, fills icons, notes the root's rest position and, after the end
 * of the frame, binds the preview and opens the window. LoadPreview then starts a routine that
 * swaps the model through Swap, at once or during a hop.
 */
#include "game/garage/Skins.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/garage/Terms.h"
#include "game/menu/Menu.h"

namespace game {

const Skins::ItemReference* Skins::CurrentReference() const {
    for (const auto& r : _itemReferences)
        if (r.Name == _currentReference) return &r;
    return nullptr;
}

void Skins::StartWindow() { StartRoutine(SkinsStart()); }

void Skins::Merge() {
    // One list for every car: the window's own catalogue merged with the stored list.
    std::vector<UniversalItem> catalogue = _items;
    std::vector<UniversalItem> stored = UniversalTuningSaver::LoadItems(SaveKey(), "");
    // With nothing stored the catalogue stands as declared. Otherwise the stored order is kept,
    // new catalogue items go to the end, and picture and price data come from the catalogue.
    if (stored.empty()) return;
    for (const auto& c : catalogue) {
        auto it = std::find_if(stored.begin(), stored.end(), [&](const UniversalItem& s) { return s.Name == c.Name; });
        if (it == stored.end()) {
            stored.push_back(c);
            continue;
        }
        it->Icon = c.Icon;
        it->Price = c.Price;
        it->Currency = c.Currency;
        it->AdToWatch = c.AdToWatch;
        it->IsBought = it->IsBought || c.IsBought;
        // Must follow the IsBought line: an item marked selected but bought in neither list loses
        // its selection here.
        it->IsSelected = it->IsBought && it->IsSelected;
    }
    _items = std::move(stored);
}

engine::TimedRoutine Skins::SkinsStart() {
    _loadSaveOnStart = false;
    _useVehicleKeyOnSave = false;
    Merge();
    for (auto& item : _items)
        if (!item.Icon)
            for (const auto& r : _itemReferences)
                if (r.Name == item.Name) item.Icon = r.ReadyIcon;
    // Taken before any hop can move the root; every later hop is measured from this position.
    if (_driverRoot) _rootRest = _driverRoot->LocalPosition();
    co_await engine::EndOfFrame();
    engine::Ref<Skins> self(this);
    if (!_bound) {
        _bound = true;
        _preview = _loadItemPreview.AddListener([self](UniversalItem* item) {
            if (self) self->LoadPreview(item, true);
        });
    }
    UniversalTuning::StartWindow();
    if (Menu* menu = Node()->GetComponent<Menu>())
        menu->CustomCanvases["Customize Skin"] = [self] {
            if (!self) return;
            self->UniversalTuning::StartWindow();
            if (self->_menu) self->_menu->OpenWindow("UniversalTuning");
        };
    LoadPreview(GetSelectedItem(), false);
}

void Skins::LoadPreview(UniversalItem* item, bool enableAnim) {
    if (enableAnim) {
        UniversalItem* current = CurrentItem();
        if (current && current->Name.empty()) current = nullptr;
        // The preview event comes before CurrentItem changes: this skips the first preview after
        // the start and a repeat of the driver on show.
        if (!current || !item || item->Name == current->Name) return;
    }
    std::string name = item ? item->Name : std::string();
    if (item) ShowItemName(*item);
    StopRoutine(_previewRoutine);
    // A stopped hop would leave the driver in mid-air, so the root goes back to rest before the
    // next preview starts.
    if (_driverRoot) _driverRoot->SetLocalPosition(_rootRest);
    _previewRoutine = StartRoutine(PreviewRoutine(name, enableAnim));
}

void Skins::Swap(const std::string& name) {
    const ItemReference* shown = nullptr;
    for (const auto& r : _itemReferences)
        if (!shown && r.Name == name) shown = &r;
    // An unknown name leaves the driver on show, since nothing has been hidden yet.
    if (!shown) return;
    for (const auto& r : _itemReferences)
        if (r.Object) r.Object->SetActive(&r == shown);
    _currentReference = shown->Name;
}

engine::TimedRoutine Skins::PreviewRoutine(std::string name, bool animate) {
    if (!animate) {
        Swap(name);
        co_return;
    }
    // A hop: up and down over the jump's length, the model swapped at the top.
    double start = engine::Time::RealtimeSinceStartup();
    bool swapped = false;
    for (;;) {
        float t = static_cast<float>(engine::Time::RealtimeSinceStartup() - start);
        if (!swapped && t >= _skinChangeCooldown) {
            UniversalItem* current = CurrentItem();
            // Asks for the current item again, as it may have changed since the preview event;
            // name is the fallback when there is none.
            Swap(current ? current->Name : name);
            swapped = true;
        }
        if (t >= _jumpAnimationLength) break;
        float k = std::clamp(t / std::max(0.01f, _jumpAnimationLength), 0.0f, 1.0f);
        // The curve 4k(1 - k) is 0 at both ends and 1 in the middle: k = 0.25 gives 0.75 of
        // _jumpHeight, k = 0.5 all of it.
        if (_driverRoot) _driverRoot->SetLocalPosition(_rootRest + engine::Vec3(0, _jumpHeight * 4 * k * (1 - k), 0));
        co_await engine::NextFrame();
    }
    // Reached unswapped when _skinChangeCooldown is longer than the jump, so the model still
    // changes.
    if (!swapped) Swap(name);
    if (_driverRoot) _driverRoot->SetLocalPosition(_rootRest);
}

}  // namespace game
