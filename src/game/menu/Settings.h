#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace game {

/// The settings window: volume sliders, cyclic switchers (language, shadows, material quality,
/// window mode, resolution, vsync, any list from scene data) and the version line. Every choice
/// is stored in the plain settings under the control's name and restored when the window starts.
class Settings : public engine::SceneScript {
public:
    struct CustomSlider {
        std::string Name;                     ///< settings key ("Sound", "Music")
        engine::Ref<engine::Slider> Slider;   ///< 0..1
        engine::Ref<engine::Text> ValueText;  ///< the value in percent
        float DefaultValue = 1;               ///< designer value; a fresh install reads 1 whatever this is
        engine::GameEvent<float> ValueChangedEvent;

        void Init();
        void OnValueChanged(float value);
        engine::ScopedConnection _widget;
    };

    struct CustomSwitcher {
        struct AskSetup {
            bool AskBeforeSwitch = false;
            std::string QuestionKey;
        };
        std::string Name;
        engine::Ref<engine::Text> ValueText;
        engine::Ref<engine::Button> LeftButton, RightButton;
        std::vector<std::string> Keys;  ///< the choices in order; each is also a text term
        std::string DefaultKey;
        AskSetup askSetup;
        engine::GameEvent<std::string> ValueChangedEvent;
        std::string SelectedKey;

        void Init();
        void SwitchLeft();
        void SwitchRight();
        void SendUpdate();

    private:
        void Step(int direction);
        void StepNow(int direction);
        engine::ScopedConnection _left, _right;
    };

    std::vector<CustomSlider> sliders;
    std::vector<CustomSwitcher> switchers;
    engine::Ref<engine::Text> versionText;

    /// "{0}%" of value × 100, halves to the even neighbour (0.125 → "12%").
    static std::string Percent(float value);
    /// Applies what the player stored to the running game: language, quality, frame rate, volume
    /// (at start-up, before any window exists).
    static void ApplyStored();
    /// Puts every text term of the loaded scenes into the current language again.
    static void Relocalize();

    void OnStart() override;

private:
    void RefreshSwitcherTexts();
};

/// The small frame-rate toggle: 60 ↔ 30 frames per second, stored as "MaxFps".
class TargetFrameSwitch : public engine::SceneScript {
public:
    engine::Ref<engine::Text> CurrentFpsText;
    void Click();
    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }

private:
    void Refresh();
};

/// Writes the "settings" part of the run report: every stored setting.
void AddSettingsReport(nlohmann::json& report);

}  // namespace game
