#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"
#include "game/garage/GarageUIElement.h"
#include "game/garage/UniversalItem.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class AudioSource;
}  // namespace engine

namespace game {

class AutoPark;
class Garage;
class Menu;

/// The base of every catalogue window (cars, appearance items, engine upgrades): a list of rows,
/// an info panel with one main button, the merge of the designer's catalogue with the stored
/// state, and buying with Dollars, RP or watched ads.
class UniversalTuning : public engine::SceneScript {
public:
    /// The info panel's widgets.
    struct VehicleStatsUI {
        engine::Ref<engine::Text> VehicleNameText;
        engine::Ref<engine::Image> TopSpeedBar;
        engine::Ref<engine::Image> PowerBar;
        engine::Ref<engine::Image> ControlBar;
        engine::Ref<engine::Button> CustomizeButton;
        engine::Ref<engine::Button> UniversalButton;
        engine::Ref<engine::Text> UniversalButtonText;
        engine::Ref<engine::Button> GetForAdButton;
        engine::Ref<engine::Image> CountryImage;
    };

    /// Row pools shared by every window of a run: the car list's, and everyone else's.
    static std::vector<engine::Ref<GarageUI_Element>>& GarageReservedElements();
    static std::vector<engine::Ref<GarageUI_Element>>& ReservedElements();
    /// The one sound source of every window's purchase sounds.
    static engine::AudioSource* Source();

    // --- Designer fields ---
    std::shared_ptr<engine::SceneNode> _elementTemplate;  ///< row template
    engine::Ref<engine::SceneNode> _contentNode;          ///< holds the rows
    bool _isVehicleStatsNeeded = false;
    engine::Ref<engine::CanvasGroup> _withStatsObject;
    engine::Ref<engine::CanvasGroup> _withoutStatsObject;
    engine::Ref<engine::CanvasGroup> _universalButtonGroup;
    VehicleStatsUI _statsUI;
    std::string _saveManagerKey;
    std::string _customWindowType;
    std::vector<std::shared_ptr<engine::AudioClip>> _onBuySounds;
    engine::Ref<engine::RectTransform> _rect;
    /// The catalogue (the car list's designer data; other windows take theirs from the park).
    std::vector<UniversalItem> _items;
    bool _loadSaveOnStart = true;
    bool _useVehicleKeyOnSave = true;
    bool _shouldFollowListOrder = false;
    /// The shared screen's title and this window's term for it (set when the window opens).
    engine::Ref<engine::Text> _titleText;
    std::string _title;

    /// The item on preview (looked up by name, so a rebuilt list keeps it).
    UniversalItem* CurrentItem() { return _currentItemName.empty() ? nullptr : GetItemByName(_currentItemName); }
    engine::GameEvent<UniversalItem*> _loadItemPreview;
    engine::GameEvent<UniversalItem*> _onItemBuy;

    // --- Operations ---
    virtual const std::string& SaveKey() const { return _saveManagerKey; }
    virtual std::vector<UniversalItem> Items() const { return _items; }
    virtual bool IsGarageInstance() const { return _garage != nullptr; }
    virtual UniversalItem* GetItemByName(const std::string& name);
    virtual GarageUI_Element* GetUIElementByItem(const UniversalItem* item);
    virtual engine::GameEvent<UniversalItem*>& OnItemBuy() { return _onItemBuy; }
    virtual void LoadSave();
    virtual void Save(const std::string& vehicleKey);
    virtual void FillContent();
    virtual void UnselectAllItems();
    virtual void TryPurchaseItem(UniversalItem* item, GarageUI_Element* element);
    virtual void LoadItemPreview(UniversalItem* item, bool ignoreButton, bool ignoreStats);
    virtual void ReturnSelectedItem();
    virtual UniversalItem* GetSelectedItem();
    /// Whether the list belongs to the car on show (the driver's skins do not).
    virtual bool IsCarDependent() const { return true; }

    /// The item list's mutable entries (tests and derived windows).
    std::vector<UniversalItem>& MutableItems() { return _items; }

    void OnStart() override;
    void OnFrame() override;

protected:
    /// Items with no picture of their own get one made once per window and kept in cache.
    template <class Make>
    void FillMissingIcons(std::map<std::string, engine::TexturePtr>& cache, Make make) {
        for (auto& item : _items) {
            if (item.Icon) continue;
            auto& icon = cache[item.Name];
            if (!icon) icon = make(item);
            item.Icon = icon;
        }
    }
    /// The start routine; derived windows run it from their own start.
    virtual void StartWindow();
    /// The window's own purchase log event ("" for none), and the select one.
    virtual std::string BuyEventName() const;
    virtual std::string SelectEventName() const { return {}; }
    /// The info panel this window uses.
    engine::CanvasGroup* InfoPanel() const;
    /// The name under which the list is stored: the car on show, or "" for shared lists.
    std::string VehicleKey() const;
    /// Rows of this window's pool.
    std::vector<engine::Ref<GarageUI_Element>>& Pool();
    GarageUI_Element* RowAt(size_t index);
    /// A row's label, icon, preview on tap and buy/select state.
    void FillRow(GarageUI_Element& row, const UniversalItem& item, const std::string& label,
                 const engine::TexturePtr& icon, bool showPrice);
    void PurchaseEnd(UniversalItem* item);
    /// The item's name on the info panel, while this window is the one open (windows share the panel).
    void ShowItemName(const UniversalItem& item);
    void AdWatched(const std::string& itemName);
    void SetMainButton(bool mainOn, bool adOn, std::function<void()> action, const std::string& term);

    engine::Ref<AutoPark> _park;
    engine::Ref<Garage> _garage;
    engine::Ref<Menu> _menu;
    /// Rows by item name: a reload of the items (a car's own catalogue) must not leave the map
    /// keyed by items that are gone.
    std::map<std::string, engine::Ref<GarageUI_Element>> _elementReferences;
    std::string _currentItemName;
    bool _menuListening = false;
    engine::ScopedConnection _customWindowConnection;
    engine::ScopedConnection _windowConnection;
};

}  // namespace game
