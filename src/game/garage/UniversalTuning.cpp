/*
 * Runs a catalogue window from its start to a purchase. StartWindow finds the shared objects,
 * stocks the row pool and subscribes to the menu; when the menu opens this window's type,
 * FillContent reloads the items through LoadSave and lays them out on pooled rows. A tap on a row
 * leads to LoadItemPreview, which wires the main button to TryPurchaseItem, and a completed
 * purchase saves and refills the list. Since a refill can replace `_items`, pointers into it are
 * short-lived and callbacks carry the item's name instead.
 */
#include "game/garage/UniversalTuning.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/data/Instantiate.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/garage/AutoPark.h"
#include "game/garage/Garage.h"
#include "game/garage/Payment.h"
#include "game/menu/AdManager.h"
#include "game/garage/Terms.h"
#include "game/menu/Menu.h"
#include "platform/AnalyticsLog.h"

namespace game {

namespace {
// Rows are scene objects: they die with the menu scene, the pools drop them at the next start.
std::vector<engine::Ref<GarageUI_Element>>& GaragePool() {
    static std::vector<engine::Ref<GarageUI_Element>> pool;
    return pool;
}
std::vector<engine::Ref<GarageUI_Element>>& SharedPool() {
    static std::vector<engine::Ref<GarageUI_Element>> pool;
    return pool;
}
engine::Ref<engine::AudioSource>& SourceRef() {
    static engine::Ref<engine::AudioSource> source;
    return source;
}
void LogEvent(const std::string& name) {
    if (name.empty()) return;
    if (auto* a = platform::AnalyticsLog::Instance()) a->LogEvent(name);
}
void SetOn(engine::Component* c, bool on) {
    if (c && c->Node()) c->Node()->SetActive(on);
}
}  // namespace

std::vector<engine::Ref<GarageUI_Element>>& UniversalTuning::GarageReservedElements() { return GaragePool(); }
std::vector<engine::Ref<GarageUI_Element>>& UniversalTuning::ReservedElements() { return SharedPool(); }
engine::AudioSource* UniversalTuning::Source() { return SourceRef().Get(); }

std::vector<engine::Ref<GarageUI_Element>>& UniversalTuning::Pool() {
    return IsGarageInstance() ? GaragePool() : SharedPool();
}

engine::CanvasGroup* UniversalTuning::InfoPanel() const {
    // The stats panel also stands in when no plain panel is set, so the result is null only if the
    // chosen one is missing.
    if (_isVehicleStatsNeeded || !_withoutStatsObject) return _withStatsObject.Get();
    return _withoutStatsObject.Get();
}

std::string UniversalTuning::VehicleKey() const {
    if (!_useVehicleKeyOnSave) return {};
    return _park ? _park->DisplayedVehicle() : std::string();
}

std::string UniversalTuning::BuyEventName() const { return {}; }

UniversalItem* UniversalTuning::GetItemByName(const std::string& name) {
    for (auto& i : _items)
        if (i.Name == name) return &i;
    return nullptr;
}

GarageUI_Element* UniversalTuning::GetUIElementByItem(const UniversalItem* item) {
    if (!item) return nullptr;
    auto it = _elementReferences.find(item->Name);
    return it == _elementReferences.end() ? nullptr : it->second.Get();
}

UniversalItem* UniversalTuning::GetSelectedItem() {
    for (auto& i : _items)
        if (i.IsSelected) return &i;
    return nullptr;
}

void UniversalTuning::UnselectAllItems() {
    for (auto& i : _items) i.IsSelected = false;
}

void UniversalTuning::OnStart() { StartWindow(); }

void UniversalTuning::StartWindow() {
    _park.Reset(AutoPark::Instance());
    // Climbs from the stats panel to the top of its hierarchy and takes the first scroll view
    // below it, inactive ones included. OnFrame does nothing without this rect.
    if (!_rect && _withStatsObject) {
        engine::SceneNode* top = _withStatsObject->Node();
        while (top->Parent()) top = top->Parent();
        if (auto* scroll = top->GetComponentInChildren<engine::ScrollRect>(true))
            _rect.Reset(scroll->Node()->GetComponent<engine::RectTransform>());
    }
    // The first window with buy sounds creates the source, and later windows find it already set.
    if (!_onBuySounds.empty() && !SourceRef()) {
        engine::SceneNode* n = engine::SceneNode::Create("Universal Tuning Source");
        SourceRef().Reset(n->AddComponent<engine::AudioSource>());
    }
    // Must come before Pool() and the IsGarageInstance() tests below: by default they tell the car
    // list from the other windows by this reference.
    _garage.Reset(dynamic_cast<Garage*>(this));
    auto& pool = Pool();
    // Runs backwards so that an erase does not shift the entries still to be checked.
    for (size_t i = pool.size(); i-- > 0;)
        if (!pool[i]) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    // Only an empty pool is stocked, so windows sharing it do not add 20 rows each. Longer lists
    // get their further rows from RowAt.
    if (pool.empty() && _elementTemplate && _contentNode) {
        for (int i = 0; i < 20; ++i) {
            engine::SceneNode* row = engine::Instantiate(*_elementTemplate, _contentNode.Get());
            if (!row) break;
            row->SetActive(false);
            if (auto* e = row->GetComponent<GarageUI_Element>()) pool.emplace_back(e);
        }
    }
    if (!_menu) _menu.Reset(Menu::Instance());
    // Listeners once: a window that runs this again at each opening would otherwise fill twice.
    if (_menu && !_menuListening) {
        _menuListening = true;
        // Windows other than the car list fill themselves each time the menu reports their own
        // type; the car list gets no such listener here.
        if (!IsGarageInstance())
            _customWindowConnection = _menu->OnWindowOpenedCustom.AddListener([this](const std::string& name) {
                if (name != _customWindowType) return;
                if (_titleText && !_title.empty()) _titleText->Content = Localize(_title);
                FillContent();
            });
        // Entering either window puts the selected item back on show, so an item merely previewed
        // does not stay there.
        _windowConnection = _menu->OnWindowOpened.AddListener([this](Menu::Window w) {
            if (w == Menu::Window::Customize || w == Menu::Window::Main) ReturnSelectedItem();
        });
    }
    if (!IsGarageInstance()) {
        // Both start hidden; LoadItemPreview brings them back when it is called with ignoreStats
        // false.
        Extensions::SmoothDisappear(InfoPanel(), 999);
        Extensions::SmoothDisappear(_universalButtonGroup.Get(), 999);
    }
}

// Merges two lists by item name: the stored one keeps what the player owns and selected, the
// park's catalogue supplies the rest. With `_loadSaveOnStart` off the present items stay
// untouched.
void UniversalTuning::LoadSave() {
    if (!_loadSaveOnStart) return;
    std::vector<UniversalItem> catalogue;
    std::string vehicle;
    if (_park) {
        AutoPark::VehicleInfo info = _park->GetInfo();
        for (auto& list : info.Items)
            if (list.SaveManagerKey == SaveKey()) {
                catalogue = list.Items;
                break;
            }
        if (_useVehicleKeyOnSave) vehicle = _park->DisplayedVehicle();
    }
    std::vector<UniversalItem> stored = UniversalTuningSaver::LoadItems(SaveKey(), vehicle);
    // On a first run the catalogue is taken whole, with its own bought and selected marks. Without
    // a park it is empty, and so is the window.
    if (stored.empty()) {
        _items = catalogue;
        return;
    }
    // Stored entries keep their places and new ones go to the end. Catalogue A, B against stored
    // B, X gives B, X, A: B is refreshed, A is added, and X stays although the catalogue lacks it.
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
        it->GarageData = c.GarageData;
        // An item the catalogue gives away counts as bought even if an older save says otherwise.
        // The next line needs this result, as it drops the selection of an item that is not owned.
        it->IsBought = it->IsBought || c.IsBought;
        it->IsSelected = it->IsBought && it->IsSelected;
    }
    // Pulls each catalogue item forward to the next place and shifts those between by one. B, X, A
    // with catalogue A, B becomes A, B, X: A moves from place 2 to 0, B is already at 1, and X is
    // left at the end.
    if (_shouldFollowListOrder) {
        size_t pos = 0;
        for (const auto& c : catalogue) {
            auto it = std::find_if(stored.begin() + static_cast<std::ptrdiff_t>(pos), stored.end(),
                                   [&](const UniversalItem& s) { return s.Name == c.Name; });
            if (it == stored.end()) continue;
            std::rotate(stored.begin() + static_cast<std::ptrdiff_t>(pos), it, it + 1);
            ++pos;
        }
    }
    _items = std::move(stored);
}

