#pragma once
#include <functional>
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneScript.h"
#include "game/garage/Currency.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

/// One row of a catalogue list: picture, name, price or select button, and a highlight bar.
class GarageUI_Element : public engine::SceneScript {
public:
    enum class Status { Buy = 0, Select = 1, Selected = 2 };

    engine::Ref<engine::Button> _universalButton;
    engine::Ref<engine::Text> _universalButtonText;
    engine::Ref<engine::Button> _iconButton;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::SceneNode> _lockImage;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::SceneNode> _whiteImage;
    engine::Ref<engine::Image> _countryIconImage;
    /// The pictures shown, kept as long as the row: the shown copy is dropped once they are gone.
    engine::TexturePtr _shownIcon, _shownCountryIcon;
    engine::Ref<engine::Button> _buyButton;
    engine::Ref<engine::Text> _buyCostText;
    engine::Ref<engine::SceneNode> _dollarIconObject;
    engine::Ref<engine::SceneNode> _rpIconObject;
    engine::Ref<engine::SceneNode> _adIconObject;
    /// Row background without and with the highlight bar (colours stand in for two sprites).
    engine::Color _nonBarSprite{0.13f, 0.15f, 0.2f, 0.92f};
    engine::Color _withBarSprite{0.95f, 0.66f, 0.23f, 1.0f};
    engine::Ref<engine::Image> _image;

    static constexpr float TargetScale = 1.1f;
    static constexpr float ScaleSpeed = 25;

    virtual void ChangeButtonText(const std::string& text);
    virtual void Init(const std::string& text, const std::string& name, const engine::TexturePtr& icon,
                      std::function<void()> iconAction, const engine::TexturePtr& countryIcon);
    virtual void RefreshElement(Status status, Currency currency, bool disableScale);
    virtual void EnableBar(bool enable, bool disableScale);

    bool IsBarEnabled() const { return _isBarEnabled; }
    /// The name shown on the row (the localised item name).
    const std::string& ShownName() const { return _shownName; }

    void OnFrame() override;

private:
    void FetchImage();
    bool _isBarEnabled = false;
    std::string _shownName;
};

}  // namespace game
