/*
 * Runs the car list: merges the stored list with the designer's, puts the previewed car on the
 * stand and has the car-dependent tunings dress it. GarageStart keeps a copy of the designer list,
 * binds the buy, preview and window events, and then fills the list. Each preview passes through
 * LoadVehiclePreview, which switches the car before the tunings reload. Renderer lists are cached
 * in the designer records, because the item list itself is replaced on every merge that finds
 * stored cars.
 */
#include "game/garage/Garage.h"

#include <algorithm>

#include "engine/data/Instantiate.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/garage/AutoPark.h"
#include "game/garage/EngineTuning.h"
#include "game/garage/Picture.h"
#include "game/garage/Terms.h"
#include "game/menu/Menu.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/Wheel.h"

namespace game {

void Garage::OnCreated() { s_instance.Reset(this); }

engine::SceneNode* Garage::GetCurrentVehicleObject() { return _park ? _park->GetCurrentVehicle() : nullptr; }

void Garage::StartWindow() { StartRoutine(GarageStart()); }

engine::TimedRoutine Garage::GarageStart() {
    // Taken before the first merge, while the items still hold pure designer data; Merge and
    // ShownRecord rely on this copy.
    _defaultItems = _items;
    UniversalTuning::StartWindow();
    engine::Ref<Garage> self(this);
    _buyConnection = _onItemBuy.AddListener([self](UniversalItem*) {
        if (!self) return;
        // The car is looked up when the tick runs, so the effect appears at whichever car is on
        // the stand by then.
        Extensions::NextTick(self.Get(), [self] {
            if (!self || !self->_confettiEffectOnBuy || !self->_park) return;
            engine::SceneNode* car = self->_park->GetCurrentVehicle();
            if (car) engine::Instantiate(*self->_confettiEffectOnBuy, nullptr, car->Position(), engine::Quat(1, 0, 0, 0));
        });
    });
    _tunings.clear();
    if (auto* e = engine::Engine::Instance())
        for (auto* t : e->FindObjectsOfType<UniversalTuning>())
            if (t != this && t->IsCarDependent()) _tunings.emplace_back(t);
    // Each preview is applied at once and again on the next tick. The second pass finds the item
    // by name, since a refill in between can replace the list and leave the pointer dangling.
    _previewConnection = _loadItemPreview.AddListener([self](UniversalItem* item) {
        if (!self) return;
        std::string name = item ? item->Name : std::string();
        self->LoadVehiclePreview(item);
        Extensions::NextTick(self.Get(), [self, name] {
            if (self) self->LoadVehiclePreview(self->GetItemByName(name));
        });
    });
    if (Menu* menu = Node()->GetComponent<Menu>()) {
        menu->CustomCanvases["Upd Garage"] = [self] {
            if (!self) return;
            // Calls the base directly: this class's StartWindow would rerun GarageStart and
            // overwrite the designer copy with the merged list.
            self->UniversalTuning::StartWindow();
            if (self->_menu) self->_menu->OpenWindow("Garage");
        };
    }
    if (_menu)
        _menuConnection = _menu->OnWindowOpened.AddListener([self](Menu::Window w) {
            if (!self) return;
            if (w == Menu::Window::Customize) {
                if (UniversalItem* current = self->CurrentItem(); current && current->IsBought) current->IsSelected = true;
            } else if (w == Menu::Window::Garage) {
                self->FillContent();
            }
        });
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    FillContent();
}

// Stored cars keep their order and new ones go to the end. With B and X stored and A and B in the
// designer's list, X is dropped, B takes its current price and A is appended, giving B, A. With
// nothing stored the items stay as they are.
void Garage::Merge() {
    std::vector<UniversalItem> stored = UniversalTuningSaver::LoadItems(SaveKey(), "");
    if (stored.empty()) return;
    // Cars the designer removed go; the rest take their designer data and keep the player's state.
    std::erase_if(stored, [&](const UniversalItem& s) {
        return std::none_of(_defaultItems.begin(), _defaultItems.end(), [&](auto& d) { return d.Name == s.Name; });
    });
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
        // Always finds a match, because stored cars without a designer entry were erased above;
        // that is why it is dereferenced unchecked.
        auto d = std::find_if(_defaultItems.begin(), _defaultItems.end(), [&](auto& x) { return x.Name == it->Name; });
        it->Icon = d->Icon;
        it->GarageData = d->GarageData;
        // A car the designer hands out as bought becomes owned even if it was stored as not
        // bought. This has to precede the next line, which drops the selection of a car that is
        // not owned.
        it->IsBought = it->IsBought || d->IsBought;
        it->IsSelected = it->IsBought && it->IsSelected;
        it->Price = d->Price;
        it->Currency = d->Currency;
        it->AdToWatch = d->AdToWatch;
    }
    for (const auto& c : _items)
        if (std::none_of(stored.begin(), stored.end(), [&](auto& s) { return s.Name == c.Name; })) stored.push_back(c);
    _items = std::move(stored);
}