void UniversalTuning::Save(const std::string& vehicleKey) {
    // An empty key means the window's own one, which is itself empty for lists shared by all cars.
    UniversalTuningSaver::SaveItems(_items, SaveKey(), vehicleKey.empty() ? VehicleKey() : vehicleKey);
}

void UniversalTuning::FillRow(GarageUI_Element& row, const UniversalItem& item, const std::string& label,
                              const engine::TexturePtr& icon, bool showPrice) {
    // The tap handler looks the item up by name when it runs, because the list may have been
    // rebuilt since. A name no longer listed gives null, which LoadItemPreview accepts.
    std::string name = item.Name;
    engine::Ref<UniversalTuning> self(this);
    row.Init(label, item.Name, icon,
             [self, name] {
                 if (self) self->LoadItemPreview(self->GetItemByName(name), false, false);
             },
             item.GarageData.CountryIcon);
    auto status = item.IsSelected ? GarageUI_Element::Status::Selected
                  : item.IsBought ? GarageUI_Element::Status::Select
                                  : GarageUI_Element::Status::Buy;
    row.RefreshElement(status, item.Currency, showPrice);
}

GarageUI_Element* UniversalTuning::RowAt(size_t index) {
    auto& pool = Pool();
    GarageUI_Element* row = nullptr;
    // A live pooled row is reused; a dead slot is refilled in place, and an index past the end
    // appends. Callers must therefore ask for indices in rising order from 0, as FillContent does,
    // for row and index to match.
    if (index < pool.size() && pool[index]) {
        row = pool[index].Get();
    } else if (_elementTemplate && _contentNode) {
        engine::SceneNode* n = engine::Instantiate(*_elementTemplate, _contentNode.Get());
        row = n ? n->GetComponent<GarageUI_Element>() : nullptr;
        if (row) {
            if (index < pool.size()) pool[index].Reset(row);
            else pool.emplace_back(row);
        }
    }
    if (!row) return nullptr;
    row->Node()->SetActive(true);
    // The pool is shared, so the row may still hang under another window's content node.
    if (_contentNode && row->Node()->Parent() != _contentNode.Get()) row->Node()->SetParent(_contentNode.Get(), false);
    return row;
}

