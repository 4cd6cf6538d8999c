#pragma once
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/player/InitializePlayer.h"

namespace engine {
class Image;
class RectTransform;
class SceneNode;
class Text;
}  // namespace engine

namespace game {

class DamageableObject;

/// The dashboard of the player's car: speed, gear, tachometer, RPM warning colour, boost reserve,
/// hand-brake/ABS/TCS lamps and a top view of the wheels and engine coloured by their health.
class CarStateUI : public InitializePlayer {
public:
    enum class RpmState { Low = 0, Medium = 1, High = 2 };
    static constexpr const char* NeutralGear = "N";
    static constexpr const char* RearGear = "R";

    float UpdateSpeedTime = 0;  ///< s between speed text refreshes
    engine::Ref<engine::Text> CurrentSpeedText, CurrentGearText, MeasurementUnits;
    engine::Ref<engine::Image> GearCircleImage, ArrowImage;
    engine::Ref<engine::RectTransform> ArrowRotateNode;  ///< the needle
    float ZeroRpmArrowAngle = 0, MaxRpmArrowAnle = 0;   ///< degrees, counter-clockwise
    engine::Ref<engine::Image> FillTachometrImage;
    float ZeroRpmFill = 0, MaxRpmFill = 1;
    engine::Color LowRpmColor{1, 1, 1, 1}, MediumRpmColor{1, 0.8f, 0.3f, 1}, HighRpmColor{1, 0.3f, 0.2f, 1};
    float ChangeColorSpeed = 10;  ///< 1/s
    engine::Ref<engine::SceneNode> TurboStateGO, BoostStateGO;
    engine::Ref<engine::Image> BoostFillImage;
    float ZeroBoostFillAmount = 0, MaxBoostFillAmount = 1;
    engine::Ref<engine::Image> ABSIcon, TCSIcon, HandbrakeIcon;
    engine::Ref<engine::Image> WheelImageRef, EngineImage;
    engine::Color FullHPPartColor{1, 1, 1, 1}, HightHPPartColor{0.4f, 0.8f, 0.3f, 1},
        LowHPPartColor{0.9f, 0.3f, 0.2f, 1}, DeadPartColor{0.2f, 0.2f, 0.2f, 1};
    float MaxLocalDistanceBetweenWheels = 20;  ///< UI units of the farthest wheel
    engine::Vec2 AnchorMinP1{1, 0.5f}, AnchorMaxP1{1, 0.5f}, AnchorPosP1{-20, 20};
    engine::Vec2 AnchorMinP2{1, 0}, AnchorMaxP2{1, 0}, AnchorPosP2{-20, 20};
    float SplitScreenLocalScaleMultiplier = 0.7f;

    int CurrentGear = 0;
    float UpdateSpeedTimer = 0;
    float RPMPercent = 0;
    RpmState CurrentRpmState = RpmState::Low;
    std::vector<engine::Ref<engine::Image>> WheelImages;

    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

    /// The colour of a part at this health (0..1).
    engine::Color PartColor(float healthPercent) const;
    static RpmState StateFor(float rpm, float cutOffRpm);
    /// The gear as shown: "R", "N" or the number.
    static std::string GearText(int gear);
    /// The speed text for a speed in the unit of the measurement setting.
    std::string SpeedText(float speedInHour) const;

private:
    void WatchPart(DamageableObject* part, engine::Image* image);
    void StartColorBlend(engine::Color target);
    engine::TimedRoutine ColorBlend(engine::Color from, engine::Color target);
    void UpdateLamp(engine::Image* lamp, bool lit, float dt);
    void ReleaseParts();

    struct Watched {
        engine::Ref<DamageableObject> Part;
        engine::Ref<engine::Image> Image;
        engine::ScopedConnection Connection;
    };
    std::vector<Watched> ActionsDict;
    engine::RoutineHandle SetColorRoutine;
};

/// A world-space hint that fades out and removes itself when a body enters (or leaves) its trigger.
class DisappearingText : public engine::SceneScript {
public:
    enum class DisappearAction { OnEnter = 0, OnExit = 1 };
    engine::Ref<engine::Text> Text;
    float DisappearTime = 3;  ///< s
    DisappearAction Action = DisappearAction::OnEnter;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    bool Fading() const { return _routine.Running(); }

private:
    void StartFade();
    engine::TimedRoutine Fade();
    engine::RoutineHandle _routine;
};

}  // namespace game
