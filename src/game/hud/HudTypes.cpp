/*
 * Publishes the HUD's classes to the type registry under string names, pairing each listed name
 * with a pointer to the member it stands for. Each component's lambda receives a builder on which
 * it lists fields, operations and, for some classes, a registered base. The strings are the names
 * that data uses and are independent of the C++ identifiers: a member can be renamed while its
 * string stays, but changing a string cuts off the data that uses it. State worked out at run
 * time, such as the current gear or the wheel's angle, is left unlisted.
 */
#include "game/hud/HudTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/EventBinding.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/driver/FlyInput.h"
#include "game/player/PlayerController.h"
#include "game/hud/ButtonCustom.h"
#include "game/hud/ButtonEffects.h"
#include "game/hud/CarStateUI.h"
#include "game/hud/MobileControls.h"
#include "game/hud/MobileUI.h"
#include "game/hud/Pause.h"
#include "game/hud/Popup.h"
#include "game/hud/SimplePopup.h"
#include "game/hud/TouchSwitch.h"
#include "game/player/CarControllerInput.h"

namespace game {

void RegisterHudTypes() {
    using engine::TypeBuilder;
    WP_REGISTER_COMPONENT(Popup, "Popup", [](TypeBuilder<Popup>& t) {
        // The underscored members are named directly here, so they have to stay accessible to this
        // function; making them private without a friend declaration stops the build.
        t.Field("_titleText", &Popup::_titleText);
        t.Field("_valueText", &Popup::_valueText);
        t.Field("_group", &Popup::_group);
        t.Field("_progressBar", &Popup::_progressBar);
        // Operations publish methods rather than data, so a string can name an action to run. The
        // method's signature has to remain one that the builder accepts.
        t.Operation("HidePopup", &Popup::HidePopup);
        t.Operation("ChangeProgressBar", &Popup::ChangeProgressBar);
    });
    WP_REGISTER_COMPONENT(SimplePopup, "SimplePopup", [](TypeBuilder<SimplePopup>& t) {
        t.Field("_titleText", &SimplePopup::_titleText);
        t.Operation("HidePopup", &SimplePopup::HidePopup);
    });
    WP_REGISTER_COMPONENT(QuestionPopup, "QuestionPopup", [](TypeBuilder<QuestionPopup>& t) {
        t.Field("_popupTemplate", &QuestionPopup::_popupTemplate);
    });
    WP_REGISTER_COMPONENT(Pause, "Pause", [](TypeBuilder<Pause>& t) {
        t.Field("_settingsGroup", &Pause::_settingsGroup);
        t.Field("_pauseGroup", &Pause::_pauseGroup);
        t.Field("_missionsGroup", &Pause::_missionsGroup);
        t.Field("_missionsLayout", &Pause::_missionsLayout);
        t.Field("_missionDollarTemplate", &Pause::_missionDollarTemplate);
        t.Field("_missionRPTemplate", &Pause::_missionRPTemplate);
        t.Field("MenuScene", &Pause::MenuScene);
        t.Field("NoQuestsNode", &Pause::NoQuestsNode);
        t.Operation("ShowPause", &Pause::ShowPause);
        t.Operation("ShowSettings", &Pause::ShowSettings);
        t.Operation("UpdateQuests", &Pause::UpdateQuests);
        t.Operation("RestartScene", &Pause::RestartScene);
        t.Operation("ExitToMenu", &Pause::ExitToMenu);
    });
    WP_REGISTER_COMPONENT(CarStateUI, "CarStateUI", [](TypeBuilder<CarStateUI>& t) {
        // Base takes in what InitializePlayer registers, so its fields are not repeated below.
        // CurrentGear, UpdateSpeedTimer, RPMPercent, CurrentRpmState and WheelImages stay out
        // because they are running state, not settings.
        t.Base<InitializePlayer>();
        t.Field("UpdateSpeedTime", &CarStateUI::UpdateSpeedTime);
        t.Field("CurrentSpeedText", &CarStateUI::CurrentSpeedText);
        t.Field("CurrentGearText", &CarStateUI::CurrentGearText);
        t.Field("MeasurementUnits", &CarStateUI::MeasurementUnits);
        t.Field("GearCircleImage", &CarStateUI::GearCircleImage);
        t.Field("ArrowImage", &CarStateUI::ArrowImage);
        t.Field("ArrowRotateNode", &CarStateUI::ArrowRotateNode);
        // Needle angles are in degrees and grow counter-clockwise, so a needle that sweeps
        // clockwise as the revs rise needs a maximum below its zero angle, for example 120 at zero
        // and -120 at the top.
        t.Field("ZeroRpmArrowAngle", &CarStateUI::ZeroRpmArrowAngle);
        // Data must spell this key exactly as it stands here; changing it on one side alone means
        // the two no longer match.
        t.Field("MaxRpmArrowAnle", &CarStateUI::MaxRpmArrowAnle);
        t.Field("FillTachometrImage", &CarStateUI::FillTachometrImage);
        t.Field("ZeroRpmFill", &CarStateUI::ZeroRpmFill);
        t.Field("MaxRpmFill", &CarStateUI::MaxRpmFill);
        t.Field("LowRpmColor", &CarStateUI::LowRpmColor);
        t.Field("MediumRpmColor", &CarStateUI::MediumRpmColor);
        t.Field("HighRpmColor", &CarStateUI::HighRpmColor);
        t.Field("ChangeColorSpeed", &CarStateUI::ChangeColorSpeed);
        t.Field("TurboStateGO", &CarStateUI::TurboStateGO);
        t.Field("BoostStateGO", &CarStateUI::BoostStateGO);
        t.Field("BoostFillImage", &CarStateUI::BoostFillImage);
        t.Field("ZeroBoostFillAmount", &CarStateUI::ZeroBoostFillAmount);
        t.Field("MaxBoostFillAmount", &CarStateUI::MaxBoostFillAmount);
        t.Field("ABSIcon", &CarStateUI::ABSIcon);
        t.Field("TCSIcon", &CarStateUI::TCSIcon);
        t.Field("HandbrakeIcon", &CarStateUI::HandbrakeIcon);
        t.Field("WheelImageRef", &CarStateUI::WheelImageRef);
        t.Field("EngineImage", &CarStateUI::EngineImage);
        t.Field("FullHPPartColor", &CarStateUI::FullHPPartColor);
        t.Field("HightHPPartColor", &CarStateUI::HightHPPartColor);
        t.Field("LowHPPartColor", &CarStateUI::LowHPPartColor);
        t.Field("DeadPartColor", &CarStateUI::DeadPartColor);
        t.Field("MaxLocalDistanceBetweenWheels", &CarStateUI::MaxLocalDistanceBetweenWheels);
        // The P1 and P2 sets place the panel separately. By default both use the offset (-20, 20)
        // and only the anchors differ, (1, 0.5) against (1, 0), so in a parent 1000 units high the
        // two anchor points lie 500 units apart.
        t.Field("AnchorMinP1", &CarStateUI::AnchorMinP1);
        t.Field("AnchorMaxP1", &CarStateUI::AnchorMaxP1);
        t.Field("AnchorPosP1", &CarStateUI::AnchorPosP1);
        t.Field("AnchorMinP2", &CarStateUI::AnchorMinP2);
        t.Field("AnchorMaxP2", &CarStateUI::AnchorMaxP2);
        t.Field("AnchorPosP2", &CarStateUI::AnchorPosP2);
        t.Field("SplitScreenLocalScaleMultiplier", &CarStateUI::SplitScreenLocalScaleMultiplier);
    });
    // Gives the enumerators the names used for the Action field below. A value added to
    // DisappearAction needs an entry here too, or it has no name.
    WP_REGISTER_ENUM(DisappearingText::DisappearAction, "DisappearAction",
                     {{"OnEnter", DisappearingText::DisappearAction::OnEnter},
                      {"OnExit", DisappearingText::DisappearAction::OnExit}});
    WP_REGISTER_COMPONENT(DisappearingText, "DisappearingText", [](TypeBuilder<DisappearingText>& t) {
        t.Field("Text", &DisappearingText::Text);
        t.Field("DisappearTime", &DisappearingText::DisappearTime);
        t.Field("Action", &DisappearingText::Action);
    });
    WP_REGISTER_COMPONENT(ButtonCustom, "ButtonCustom", [](TypeBuilder<ButtonCustom>& t) {
        // The touch schemes listen to these four events: down and up drive the held controls,
        // enter and exit those that react to a sliding finger.
        t.Field("OnPointerEnterAction", &ButtonCustom::OnPointerEnterAction);
        t.Field("OnPointerExitAction", &ButtonCustom::OnPointerExitAction);
        t.Field("OnPointerDownAction", &ButtonCustom::OnPointerDownAction);
        t.Field("OnPointerUpAction", &ButtonCustom::OnPointerUpAction);
    });
    WP_REGISTER_COMPONENT(BaseControls, "BaseControls", [](TypeBuilder<BaseControls>& t) {
        // Listed on the base so that the schemes below pick it up through Base. BaseControls::Init
        // overwrites it, so a value set in data lasts only until Init is called.
        t.Field("UserInput", &BaseControls::UserInput);
    });
    WP_REGISTER_COMPONENT(ButtonControls, "ButtonControls", [](TypeBuilder<ButtonControls>& t) {
        t.Base<BaseControls>();
        t.Field("AccelerationBtn", &ButtonControls::AccelerationBtn);
        t.Field("BrakeReverseBtn", &ButtonControls::BrakeReverseBtn);
        t.Field("LeftSteerBtn", &ButtonControls::LeftSteerBtn);
        t.Field("RightSteerBtn", &ButtonControls::RightSteerBtn);
        t.Field("HandBrakeBtn", &ButtonControls::HandBrakeBtn);
        t.Field("BoostBtn", &ButtonControls::BoostBtn);
    });
    WP_REGISTER_COMPONENT(SteerWheelUI, "SteerWheelUI", [](TypeBuilder<SteerWheelUI>& t) {
        // The limit applies to each side, so 180 allows 360 degrees from lock to lock.
        // SteerWheelUI::OnFrame divides by it, so it has to be above zero.
        t.Field("MaxSteerWheelAngle", &SteerWheelUI::MaxSteerWheelAngle);
        t.Field("SteerWheelToDefaultSpeed", &SteerWheelUI::SteerWheelToDefaultSpeed);
        // SteerWheelUI does not derive from BaseControls, so it lists its own UserInput, which
        // SteerWheelControls::Init replaces with the input of the scheme.
        t.Field("UserInput", &SteerWheelUI::UserInput);
    });
    WP_REGISTER_COMPONENT(SteerWheelControls, "SteerWheelControls", [](TypeBuilder<SteerWheelControls>& t) {
        t.Base<BaseControls>();
        t.Field("SteerWheelUI", &SteerWheelControls::SteerWheel);
        t.Field("AccelerationBtn", &SteerWheelControls::AccelerationBtn);
        t.Field("BrakeReverseBtn", &SteerWheelControls::BrakeReverseBtn);
        t.Field("HandBrakeBtn", &SteerWheelControls::HandBrakeBtn);
        t.Field("BoostBtn", &SteerWheelControls::BoostBtn);
    });
    WP_REGISTER_COMPONENT(AccelerometerControls, "AccelerometerControls", [](TypeBuilder<AccelerometerControls>& t) {
        t.Base<BaseControls>();
        // DeadZone and MaxAngle are both in degrees and add up: with the defaults, full lock comes
        // at 5 + 45 = 50 degrees of tilt. TiltTarget divides by MaxAngle, so it has to be above
        // zero.
        t.Field("DeadZone", &AccelerometerControls::DeadZone);
        t.Field("MaxAngle", &AccelerometerControls::MaxAngle);
        t.Field("AccelerometerLerpSpeed", &AccelerometerControls::AccelerometerLerpSpeed);
        t.Field("AccelerationBtn", &AccelerometerControls::AccelerationBtn);
        t.Field("BrakeReverseBtn", &AccelerometerControls::BrakeReverseBtn);
        t.Field("HandBrakeBtn", &AccelerometerControls::HandBrakeBtn);
        t.Field("BoostBtn", &AccelerometerControls::BoostBtn);
    });
    WP_REGISTER_COMPONENT(MobileUI, "MobileUI", [](TypeBuilder<MobileUI>& t) {
        t.Field("UserInput", &MobileUI::UserInput);
        // Key and member differ: data says PlayerController, while the code reads the value as
        // Player.
        t.Field("PlayerController", &MobileUI::Player);
        t.Field("CurrentControlText", &MobileUI::CurrentControlText);
        t.Field("AllControls", &MobileUI::AllControls);
        t.Field("NextGearBtn", &MobileUI::NextGearBtn);
        t.Field("PrevGearBtn", &MobileUI::PrevGearBtn);
        t.Field("SwitchLightsBtn", &MobileUI::SwitchLightsBtn);
        t.Field("SwitchLeftTurnSignalBtn", &MobileUI::SwitchLeftTurnSignalBtn);
        t.Field("SwitchRightTurnSignalBtn", &MobileUI::SwitchRightTurnSignalBtn);
        t.Field("SwitchAlarmBtn", &MobileUI::SwitchAlarmBtn);
        t.Field("ConnectTrailerBtn", &MobileUI::ConnectTrailerBtn);
        t.Field("ResetCarBtn", &MobileUI::ResetCarBtn);
        t.Field("ChangeViewBtn", &MobileUI::ChangeViewBtn);
        t.Field("PauseBtn", &MobileUI::PauseBtn);
        t.Field("KickDriverBtn", &MobileUI::KickDriverBtn);
        t.Field("RestoreCarBtn", &MobileUI::RestoreCarBtn);
        t.Field("RestartSceneBtn", &MobileUI::RestartSceneBtn);
        t.Field("SetNextCarBtn", &MobileUI::SetNextCarBtn);
        t.Field("ExitFromCar", &MobileUI::ExitFromCar);
        t.Field("SelectNextControl", &MobileUI::SelectNextControl);
        // SelectNextControl above is a field and this is an operation, so the two similar strings
        // are not interchangeable.
        t.Operation("SelectNextControlScheme", &MobileUI::SelectNextControlScheme);
    });
    WP_REGISTER_COMPONENT(MobileButtonsPanel, "MobileButtonsPanel", [](TypeBuilder<MobileButtonsPanel>& t) {
        t.Field("CloseY", &MobileButtonsPanel::CloseY);
        t.Field("OpenY", &MobileButtonsPanel::OpenY);
        t.Field("OpenCloseSpeed", &MobileButtonsPanel::OpenCloseSpeed);
        t.Field("OpenButton", &MobileButtonsPanel::OpenButton);
        t.Field("CloseButton", &MobileButtonsPanel::CloseButton);
        t.Field("RectTR", &MobileButtonsPanel::RectTR);
    });
    WP_REGISTER_COMPONENT(ButtonEffectHandler, "ButtonEffectHandler", [](TypeBuilder<ButtonEffectHandler>& t) {
        // The leading underscore is part of the key, so data has to write _scaleSize and not
        // scaleSize.
        t.Field("_scaleSize", &ButtonEffectHandler::_scaleSize);
        t.Field("_scaleSpeed", &ButtonEffectHandler::_scaleSpeed);
        t.Field("_clickSound", &ButtonEffectHandler::_clickSound);
        t.Field("_source", &ButtonEffectHandler::_source);
        t.Field("_pressedColor", &ButtonEffectHandler::_pressedColor);
        t.Field("_blacklistedButtons", &ButtonEffectHandler::_blacklistedButtons);
        t.Field("_customTriggers", &ButtonEffectHandler::_customTriggers);
    });
    WP_REGISTER_COMPONENT(TouchSwitch, "TouchSwitch", [](TypeBuilder<TouchSwitch>& t) {
        t.Field("TouchNodes", &TouchSwitch::TouchNodes);
        t.Field("KeyNodes", &TouchSwitch::KeyNodes);
        t.Field("MoveRect", &TouchSwitch::MoveRect);
        t.Field("TouchAnchor", &TouchSwitch::TouchAnchor);
        t.Field("TouchPosition", &TouchSwitch::TouchPosition);
    });
}

}  // namespace game