void UniversalTuning::FillContent() {
    // Hides whatever the pool last showed, which may be another window's list or a longer one;
    // RowAt switches on just the rows needed.
    for (auto& r : Pool())
        if (r) r->Node()->SetActive(false);
    LoadSave();
    _elementReferences.clear();
    std::vector<UniversalItem> parkCatalogue;
    if (_park)
        for (auto& list : _park->GetInfo().Items)
            if (list.SaveManagerKey == SaveKey()) parkCatalogue = list.Items;
    for (size_t i = 0; i < _items.size(); ++i) {
        UniversalItem& item = _items[i];
        GarageUI_Element* row = RowAt(i);
        if (!row) break;
        // Rows are named after their item, so tracks and the overlay can find them.
        row->Node()->Name = item.Name;
        std::string label;
        if (item.IsBought && item.IsSelected) {
            label = Localize("selected");
            // Refreshes the preview and the main button but leaves the info panel as it is, since
            // ignoreStats is true.
            LoadItemPreview(&item, false, true);
        } else if (item.IsBought) {
            label = Localize("select");
        } else if (item.Currency == Currency::Ad) {
            // Shows the ads still to watch: 3 needed with 1 watched reads "2".
            label = engine::Format("{0}", item.AdToWatch - item.AdsWatched());
        } else {
            label = engine::Format("{0}", item.Price);
        }
        // The selected item's row goes ahead of its siblings, whatever its place in the list.
        if (item.IsSelected) row->Node()->SetAsFirstSibling();
        else row->Node()->SetSiblingIndex(static_cast<int>(i));
        engine::TexturePtr icon = item.Icon;
        // An item without a picture borrows the one of its namesake in the park's catalogue, for
        // the row only; the item itself is not changed.
        if (!icon)
            for (const auto& c : parkCatalogue)
                if (c.Name == item.Name) icon = c.Icon;
        FillRow(*row, item, label, icon, false);
        _elementReferences[item.Name].Reset(row);
    }
}

