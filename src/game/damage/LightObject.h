#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/damage/GlassDO.h"

namespace engine {
class Animator;
class Light;
}  // namespace engine

namespace game {

/// Lamp group of a car light.
enum class CarLightType { Main = 0, Brake = 1, TurnLeft = 2, TurnRight = 3, Reverse = 4 };

/// A lamp: glass whose emission switches on and off, by swapping materials or with a fade.
class LightObject : public GlassDO {
public:
    game::CarLightType CarLightType = game::CarLightType::Main;  ///< lamp group
    engine::Ref<engine::Light> LightGO;    ///< its node is shown while the lamp is lit
    engine::MaterialPtr OnLightMaterial;   ///< glass of a lit lamp
    bool IsSoftSwitch = false;             ///< fade the emission instead of swapping materials
    float OnSwitchSpeed = 10;              ///< fraction per second when switching on
    float OffSwitchSpeed = 2;              ///< fraction per second when switching off
    float Intensity = 2;                   ///< emission level of a lit soft lamp, >= 0
    bool EnableOnStart = false;

    static constexpr const char* EmissionColorProperty = "_EmissionColor";
    static constexpr const char* LightIsOnParameter = "LightIsOn";
    static constexpr const char* IsBrokenParameter = "IsBroken";

    engine::MaterialPtr MaterialForSoftSwitch;
    bool LightIsOn = false;

    /// Switches the lamp; a dead lamp is always switched off.
    void Switch(bool value, bool forceSwitch);
    /// Toggles, forced.
    void Switch() { Switch(!LightIsOn, true); }
    void HardSwitch();
    /// Soft lamps only: puts the lit material in the glass slot for good; fades then touch the emission only.
    void TryInitSoftSwitch();
    bool IsFading() const { return _fade.Running(); }

    void InitDamageObject() override;
    void OnStart() override;
    void DoDeath() override;
    void RestoreObject() override;

private:
    engine::TimedRoutine Fade(bool value, bool forceSwitch);
    void SetAnimatorBool(const char* name, bool value);
    void ShowLight(bool show);
    void WriteEmission(const engine::Color& color);

    bool _lightInited = false;
    bool _softInited = false;
    engine::Ref<engine::Animator> _animator;
    engine::RoutineHandle _fade;
};

}  // namespace game
