/*
 * Turns the state of a car into sound: engine loops, turbo, boost, wind and one-shot effects.
 * OnStart finds the car, connects its events and builds the engine sources; after that, refresh
 * handlers on FrameActions set pitch and volume from the car's current values. Where a refresh
 * calls Align, it first sets Volume afresh. Engine start and stop, blow-off and backfire clips
 * share OtherEffectsSource. Restart reconnects only boost and turbo, leaving the engine sources as
 * they are.
 */
#include "game/effects/CarSFX.h"

#include <algorithm>

#include "content/audio/AudioClipAssets.h"
#include "content/audio/EngineVoice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/scene/SceneNode.h"
#include "game/driver/RagdollDriver.h"
#include "game/vehicle/CarController.h"

namespace game {

using engine::math::Clamp01;

void CarSFX::OnStart() {
    if (!SetUpVehicleSFX()) return;
    // The handlers connected below work on Car, so the cast comes first. A vehicle of another type
    // disables the component before anything is connected.
    Car.Reset(dynamic_cast<CarController*>(Vehicle.Get()));
    if (!Car) {
        engine::Log::Error("[" + Node()->Name + "] CarSFX without CarController in parent");
        SetEnabled(false);
        return;
    }
    SetUpBoostAndTurbo();
    _backFire = Car->BackFireAction.AddListener([this] { OnBackFire(); });
    _startEngine = Car->OnStartEngineAction.AddListener([this](float d) { StartEngine(d); });
    _stopEngine = Car->OnStopEngineAction.AddListener([this] { StopEngine(); });
    SetUpEngine();
    // Checked once, here: a wind source that only becomes usable later gets no refresh.
    if (Usable(SpeedWindSource.Get())) FrameActions.AddListener([this] { RefreshWindSound(); });
}

bool CarSFX::BoostActive() const { return Car && Car->Engine.EnableBoost && Usable(BoostSource.Get()); }
bool CarSFX::TurboActive() const { return Car && Car->Engine.EnableTurbo && Usable(TurboSource.Get()); }

void CarSFX::SetUpBoostAndTurbo() {
    // Dropping the old connections first makes this repeatable. If boost or turbo was switched off
    // since the last call, its refresh is gone and its source is stopped.
    _boostAction.Disconnect();
    _turboAction.Disconnect();
    if (BoostActive()) _boostAction = FrameActions.AddListener([this] { RefreshBoostSound(); });
    else if (BoostSource) BoostSource->Stop();
    if (TurboActive()) _turboAction = FrameActions.AddListener([this] { RefreshTurboSound(); });
    else if (TurboSource) TurboSource->Stop();
}

void CarSFX::Restart() { SetUpBoostAndTurbo(); }

// Builds one looping source per named clip, in the order low, medium, high. The template source
// serves the first clip equal to its own, and the other clips get copies of its node.
void CarSFX::SetUpEngine() {
    engine::AudioSource* templ = EngineSourceRef.Get();
    if (!Usable(templ)) return;
    // A car that names no loops gets them made from its engine's character.
    if (!LowEngineClip && !MediumEngineClip && !HighEngineClip && EngineCharacter.Cylinders > 0) {
        content::EngineCharacter c;
        c.Cylinders = EngineCharacter.Cylinders;
        c.VoiceRpm = EngineCharacter.VoiceRpm;
        c.Rumble = EngineCharacter.Rumble;
        c.Roughness = EngineCharacter.Roughness;
        c.Brightness = EngineCharacter.Brightness;
        c.Rasp = EngineCharacter.Rasp;
        c.Seed = static_cast<uint32_t>(EngineCharacter.Seed);
        auto loops = content::EngineVoiceLoops(c, content::AssetClipSampleRate);
        LowEngineClip = loops[0], MediumEngineClip = loops[1], HighEngineClip = loops[2];
    }
    std::vector<ClipPtr> clips;
    for (const ClipPtr& c : {LowEngineClip, MediumEngineClip, HighEngineClip})
        if (c) clips.push_back(c);
    // Each entry is the share of the rev range, 0 to 1, where that loop's full volume ends. With
    // three clips the low loop holds to 0.3, the medium one to 0.6 and the high one to the top.
    // Empty clip fields were left out above, so the entries go by position among the clips
    // present.
    if (clips.size() == 3) EngineSourcesRanges = {0.3f, 0.6f, 1.0f};
    else if (clips.size() == 2) EngineSourcesRanges = {0.3f, 1.0f};
    else EngineSourcesRanges = {1.0f};
    bool templateServes = false;
    for (size_t i = 0; i < clips.size(); ++i) {
        engine::AudioSource* src = nullptr;
        if (templ->Clip == clips[i] && !templateServes) {
            templateServes = true;
            src = templ;
            templ->Node()->SetAsLastSibling();
        } else {
            engine::SceneNode* copy = engine::Instantiate(*templ->Node(), templ->Node()->Parent());
            src = copy ? copy->GetComponent<engine::AudioSource>() : nullptr;
            if (!src) continue;
            src->Clip = clips[i];
            src->Loop = true;
            Align(src, 0.5f);
            src->Play();
        }
        src->Node()->Name = engine::Format("Engine source ({0})", static_cast<int>(i));
        EngineSources.emplace_back(src);
    }
    // A template that no clip matched is not one of the engine sources. Clearing the ref keeps
    // RefreshEngineSound from taking the destroyed source as its single one.
    if (!templateServes) {
        engine::SceneNode::Destroy(templ->Node());
        EngineSourceRef.Reset(nullptr);
    }
    // An engine that is off at the start begins at pitch 0, so the first frames do not sound like
    // one winding down.
    if (Car && !Car->EngineIsOn)
        for (auto& s : EngineSources)
            if (s) s->Pitch = 0;
    FrameActions.AddListener([this] { RefreshEngineSound(); });
}

void CarSFX::RefreshEngineSound() {
    if (!Car) return;
    const float span = Car->MaxRPM() - Car->MinRPM();
    // Example with MinRPM 1000 and MaxRPM 7000: 4000 rpm gives r = 0.5, and the default pitches
    // 0.5 and 1.5 then give pitch 1. An empty or reversed range counts as r = 0.
    const float r = span > 0 ? Clamp01((Car->EngineRPM - Car->MinRPM()) / span) : 0.0f;
    engine::AudioSource* single = EngineSources.empty() ? EngineSourceRef.Get() : nullptr;
    if (Car->EngineIsOn) {
        const float pitch = MinEnginePitch + (MaxEnginePitch - MinEnginePitch) * r;
        if (single || EngineSources.size() == 1) {
            engine::AudioSource* s = single ? single : EngineSources[0].Get();
            if (s) s->Pitch = pitch;
            if (s && !single) {
                // A lone loop has nothing to fade against, so only its pitch follows the revs. The
                // Play below brings it back after the engine-off branch has stopped it.
                s->Volume = 1;
                Align(s, 0.5f);
                if (!s->IsPlaying() && s->IsActiveAndEnabled()) s->Play();
            }
            return;
        }
        for (size_t i = 0; i < EngineSources.size(); ++i) {
            engine::AudioSource* s = EngineSources[i].Get();
            if (!s) continue;
            s->Pitch = pitch;
            const float range = EngineSourcesRanges[std::min(i, EngineSourcesRanges.size() - 1)];
            float volume = 1;
            // Example with three loops at r = 0.45: low is past its 0.3 and fades to (0.6 - 0.45)
            // / 0.3 = 0.5, medium stays at 1, and high is at (0.45 - 0.4) / 0.2 = 0.25. The last
            // loop ends at 1.0, which r cannot exceed, so it has no fade-out.
            if (i > 0 && r < EngineSourcesRanges[i - 1]) {
                const float prev = EngineSourcesRanges[i - 1];
                volume = Clamp01((r - (prev - 0.2f)) / 0.2f);  // fades in over the last 0.2 below the previous range's end
            } else if (r > range) {
                volume = Clamp01((range + 0.3f - r) / 0.3f);  // fades out over 0.3 above its own
            }
            s->Volume = volume;
            Align(s, 0.5f);
            // Faded-out loops are stopped and start again once their volume rises above 0.
            if (volume <= 0) {
                if (s->IsPlaying()) s->Stop();
            } else if (!s->IsPlaying() && s->IsActiveAndEnabled()) {
                s->Volume = volume;
                Align(s, 0.5f);
                s->Play();
            }
        }
        return;
    }
    const float minRpm = Car->MinRPM();
    // With the engine off, the pitch follows the falling revs: at half of MinRPM the target is
    // half of MinEnginePitch. A MinRPM of 0 gives target 0 and avoids the division.
    const float target = MinEnginePitch * (minRpm > 0 ? Clamp01(Car->EngineRPM / minRpm) : 0.0f);
    engine::AudioSource* first = single ? single : (EngineSources.empty() ? nullptr : EngineSources[0].Get());
    if (first) {
        // Moves by at most 1 pitch unit per second, so a drop from 1.5 to 0 takes at least 1.5 s.
        first->Pitch = engine::math::MoveTowards(first->Pitch, target, engine::Time::DeltaTime());
        // Wound down to nothing: a voice left at zero pitch would only rumble below hearing.
        if (first->Pitch <= 0.01f && first->IsPlaying()) first->Stop();
    }
    // Only the first loop glides down in pitch; the others stop at once.
    for (size_t i = 1; i < EngineSources.size(); ++i)
        if (auto* s = EngineSources[i].Get()) {
            s->Pitch = target;
            if (s->IsPlaying()) s->Stop();
        }
}

// Loudness is passed to PlayOneShot as an argument, so the shared source's own Volume is not
// changed here.
void CarSFX::StartEngine(float) {
    if (StartEngineClip && Usable(OtherEffectsSource.Get()))
        OtherEffectsSource->PlayOneShot(StartEngineClip, Sound(OtherEffectsSource->Volume, 0.5f));
}

void CarSFX::StopEngine() {
    if (StopEngineClip && Usable(OtherEffectsSource.Get()))
        OtherEffectsSource->PlayOneShot(StopEngineClip, Sound(OtherEffectsSource->Volume, 0.5f));
}

void CarSFX::RefreshTurboSound() {
    // Asked again each frame because EnableTurbo can change after the handler was connected, and
    // the source is dereferenced below.
    if (!TurboActive()) return;
    engine::AudioSource* s = TurboSource.Get();
    const float t = Clamp01(Car->CurrentTurbo);
    // With the default limits, half turbo gives volume 0.25 before Align and pitch 1.
    s->Volume = t * MaxTurboVolume;
    s->Pitch = MinTurboPith + t * (MaxTurboPith - MinTurboPith);
    Align(s, 0.5f);
    if (t > 0 && !s->IsPlaying()) {
        s->Loop = true;
        s->Play();
    }
    const double now = engine::Time::RealtimeSinceStartup();
    // Blows off when there is turbo pressure but the throttle is nearly closed or the gear is
    // changing. That can hold for many frames, so the time gap keeps the clip from firing on each
    // one. Real time keeps the gap independent of the game's time scale. At turbo 0.8 the default
    // base volume is 0.5 * 0.8 = 0.4.
    if (Car->CurrentTurbo > 0.2f && (Car->CurrentAcceleration < 0.2f || Car->InChangeGear()) &&
        now - LastBlowOffTime > MinTimeBetweenBlowOffSounds && TurboBlowOffClip && Usable(OtherEffectsSource.Get())) {
        OtherEffectsSource->PlayOneShot(TurboBlowOffClip, Sound(MaxBlowOffVolume * Car->CurrentTurbo, 1));
        LastBlowOffTime = now;
    }
}

void CarSFX::RefreshBoostSound() {
    if (!BoostActive()) return;
    engine::AudioSource* s = BoostSource.Get();
    if (Car->InBoost) {
        // Volume is set once as the boost begins; the loop then runs untouched until InBoost ends.
        if (!s->IsPlaying()) {
            s->Volume = 1;
            Align(s, 0.5f);
            s->Loop = true;
            s->Play();
        }
    } else if (s->IsPlaying()) {
        s->Stop();
    }
}

void CarSFX::RefreshWindSound() {
    engine::AudioSource* s = SpeedWindSource.Get();
    if (!s || !Car) return;
    // Looked up here rather than in OnStart, and retried each frame until a driver exists. Without
    // one, the driver counts as not kicked.
    if (!_driver) _driver.Reset(RagdollDriver::Instance());
    const bool kicked = _driver && _driver->IsKicked();
    if (!Car->IsPlayerVehicle || kicked) {
        if (s->IsPlaying()) s->Stop();
        return;
    }
    const float range = WindSoundMaxSpeed - WindSoundStartSpeed;
    // With the defaults, 60 m/s gives a = (60 - 20) / 80 = 0.5 and pitch 0.4 + 0.5 * 1.1 = 0.95.
    // Equal start and maximum speeds would divide by zero, so they give 0. Below the start speed a
    // loop already playing goes on at volume 0.
    const float a = range == 0 ? 0.0f : Clamp01((Car->CurrentSpeed - WindSoundStartSpeed) / range);
    if (a > 0 && !s->IsPlaying() && s->IsActiveAndEnabled()) {
        s->Loop = true;
        s->Play();
    }
    s->Volume = a;
    Align(s, 1);
    s->Pitch = WindSoundStartPitch + a * (WindSoundMaxPitch - WindSoundStartPitch);
}

void CarSFX::OnBackFire() {
    if (BackFireClips.empty() || !Usable(OtherEffectsSource.Get())) return;
    const ClipPtr* clip = engine::Random::Global().Pick(BackFireClips);
    // The list may hold empty entries, so the picked clip is checked as well as the pointer to it.
    if (clip && *clip) OtherEffectsSource->PlayOneShot(*clip, Sound(OtherEffectsSource.Get(), 1));
}

}  // namespace game
