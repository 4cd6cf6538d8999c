#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class BaseControls;
class CarControllerInput;
class FlyInput;
class Pause;
class PlayerController;

/// The touch overlay of a driving scene: interchangeable driving schemes (buttons, steering wheel,
/// tilt), the remembered choice, the utility buttons and the kick button's pulse in the first ride.
/// Off on a desktop until touch is in use (the first touch, or --touch), then on by itself.
class MobileUI : public Singleton<MobileUI> {
public:
    engine::Ref<CarControllerInput> UserInput;
    engine::Ref<game::PlayerController> Player;  ///< "PlayerController" in scene data; the parents' when unset
    engine::Ref<engine::Text> CurrentControlText;
    std::vector<engine::Ref<BaseControls>> AllControls;
    engine::Ref<engine::Button> NextGearBtn, PrevGearBtn, SwitchLightsBtn, SwitchLeftTurnSignalBtn,
        SwitchRightTurnSignalBtn, SwitchAlarmBtn, ConnectTrailerBtn, ResetCarBtn, ChangeViewBtn, PauseBtn, KickDriverBtn,
        RestoreCarBtn, RestartSceneBtn, SetNextCarBtn, ExitFromCar, SelectNextControl;
    int SelectedIndex = 0;
    engine::Ref<FlyInput> flyInput;
    bool pulseDown = false;

    /// Touch controls are in use: a phone or tablet, --touch, or a touch seen in this run.
    static bool TouchInUse();
    static void SetTouchInUse(bool on);
    /// Turns touch use on when a finger is down this frame.
    static void NoteTouches();

    engine::CanvasGroup* Group() const { return _group.Get(); }
    bool OverlayActive() const { return _active; }
    /// The active scheme, or null (an index outside the list shows none).
    BaseControls* SelectedControl() const;
    void SelectControl(int index);
    void SelectNextControlScheme();

    void OnStart() override;
    void OnFrame() override;

protected:
    void SingletonReady() override;

private:
    void SetOverlayVisible(bool visible);
    void Activate();
    void StartOverlay();
    void BindKickButton();
    void PulseKick();

    engine::Ref<engine::CanvasGroup> _group;
    std::vector<engine::Ref<engine::SceneNode>> _hiddenChildren;
    std::vector<engine::ScopedConnection> _connections;
    engine::Ref<Pause> _pause;
    double _disablePulseKickTime = 0;
    bool _wasPulseKickShowedEarlier = false;
    bool _active = false;
    bool _started = false;
    bool _overlayStarted = false;
};

}  // namespace game
