/*
 * Switches a car lamp on and off on top of the glass breakage code. Hard lamps swap the material
 * in the glass slot; soft lamps keep the lit material there after TryInitSoftSwitch and fade the
 * emission colour in a routine. LightIsOn holds the state for both kinds, and death darkens the
 * lamp without clearing it, so RestoreObject can bring that state back.
 */
#include "game/damage/LightObject.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"

namespace game {

void LightObject::InitDamageObject() {
    if (_lightInited) return;
    _lightInited = true;
    GlassDO::InitDamageObject();
    _animator.Reset(Node()->GetComponent<engine::Animator>());
}

void LightObject::OnStart() {
    // Starts from the opposite state so that Switch does not return early and applies the first
    // one.
    LightIsOn = !EnableOnStart;
    Switch(EnableOnStart, true);
}

void LightObject::SetAnimatorBool(const char* name, bool value) {
    if (_animator && _animator->HasParameter(name)) _animator->SetBool(name, value);
}

void LightObject::ShowLight(bool show) {
    if (LightGO) LightGO->Node()->SetActive(show);
}

void LightObject::WriteEmission(const engine::Color& color) {
    if (auto* r = Renderer()) r->SetPropertyBlockColor(EmissionColorProperty, color);
}

void LightObject::Switch(bool value, bool forceSwitch) {
    if (!IsInited) InitDamageObject();
    if (IsDead()) value = false;
    if (value == LightIsOn) return;
    LightIsOn = value;
    if (Renderer()) {
        if (IsSoftSwitch) {
            StopRoutine(_fade);
            // No fade starts before TryInitSoftSwitch has set the material; LightIsOn still
            // records the request.
            if (MaterialForSoftSwitch) _fade = StartRoutine(Fade(value, forceSwitch));
        } else if (!IsDead()) {
            // A dead hard lamp is left alone, so its broken glass stays in the slot.
            HardSwitch();
        }
    }
    if (!IsDead()) SetAnimatorBool(LightIsOnParameter, LightIsOn);
}

void LightObject::HardSwitch() {
    SetGlassSlot(LightIsOn ? OnLightMaterial : DefaultGlassMaterial);
    ShowLight(LightIsOn);
}

void LightObject::TryInitSoftSwitch() {
    if (!IsSoftSwitch) return;
    if (!IsInited) InitDamageObject();
    if (_softInited || !Renderer()) return;
    _softInited = true;
    MaterialForSoftSwitch = OnLightMaterial;
    // The material is already noted, so RestoreObject can fit it once the lamp is mended.
    if (IsDead()) return;
    SetGlassSlot(OnLightMaterial);
    // A lamp switched before it was prepared had no fade to show its state: show it now.
    WriteEmission(LightIsOn ? engine::Color{Intensity, Intensity, Intensity, Intensity} : engine::Color{0, 0, 0, 1});
    ShowLight(LightIsOn);
}

engine::TimedRoutine LightObject::Fade(bool value, bool forceSwitch) {
    engine::Color start, target;
    float speed;
    if (value) {
        start = {0, 0, 0, Intensity};
        target = {Intensity, Intensity, Intensity, Intensity};
        speed = OnSwitchSpeed;
    } else {
        start = {1, 1, 1, 1};
        target = {0, 0, 0, 1};
        speed = OffSwitchSpeed;
        ShowLight(false);
    }
    float t = 0;
    if (!forceSwitch) {
        while (t < 1) {
            WriteEmission(engine::Color::Lerp(start, target, engine::math::Clamp01(t)));
            // At the default speed of 10, frames of 0.01 s add 0.1 each, so switching on takes
            // about 0.1 s; switching off at 2 takes about 0.5 s.
            t += speed * engine::Time::DeltaTime();
            co_await engine::NextFrame();
        }
    }
    // The light appears only after the glow has risen, whereas switching off hides it before the
    // fade.
    if (value) ShowLight(true);
    WriteEmission(target);
}

void LightObject::DoDeath() {
    GlassDO::DoDeath();
    SetAnimatorBool(IsBrokenParameter, true);
    ShowLight(false);
    // A broken soft lamp would keep glowing through the override block otherwise.
    if (IsSoftSwitch) {
        // A fade still running would write over the black set next.
        StopRoutine(_fade);
        WriteEmission({0, 0, 0, 1});
    }
}

void LightObject::RestoreObject() {
    GlassDO::RestoreObject();
    SetAnimatorBool(IsBrokenParameter, false);
    ShowLight(LightIsOn);
    // Put the lamp's own look back: the glass restore knows only the unlit material.
    if (IsSoftSwitch && MaterialForSoftSwitch) {
        SetGlassSlot(MaterialForSoftSwitch);
        WriteEmission(LightIsOn ? engine::Color{Intensity, Intensity, Intensity, Intensity} : engine::Color{0, 0, 0, 1});
    } else if (!IsSoftSwitch && LightIsOn) {
        HardSwitch();
    }
}

}  // namespace game
