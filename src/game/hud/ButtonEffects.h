#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/frame/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class RectTransform;
class SceneNode;
}  // namespace engine

namespace game {

/// Gives the scene's buttons a pressed tint, a click sound and a scale toward `_scaleSize` while
/// held (on real time, so it works on the pause screen). The driving pedals are left alone.
class ButtonEffectHandler : public Singleton<ButtonEffectHandler> {
public:
    engine::Vec2 _scaleSize{0.9f, 0.9f};
    float _scaleSpeed = 2;
    std::shared_ptr<engine::AudioClip> _clickSound;
    engine::Ref<engine::AudioSource> _source;
    engine::Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    std::vector<engine::Ref<engine::Button>> _blacklistedButtons;
    std::vector<engine::Ref<engine::SceneNode>> _customTriggers;

    /// Adds the effect to a button (skipped: missing, blacklisted, or one of the pedals by name).
    void AddButton(engine::Button* button);
    void AddCustomTrigger(engine::SceneNode* trigger);
    /// Every active button below node that is not a touch pedal (ButtonCustom).
    void AddButtonsUnder(engine::SceneNode* node);
    void OnPointerDown(engine::RectTransform* rect);
    void OnPointerUp(engine::RectTransform* rect, engine::Vec2 restingScale);
    bool HasEffect(const engine::SceneNode* node) const;

    void OnStart() override;
    void OnFrame() override;

private:
    static bool SkippedByName(const engine::SceneNode* node);
    std::vector<engine::Ref<engine::RectTransform>> _pendingDown;
    std::vector<std::pair<engine::Ref<engine::RectTransform>, engine::Vec2>> _pendingUp;
    std::vector<engine::ScopedConnection> _connections;
    std::vector<engine::Ref<engine::SceneNode>> _withEffect;
};

/// A slide-out tray of extra buttons; remembers whether it was left open.
class MobileButtonsPanel : public engine::SceneScript {
public:
    float CloseY = 0, OpenY = 0;  ///< anchored Y of the tray, canvas units
    float OpenCloseSpeed = 1000;  ///< canvas units per second
    engine::Ref<engine::Button> OpenButton, CloseButton;
    engine::Ref<engine::RectTransform> RectTR;
    float TargetY = 0;

    void SetOpen(bool open);
    void OnStart() override;
    void OnFrame() override;

private:
    std::vector<engine::ScopedConnection> _connections;
};

}  // namespace game