void Garage::FillContent() {
    _loadSaveOnStart = false;
    _useVehicleKeyOnSave = false;
    Merge();
    UniversalTuning::FillContent();
}

// Only the EngineTuning on this node adds bought upgrades; the fallbacks give designer factors
// alone, first of the car on show, then of the current item.
VehicleInfo Garage::ShownStats() {
    if (auto* tuning = Node()->GetComponent<EngineTuning>()) return tuning->GetCurrentStats();
    std::string shown = _park ? _park->DisplayedVehicle() : std::string();
    if (UniversalItem* item = GetItemByName(shown)) return item->GarageData;
    if (UniversalItem* item = CurrentItem()) return item->GarageData;
    return {};
}

// Prefers the designer copy, whose address survives merges, so renderer lists cached through this
// pointer are found again later. The pointer into the item list is only a fallback and lasts until
// the next merge.
VehicleInfo* Garage::ShownRecord() {
    std::string shown = _park ? _park->DisplayedVehicle() : std::string();
    if (shown.empty()) return nullptr;
    for (auto& d : _defaultItems)
        if (d.Name == shown) return &d.GarageData;
    UniversalItem* item = GetItemByName(shown);
    return item ? &item->GarageData : nullptr;
}

std::vector<engine::Ref<engine::MeshRenderer>>* Garage::ShownRenderers() {
    VehicleInfo* record = ShownRecord();
    engine::SceneNode* car = GetCurrentVehicleObject();
    if (!record || !car) return nullptr;
    if (record->Renderers.empty())
        for (auto* r : car->GetComponentsInChildren<engine::MeshRenderer>(false)) record->Renderers.emplace_back(r);
    return &record->Renderers;
}

// A car without a VehicleController gives an empty list, not null. An empty list is not remembered
// as a result, so the search is repeated on the next call.
std::vector<engine::Ref<engine::MeshRenderer>>* Garage::ShownWheelRenderers() {
    VehicleInfo* record = ShownRecord();
    engine::SceneNode* car = GetCurrentVehicleObject();
    if (!record || !car) return nullptr;
    if (record->WheelsRenders.empty())
        if (auto* controller = car->GetComponent<VehicleController>())
            for (auto& w : controller->Wheels) {
                if (!w || !w->WheelModel) continue;
                // The rim is the model's renderer that the rim designs replace (the tyre stays).
                for (auto* r : w->WheelModel->GetComponentsInChildren<engine::MeshRenderer>(true))
                    if (r->Node()->Name == "Rim") record->WheelsRenders.emplace_back(r);
            }
    return &record->WheelsRenders;
}

void Garage::RefreshStatsUI(UniversalItem* item, std::function<void()> action) {
    std::string name = item ? item->Name : std::string();
    engine::Ref<Garage> self(this);
    // Waits a tick because LoadVehiclePreview calls this before it switches the car and reloads
    // the tunings; read at once, the stats would belong to the previous car.
    Extensions::NextTick(this, [self, name] {
        if (!self) return;
        UniversalItem* it = self->GetItemByName(name);
        if (!it) return;
        VehicleInfo s = self->ShownStats();
        auto& ui = self->_statsUI;
        if (ui.VehicleNameText) ui.VehicleNameText->Content = Localize(it->Name);
        ShowPicture(ui.CountryImage.Get(), it->GarageData.CountryIcon);
        if (ui.TopSpeedBar) ui.TopSpeedBar->SetFillAmount(s.TopSpeed);
        if (ui.PowerBar) ui.PowerBar->SetFillAmount(s.Power);
        if (ui.ControlBar) ui.ControlBar->SetFillAmount(s.Control);
    });
    // The button changes at once, unlike the bars. An empty action just removes the old one, so
    // the button then does nothing.
    if (_statsUI.CustomizeButton) {
        _statsUI.CustomizeButton->OnClick.RemoveAllListeners();
        if (action) _statsUI.CustomizeButton->OnClick.AddListener(std::move(action));
    }
}

// The order matters: the park must show the new car before the tunings load their saves and dress
// it, and the event comes last so that its listeners find the car dressed.
void Garage::LoadVehiclePreview(UniversalItem* item) {
    if (!item) return;
    RefreshStatsUI(item, {});
    if (_park) _park->ShowVehicle(item->Name);
    for (auto& t : _tunings) {
        if (!t) continue;
        t->LoadSave();
        t->LoadItemPreview(t->GetSelectedItem(), false, false);
    }
    // Customizing is offered only for a car that is both bought and selected.
    if (_statsUI.CustomizeButton && _statsUI.CustomizeButton->Node())
        _statsUI.CustomizeButton->Node()->SetActive(item->IsBought && item->IsSelected);
    OnVehicleAssigned.Invoke();
}

}  // namespace game