// The action goes to the main button if that is on, otherwise to the ad button. It is added to the
// listeners already there, so callers clear them first. An empty action adds nothing, and an empty
// term leaves the text alone.
void UniversalTuning::SetMainButton(bool mainOn, bool adOn, std::function<void()> action, const std::string& term) {
    SetOn(_statsUI.UniversalButton.Get(), mainOn);
    SetOn(_statsUI.GetForAdButton.Get(), adOn);
    engine::Button* target = mainOn ? _statsUI.UniversalButton.Get() : _statsUI.GetForAdButton.Get();
    if (target && action) target->OnClick.AddListener(std::move(action));
    if (!term.empty() && _statsUI.UniversalButtonText) _statsUI.UniversalButtonText->Content = Localize(term);
}

void UniversalTuning::LoadItemPreview(UniversalItem* item, bool ignoreButton, bool ignoreStats) {
    if (!ignoreStats) {
        Extensions::SmoothAppear(InfoPanel(), 2);
        Extensions::SmoothAppear(_universalButtonGroup.Get(), 2);
    }
    // A listener may reload the items, so the item is known by name from here on.
    const bool hadItem = item != nullptr;
    std::string itemName = hadItem ? item->Name : std::string();
    _loadItemPreview.Invoke(item);
    _currentItemName = itemName;
    if (hadItem)
        for (auto& [name, row] : _elementReferences)
            if (row) row->EnableBar(name == itemName, false);
    // Looked up afresh in the list as it is after the listeners ran. A null item has just cleared
    // the name, so this is null too and the buttons keep their state.
    UniversalItem* current = CurrentItem();
    if (ignoreButton || !current) return;
    // Each preview adds a listener to the same buttons; without this, one tap would also act on
    // the items previewed before.
    if (_statsUI.UniversalButton) _statsUI.UniversalButton->OnClick.RemoveAllListeners();
    if (_statsUI.GetForAdButton) _statsUI.GetForAdButton->OnClick.RemoveAllListeners();
    engine::Ref<UniversalTuning> self(this);
    std::string name = current->Name;
    auto purchase = [self, name] {
        if (self) self->TryPurchaseItem(self->GetItemByName(name), nullptr);
    };
    // An owned item uses the same callback as a purchase, since TryPurchaseItem then selects it
    // without payment. An item already selected offers the garage's ready action if there is one,
    // or a button that does nothing.
    if (current->IsBought) {
        if (!current->IsSelected) {
            SetMainButton(true, false, purchase, "select");
        } else if (_garage && _garage->ReadyAction) {
            engine::Ref<Garage> garage = _garage;
            SetMainButton(true, false,
                          [garage] {
                              if (garage && garage->ReadyAction) garage->ReadyAction();
                          },
                          "ready");
        } else {
            SetMainButton(true, false, {}, "selected");
        }
    } else if (current->Currency == Currency::Ad) {
        SetMainButton(false, true, purchase, "");
    } else {
        SetMainButton(true, false, purchase, "buy");
    }
}

