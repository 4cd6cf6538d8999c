/*
 * Turns the designer factors of the car on show and its bought upgrades into stat bars, and sells
 * further upgrades. A preview goes through LoadItemPreview, which raises the preview event; the
 * listener bound in TuningStart then draws the bars, while LoadItemPreview itself sets up the buy
 * button. A purchase pays, marks the item, saves and refills the list. The bought flags in the
 * item list are the shared state: stats, previews, and the nitro and turbo queries all read them.
 */
#include "game/garage/EngineTuning.h"

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "game/garage/AutoPark.h"
#include "game/garage/Garage.h"
#include "game/garage/GarageUIElement.h"
#include "game/garage/Payment.h"
#include "game/garage/Picture.h"
#include "game/garage/Terms.h"
#include "game/menu/Menu.h"
#include "platform/AnalyticsLog.h"

namespace game {

namespace {
void Fill(engine::Image* image, float amount) {
    // A factor past 1 (a car upgraded beyond its scale) reads as a full bar.
    if (image) image->SetFillAmount(engine::math::Clamp01(amount));
}
void Add(VehicleInfo& to, const VehicleInfo& amounts) {
    to.TopSpeed += amounts.TopSpeed;
    to.Power += amounts.Power;
    to.Control += amounts.Control;
}
}  // namespace

void EngineTuning::OnCreated() { s_instance.Reset(this); }

void EngineTuning::OnDestroyed() {
    if (s_instance.Get() == this) s_instance.Reset();
}

VehicleInfo EngineTuning::GetStats(const std::string& name) const {
    for (const auto& r : _itemReferences)
        if (r.Name == name) return r.Stats;
    return {};
}

// Without an assigned park the AutoPark instance names the car. A missing garage or an unlisted
// car gives a default record, so callers need no null check.
VehicleInfo EngineTuning::GetCarDefaultStats() const {
    Garage* garage = Garage::Instance();
    std::string shown = _park ? _park->DisplayedVehicle() : (AutoPark::Instance() ? AutoPark::Instance()->DisplayedVehicle() : "");
    if (garage)
        if (UniversalItem* car = garage->GetItemByName(shown)) return car->GarageData;
    return {};
}

// Copies only the display fields and the three factors, so the record's renderer lists stay empty
// in the result. The sum is not clamped: 0.7 with two bought upgrades of 0.2 gives 1.1, which Fill
// later draws as a full bar.
VehicleInfo EngineTuning::GetCurrentStats() const {
    VehicleInfo d = GetCarDefaultStats();
    VehicleInfo s;
    s.Stats = d.Stats;
    s.CountryIcon = d.CountryIcon;
    s.TopSpeed = d.TopSpeed, s.Power = d.Power, s.Control = d.Control;
    for (const auto& item : _items)
        if (item.IsBought) Add(s, GetStats(item.Name));
    return s;
}

bool EngineTuning::IsBought(const std::string& name) const {
    for (const auto& item : _items)
        if (item.Name == name) return item.IsBought;
    return false;
}

bool EngineTuning::IsNitroBought() const { return IsBought("nitro"); }
bool EngineTuning::IsTurboBought() const { return IsBought("turbo"); }

void EngineTuning::StartWindow() { StartRoutine(TuningStart()); }

engine::TimedRoutine EngineTuning::TuningStart() {
    _shouldFollowListOrder = true;  // upgrades always read in the designer's order
    co_await engine::EndOfFrame();
    UniversalTuning::StartWindow();
    // StartWindow can run this routine more than once; the flag keeps the preview listener from
    // being bound again.
    if (!_previewBound) {
        _previewBound = true;
        _previewConnection = _loadItemPreview.AddListener([this](UniversalItem* item) { LoadPreview(item); });
    }
    if (Menu* menu = Node()->GetComponent<Menu>()) {
        engine::Ref<EngineTuning> self(this);
        menu->CustomCanvases["Customize Engine Tuning"] = [self] {
            if (!self) return;
            // The qualified call skips this class's override, which would start the whole routine
            // again and delay the window by a frame.
            self->UniversalTuning::StartWindow();
            if (self->_menu) self->_menu->OpenWindow("UniversalTuning");
        };
    }
}

void EngineTuning::ShowBars(const VehicleInfo& bars, const VehicleInfo* gain) {
    Fill(_statsUI.TopSpeedBar.Get(), bars.TopSpeed);
    Fill(_statsUI.PowerBar.Get(), bars.Power);
    Fill(_statsUI.ControlBar.Get(), bars.Control);
    Fill(_topSpeedDifferenceFill.Get(), gain ? bars.TopSpeed + gain->TopSpeed : 0);
    Fill(_powerBarDifferenceFill.Get(), gain ? bars.Power + gain->Power : 0);
    Fill(_controlDifferenceFill.Get(), gain ? bars.Control + gain->Control : 0);
}

void EngineTuning::LoadPreview(UniversalItem* previewItem) {
    if (!previewItem) return;
    VehicleInfo d = GetCarDefaultStats();
    std::string shown = _park ? _park->DisplayedVehicle() : std::string();
    if (_statsUI.VehicleNameText) _statsUI.VehicleNameText->Content = Localize(shown);
    ShowPicture(_statsUI.CountryImage.Get(), d.CountryIcon);
    VehicleInfo bars = GetCurrentStats();
    // A bought upgrade is already part of GetCurrentStats, so showing its gain as well would count
    // it twice.
    if (IsBought(previewItem->Name)) {
        ShowBars(bars, nullptr);
    } else {
        VehicleInfo gain = GetStats(previewItem->Name);
        ShowBars(bars, &gain);
    }
}

// A null item only refreshes the name, flag and bars, and leaves the buttons as they were.
// ignoreStats skips just the fade-in of the panels; the preview event is still raised.
// ignoreButton returns after the old click actions are removed, so the buttons then do nothing
// until the next preview.
void EngineTuning::LoadItemPreview(UniversalItem* item, bool ignoreButton, bool ignoreStats) {
    if (!item) {
        VehicleInfo d = GetCarDefaultStats();
        std::string shown = _park ? _park->DisplayedVehicle() : std::string();
        ShowPicture(_statsUI.CountryImage.Get(), d.CountryIcon);
        if (_statsUI.VehicleNameText) _statsUI.VehicleNameText->Content = Localize(shown);
        ShowBars(d, nullptr);
        return;
    }
    if (!ignoreStats) {
        Extensions::SmoothAppear(InfoPanel(), 2);
        Extensions::SmoothAppear(_universalButtonGroup.Get(), 2);
    }
    _loadItemPreview.Invoke(item);
    _currentItemName = item->Name;
    // Listeners add up, so without this a click would also try to buy the items previewed earlier.
    if (_statsUI.UniversalButton) _statsUI.UniversalButton->OnClick.RemoveAllListeners();
    if (_statsUI.GetForAdButton) _statsUI.GetForAdButton->OnClick.RemoveAllListeners();
    if (ignoreButton) return;
    engine::Ref<EngineTuning> self(this);
    // The click looks the item up by name because the item list may have been reloaded since the
    // preview, which could leave a stored pointer dangling. TryPurchaseItem accepts the null of a
    // failed lookup.
    std::string name = item->Name;
    auto purchase = [self, name] {
        if (self) self->TryPurchaseItem(self->GetItemByName(name), nullptr);
    };
    if (item->IsBought) SetMainButton(true, false, {}, "bought");
    else if (item->Currency == Currency::Ad) SetMainButton(false, true, purchase, "");
    else SetMainButton(true, false, purchase, "buy");
}

void EngineTuning::FillContent() {
    for (auto& r : Pool())
        if (r) r->Node()->SetActive(false);
    LoadSave();
    _elementReferences.clear();
    for (size_t i = 0; i < _items.size(); ++i) {
        UniversalItem& item = _items[i];
        GarageUI_Element* row = RowAt(i);
        // When the rows run out, the remaining items are not listed.
        if (!row) break;
        row->Node()->Name = item.Name;
        std::string label;
        if (item.IsBought) {
            label = Localize("bought");
            // Runs for each bought item in turn, so the last bought one in list order stays
            // previewed. With nothing bought, the preview is left untouched.
            LoadItemPreview(&item, false, true);
        } else {
            label = engine::Format("{0}", item.Price);
        }
        row->Node()->SetSiblingIndex(static_cast<int>(i));
        FillRow(*row, item, label, item.Icon, true);
    }
}

void EngineTuning::TryPurchaseItem(UniversalItem* item, GarageUI_Element*) {
    if (!item || item->IsBought) return;  // bought once, never selected
    // An ad-priced upgrade has no ad unlock here: it is paid with RP like an RP one.
    Currency pay = item->Currency == Currency::Dollars ? Currency::Dollars : Currency::RP;
    // Payment comes before any flag changes, so a refused one leaves the item as it was.
    if (!TryPay(pay, item->Price)) return;
    item->IsBought = true;
    item->IsSelected = true;
    if (auto* a = platform::AnalyticsLog::Instance()) a->LogEvent("player_buy_tuning");
    LoadItemPreview(item, false, false);
    if (!_onBuySounds.empty() && Source()) {
        auto& clip = _onBuySounds[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(_onBuySounds.size())))];
        Source()->PlayOneShot(clip);
    }
    // Must come before FillContent, which begins with LoadSave and would otherwise read back a
    // list without this purchase.
    Save("");
    FillContent();
}

}  // namespace game
