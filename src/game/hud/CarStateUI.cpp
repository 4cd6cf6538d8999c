/*
 * Binds a vehicle to the dashboard and keeps it current in two ways. Initialize makes a picture
 * per wheel and hooks these and the engine picture to the parts' health events, so part colours
 * follow reported damage; OnFrame polls speed, gear, tachometer, boost and lamps. Uninitialize
 * drops the hooks and the wheel pictures, so that the next Initialize starts with empty lists.
 * DisappearingText, at the end, stands apart: its trigger fades a text once and then deletes it.
 */
#include "game/hud/CarStateUI.h"

#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/parts/DamageableObject.h"
#include "game/frame/Extensions.h"
#include "game/frame/GameController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleSettings.h"
#include "game/vehicle/Wheel.h"
#include "platform/Localizer.h"

namespace game {

namespace {
std::string Localized(const char* term) {
    auto* loc = platform::Localizer::Instance();
    return loc ? loc->Localize(term) : std::string(term);
}
bool Miles() { return VehicleSettings::EnumMeasurementSystem == MeasurementSystem::Mile; }
}  // namespace

void CarStateUI::OnCreated() {
    if (MeasurementUnits) MeasurementUnits->Content = Miles() ? "mph" : "kmh";
}

std::string CarStateUI::SpeedText(float speedInHour) const {
    // The suffix follows the number's unit, so a mph setting never reads "KM/H".
    return std::to_string(Extensions::ToInt(speedInHour)) + " <size=30>" +
           Localized(Miles() ? "hud_unit_mph" : "hud_unit_kmh") + "</size>";
}

std::string CarStateUI::GearText(int gear) {
    if (gear < 0) return RearGear;
    if (gear == 0) return NeutralGear;
    return std::to_string(gear);
}

// With a cut-off of 7000 rpm, above 6700 is High, above 5500 up to 6700 is Medium and the rest
// Low. The order of the tests matters, as a High value would pass the second one too.
CarStateUI::RpmState CarStateUI::StateFor(float rpm, float cutOffRpm) {
    if (rpm > cutOffRpm - 300) return RpmState::High;
    if (rpm > cutOffRpm - 1500) return RpmState::Medium;
    return RpmState::Low;
}

// healthPercent is a fraction: full and dead parts have colours of their own, and 0.25 lies a
// quarter of the way from the low to the high colour.
engine::Color CarStateUI::PartColor(float healthPercent) const {
    if (healthPercent >= 1) return FullHPPartColor;
    if (healthPercent <= 0) return DeadPartColor;
    return engine::Color::Lerp(LowHPPartColor, HightHPPartColor, healthPercent);
}

void CarStateUI::WatchPart(DamageableObject* part, engine::Image* image) {
    engine::Ref<CarStateUI> self(this);
    engine::Ref<DamageableObject> p(part);
    engine::Ref<engine::Image> img(image);
    auto recolour = [self, p, img](float) {
        if (self && p && img) img->Color = self->PartColor(p->HealthPercent);
    };
    // The listener runs only when the event is raised, so the starting colour is painted by hand;
    // the 0 is unused, as recolour reads HealthPercent itself.
    recolour(0);
    Watched w;
    w.Part.Reset(part);
    w.Image.Reset(image);
    w.Connection = part->OnChangeHealthAction.AddListener(recolour);
    ActionsDict.push_back(std::move(w));
}

bool CarStateUI::Initialize(VehicleController* vehicle) {
    if (!InitializePlayer::Initialize(vehicle)) return false;
    CarController* car = Car.Get();
    if (TurboStateGO) TurboStateGO->SetActive(car && car->Engine.EnableTurbo);
    if (BoostStateGO) BoostStateGO->SetActive(car && car->Engine.EnableBoost);

    if (WheelImageRef) {
        engine::SceneNode* tpl = WheelImageRef->Node();
        tpl->SetActive(true);
        float farthest = 0;
        std::vector<engine::Vec3> positions;
        for (size_t j = 0; j < vehicle->Wheels.size(); ++j) {
            Wheel* wheel = vehicle->Wheels[j].Get();
            if (!wheel) continue;
            engine::SceneNode* copy = engine::Instantiate(*tpl, tpl->Parent());
            copy->Name = tpl->Name + "_" + std::to_string(j);
            auto* image = copy->GetComponent<engine::Image>();
            // A missing image is stored as well, so WheelImages and positions keep the same
            // indices. That also needs WheelImages empty on entry, which ReleaseParts provides.
            WheelImages.emplace_back(image);
            if (image) WatchPart(wheel, image);
            positions.push_back(wheel->LocalPositionOnCreate);
            farthest = std::max(farthest, glm::length(wheel->LocalPositionOnCreate));
        }
        tpl->SetActive(false);
        // With a limit of 60 and the farthest wheel at x 0.9, z 1.2 (1.5 from the origin), k is 40
        // and its picture lands at 36, 48. Wheels all at the origin give 0 rather than a division
        // by zero.
        float k = farthest > 0 ? MaxLocalDistanceBetweenWheels / farthest : 0;
        for (size_t i = 0; i < WheelImages.size(); ++i)
            if (WheelImages[i])
                if (auto* rect = WheelImages[i]->Node()->GetComponent<engine::RectTransform>())
                    rect->AnchoredPosition = {positions[i].x * k, positions[i].z * k};
    }
    if (EngineImage) {
        if (car && car->EngineDamageableObject) {
            Extensions::SetActive(EngineImage.Get(), true);
            WatchPart(car->EngineDamageableObject.Get(), EngineImage.Get());
        } else {
            Extensions::SetActive(EngineImage.Get(), false);
        }
    }
    GameController* gc = GameController::Instance();
    if (gc && gc->SplitScreen())
        if (auto* rect = Node()->GetComponent<engine::RectTransform>()) {
            // A car that is not PlayerCar1 takes the second player's layout.
            bool first = gc->PlayerCar1.Get() == car;
            rect->AnchorMin = first ? AnchorMinP1 : AnchorMinP2;
            rect->AnchorMax = first ? AnchorMaxP1 : AnchorMaxP2;
            rect->AnchoredPosition = first ? AnchorPosP1 : AnchorPosP2;
            rect->Scale = engine::Vec2(SplitScreenLocalScaleMultiplier);
        }
    for (auto* lamp : {HandbrakeIcon.Get(), ABSIcon.Get(), TCSIcon.Get()})
        if (lamp) lamp->Color.a = 0;
    // The first frame shows the bound car, not what the last one left.
    UpdateSpeedTimer = 0;
    // OnFrame writes the gear text only on a change, so number and text must be reset together.
    CurrentGear = 0;
    if (CurrentGearText) CurrentGearText->Content = NeutralGear;
    return IsInitialized;
}

void CarStateUI::ReleaseParts() {
    ActionsDict.clear();  // the connections unsubscribe as they go
    for (auto& img : WheelImages)
        if (img) engine::SceneNode::Destroy(img->Node());
    WheelImages.clear();
}

void CarStateUI::Uninitialize() {
    ReleaseParts();
    InitializePlayer::Uninitialize();
}

void CarStateUI::OnDestroyed() { ActionsDict.clear(); }

void CarStateUI::StartColorBlend(engine::Color target) {
    // An unfinished blend has to stop first, or two routines would write the same colours; the new
    // one starts from the colour reached so far.
    StopRoutine(SetColorRoutine);
    if (!CurrentGearText) return;
    SetColorRoutine = StartRoutine(ColorBlend(CurrentGearText->Color, target));
}

engine::TimedRoutine CarStateUI::ColorBlend(engine::Color from, engine::Color target) {
    float t = 0;
    for (;;) {
        // A ChangeColorSpeed of 2 takes half a second; at 0 or below the loop would not end.
        t += engine::Time::DeltaTime() * ChangeColorSpeed;
        engine::Color c = t >= 1 ? target : engine::Color::Lerp(from, target, engine::math::Clamp01(t));
        if (CurrentGearText) CurrentGearText->Color = c;
        if (GearCircleImage) GearCircleImage->Color = c;
        if (ArrowImage) ArrowImage->Color = c;
        if (t >= 1) co_return;
        co_await engine::NextFrame();
    }
}

void CarStateUI::UpdateLamp(engine::Image* lamp, bool lit, float dt) {
    if (!lamp) return;
    // A lamp lights at once and goes out over 0.1 s: a frame of 0.02 s takes 0.2 off the alpha.
    lamp->Color.a = lit ? 1.0f : std::max(0.0f, lamp->Color.a - 10.0f * dt);
}

void CarStateUI::OnFrame() {
    if (!IsInitialized) return;
    float dt = engine::Time::DeltaTime();
    if (UpdateSpeedTimer <= 0) {
        if (CurrentSpeedText && Vehicle) CurrentSpeedText->Content = SpeedText(Vehicle->SpeedInHour());
        UpdateSpeedTimer = UpdateSpeedTime;
    } else {
        UpdateSpeedTimer -= dt;
    }
    CarController* car = Car.Get();
    // Speed comes from Vehicle and is shown even without a car; the readings below need one.
    if (!car) return;

    // A shift in progress counts as gear 0, so NeutralGear shows between two gears.
    int g = car->InChangeGear() ? 0 : car->CurrentGear;
    if (g != CurrentGear) {
        CurrentGear = g;
        if (CurrentGearText) CurrentGearText->Content = GearText(g);
    }

    float maxRpm = car->MaxRPM();
    if (ArrowRotateNode && FillTachometrImage && maxRpm > 0) {
        // The needle closes a share of its gap per frame, 0.3 at 0.02 s, and the whole gap from
        // 1/15 s upward. Only the drawn value p is clamped to 0..1.
        RPMPercent += (car->EngineRPM / maxRpm - RPMPercent) * engine::math::Clamp01(dt * 15);
        float p = engine::math::Clamp01(RPMPercent);
        ArrowRotateNode->Rotation = ZeroRpmArrowAngle + (MaxRpmArrowAnle - ZeroRpmArrowAngle) * p;
        FillTachometrImage->SetFillAmount(ZeroRpmFill + p * (MaxRpmFill - ZeroRpmFill));
    }

    RpmState state = StateFor(car->EngineRPM, car->Engine.CutOffRPM);
    // Only a change of band starts a blend; starting one each frame would put it back to its
    // beginning over and over.
    if (state != CurrentRpmState) {
        CurrentRpmState = state;
        StartColorBlend(state == RpmState::High ? HighRpmColor
                                                : (state == RpmState::Medium ? MediumRpmColor : LowRpmColor));
    }

    if (car->Engine.EnableBoost && BoostFillImage && car->Engine.BoostAmount > 0)
        BoostFillImage->SetFillAmount(ZeroBoostFillAmount + engine::math::Clamp01(car->BoostAmount / car->Engine.BoostAmount) *
                                                                (MaxBoostFillAmount - ZeroBoostFillAmount));

    // A part removed from the car with no last health report (a wheel torn off and gone) reads as dead.
    for (auto& w : ActionsDict)
        if (!w.Part && w.Image) w.Image->Color = DeadPartColor;

    UpdateLamp(HandbrakeIcon.Get(), car->InHandBrake, dt);
    UpdateLamp(ABSIcon.Get(), car->ABSIsActive, dt);
    UpdateLamp(TCSIcon.Get(), car->Steer.TCS > 0 && car->TCSMultiplayer < 1, dt);
}

void DisappearingText::OnTriggerEnter(engine::Collider&) {
    if (Action == DisappearAction::OnEnter) StartFade();
}
void DisappearingText::OnTriggerExit(engine::Collider&) {
    if (Action == DisappearAction::OnExit) StartFade();
}

void DisappearingText::StartFade() {
    // Entering or leaving again during the fade does not restart it.
    if (_routine.Running()) return;
    _routine = StartRoutine(Fade());
}

engine::TimedRoutine DisappearingText::Fade() {
    float timer = DisappearTime;
    // With DisappearTime 2 the alpha is 0.75 after half a second. A time of 0 skips the loop, and
    // with it the division, and the text goes at once.
    while (timer > 0) {
        timer -= engine::Time::DeltaTime();
        if (Text) Text->Color.a = std::max(0.0f, timer) / DisappearTime;
        co_await engine::NextFrame();
    }
    if (Text) engine::SceneNode::Destroy(Text->Node());
}

}  // namespace game