void UniversalTuning::ReturnSelectedItem() {
    UniversalItem* selected = GetSelectedItem();
    if (selected && selected != CurrentItem()) LoadItemPreview(selected, false, false);
}

void UniversalTuning::TryPurchaseItem(UniversalItem* item, GarageUI_Element*) {
    if (!item) return;
    if (item->IsBought && item->IsSelected) return;
    if (item->IsBought) {
        UnselectAllItems();
        item->IsSelected = true;
        LogEvent(SelectEventName());
        LoadItemPreview(item, false, false);
        // Must precede FillContent, which reloads the stored list and would otherwise bring back
        // the former selection.
        Save("");
        FillContent();
        return;
    }
    switch (item->Currency) {
        case Currency::RP:
        case Currency::Dollars:
            // A refused payment ends here, before the item or the selection is touched.
            if (!TryPay(item->Currency, item->Price)) return;
            PurchaseEnd(item);
            return;
        case Currency::Ad: {
            // The component serves one ad and is destroyed on success, failure or closing. More
            // than one of these may arrive, hence the test of the reference in each handler. The
            // listeners are attached before Init so that they are in place for whatever it
            // reports.
            auto* ad = Node()->AddComponent<AdManager::RewardedVideo>();
            engine::Ref<UniversalTuning> self(this);
            engine::Ref<AdManager::RewardedVideo> adRef(ad);
            std::string name = item->Name;
            ad->OnSuccess.AddListener([self, name, adRef] {
                if (self) self->AdWatched(name);
                if (adRef) engine::SceneNode::Destroy(adRef.Get());
            });
            auto drop = [adRef] {
                if (adRef) engine::SceneNode::Destroy(adRef.Get());
            };
            ad->OnFail.AddListener(drop);
            ad->OnClosed.AddListener(drop);
            ad->Init();
            return;
        }
    }
}

// The count is stored after every ad, so progress carries over. With 3 needed and 1 watched, this
// ad makes 2 and the row shows "1"; the next makes 3 and completes the purchase.
void UniversalTuning::AdWatched(const std::string& itemName) {
    UniversalItem* item = GetItemByName(itemName);
    if (!item) return;
    int watched = item->AdsWatched() + 1;
    item->SetAdsWatched(watched);
    if (watched < item->AdToWatch) {
        if (auto* row = GetUIElementByItem(item)) row->ChangeButtonText(engine::Format("{0}", item->AdToWatch - watched));
        return;
    }
    PurchaseEnd(item);
}

void UniversalTuning::PurchaseEnd(UniversalItem* item) {
    UnselectAllItems();
    item->IsBought = true;
    item->IsSelected = true;
    LogEvent(BuyEventName());
    LoadItemPreview(item, false, false);
    if (!_onBuySounds.empty() && Source()) {
        auto& clip = _onBuySounds[static_cast<size_t>(
            engine::Random::Global().Range(0, static_cast<int>(_onBuySounds.size())))];
        Source()->PlayOneShot(clip);
    }
    // Listeners run before the save, so changes they make to the items are stored, and before
    // FillContent, which may rebuild the list and leave this pointer stale.
    _onItemBuy.Invoke(item);
    Save("");
    FillContent();
}

void UniversalTuning::ShowItemName(const UniversalItem& item) {
    if (!_statsUI.VehicleNameText || !_menu || _menu->CurrentWindowName() != _customWindowType) return;
    _statsUI.VehicleNameText->Content = Localize(item.Name);
}

void UniversalTuning::OnFrame() {
    if (!_menu || !_rect) return;
    if (_menu->CurrentWindowName() != _customWindowType) return;
    engine::CanvasGroup* panel = InfoPanel();
    // Keeps 600 free on the right only while the panel is practically opaque; at an alpha of 0.5,
    // in mid-fade, the list still has the full width.
    Extensions::SetRight(_rect.Get(), panel && panel->Alpha >= 0.99f ? 600.0f : 0.0f);
}

}  // namespace game
