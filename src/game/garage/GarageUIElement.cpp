/*
 * Drives one row of a garage list: its picture, texts, buttons and highlight. Init fills in the
 * content and the click action and leaves the row in its non-buying look, then RefreshElement
 * switches it between the buy, select and selected states. EnableBar sets the highlight colour at
 * once and records whether the row should grow, and OnFrame eases the scale towards that choice.
 */
#include "game/garage/GarageUIElement.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/garage/Picture.h"
#include "game/garage/Terms.h"

namespace game {

namespace {
void SetOn(engine::SceneNode* node, bool on) {
    if (node) node->SetActive(on);
}
// For references to components: toggles the node that owns the component. The overload above takes
// the node itself, which is why some calls pass Get().
template <class C>
void SetOn(const engine::Ref<C>& c, bool on) {
    if (c && c->Node()) c->Node()->SetActive(on);
}
}  // namespace

void GarageUI_Element::FetchImage() {
    if (!_image) _image.Reset(Node()->GetComponent<engine::Image>());
}

void GarageUI_Element::ChangeButtonText(const std::string& text) {
    if (_buyCostText) _buyCostText->Content = text;
}

void GarageUI_Element::Init(const std::string& text, const std::string& name, const engine::TexturePtr& icon,
                            std::function<void()> iconAction, const engine::TexturePtr& countryIcon) {
    FetchImage();
    _shownIcon = icon;
    _shownCountryIcon = countryIcon;
    ShowPicture(_iconImage.Get(), icon);
    if (countryIcon && _countryIconImage) {
        ShowPicture(_countryIconImage.Get(), countryIcon);
        SetOn(_countryIconImage, true);
    } else {
        SetOn(_countryIconImage, false);
    }
    // The picture previews; the row's own buttons do the same, so a tap anywhere on the row works.
    for (auto* b : {_iconButton.Get(), _universalButton.Get(), _buyButton.Get()}) {
        if (!b) continue;
        // Init may run again on the same row; without this, a tap would also run the earlier
        // actions. An empty iconAction leaves the buttons with no listener.
        b->OnClick.RemoveAllListeners();
        if (iconAction) b->OnClick.AddListener(iconAction);
    }
    if (_universalButtonText) _universalButtonText->Content = text;
    if (_buyCostText) _buyCostText->Content = text;
    SetOn(_buyButton, false);
    SetOn(_universalButton, true);
    // An empty name is not localized, and the label keeps its previous text.
    _shownName = name.empty() ? name : Localize(name);
    if (_nameText && !_shownName.empty()) _nameText->Content = _shownName;
}

void GarageUI_Element::RefreshElement(Status status, Currency currency, bool disableScale) {
    bool buy = status == Status::Buy;
    SetOn(_lockImage.Get(), buy);
    // Every row keeps its name: a player picks a car by name as much as by picture.
    SetOn(_nameText, true);
    SetOn(_whiteImage.Get(), buy);
    SetOn(_buyButton, buy);
    SetOn(_universalButton, !buy);
    // Only Select is clickable; an already selected row shows the button but ignores presses.
    if (_universalButton) _universalButton->Interactable = status == Status::Select;
    EnableBar(status == Status::Selected, disableScale);
    // The currency icons are left as they were in the other states.
    if (buy) {
        SetOn(_dollarIconObject.Get(), currency == Currency::Dollars);
        SetOn(_rpIconObject.Get(), currency == Currency::RP);
        SetOn(_adIconObject.Get(), currency == Currency::Ad);
    }
}

void GarageUI_Element::EnableBar(bool enable, bool disableScale) {
    FetchImage();
    // disableScale suppresses the growth only; the colour still follows enable.
    _isBarEnabled = enable && !disableScale;
    if (_image) _image->Color = enable ? _withBarSprite : _nonBarSprite;
}

void GarageUI_Element::OnFrame() {
    auto* rect = Node()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    float target = _isBarEnabled ? TargetScale : 1.0f;
    // Capped at 1 so a long frame lands on the target instead of passing it.
    float t = std::min(1.0f, engine::Time::DeltaTime() * ScaleSpeed);
    rect->Scale += (engine::Vec2(target) - rect->Scale) * t;
}

}  // namespace game
