/*
 * Plays a vehicle's rolling, skidding, scraping, impact, suspension and glass sounds. Set-up finds
 * the vehicle and connects the wheel, friction and impact parts whose audio source is usable.
 * Wheel and friction loops are then refreshed through FrameActions each frame, contacts arrive
 * through the vehicle's collision events, and suspension knocks are checked each physics step.
 * Loops have their own sources, cloned from a template and kept in maps by ground type or clip,
 * while impacts and knocks are one-shots on a shared source.
 */
#include "game/effects/VehicleSFX.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/effects/AudioManager.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/Wheel.h"

namespace game {

using engine::math::Clamp01;

VehicleSFX::VehicleSFX() = default;
VehicleSFX::~VehicleSFX() = default;

// Changes Volume in place: without an AudioManager, a volume of 0.8 and a limit of 0.5 leave 0.4,
// and a second call would leave 0.2. Callers therefore write the raw volume before each call.
void VehicleSFX::Align(engine::AudioSource* source, float maxVolume) {
    if (AudioManager* m = AudioManager::Instance()) m->AlignSound(source, maxVolume);
    else if (source) source->Volume *= maxVolume;
}

float VehicleSFX::Sound(float volume, float maxVolume) {
    AudioManager* m = AudioManager::Instance();
    return m ? m->GetSound(volume, maxVolume) : volume * maxVolume;
}

float VehicleSFX::Sound(const engine::AudioSource* source, float maxVolume) {
    AudioManager* m = AudioManager::Instance();
    if (!source) return 0;
    return m ? m->GetSound(source, maxVolume) : source->Volume * maxVolume;
}

bool VehicleSFX::Usable(const engine::AudioSource* source) { return source && source->IsActiveAndEnabled(); }

// The new source sits on the template's node and copies its spatial settings but not Volume or
// Pitch, which the refresh methods set.
engine::AudioSource* VehicleSFX::NewSourceBeside(engine::AudioSource& templ, const ClipPtr& clip) {
    auto* s = templ.Node()->AddComponent<engine::AudioSource>();
    s->PlayOnAwake = templ.PlayOnAwake;
    s->SpatialBlend = templ.SpatialBlend;
    s->MinDistance = templ.MinDistance;
    s->MaxDistance = templ.MaxDistance;
    s->Loop = templ.Loop;
    s->Clip = clip;
    return s;
}

void VehicleSFX::OnStart() { SetUpVehicleSFX(); }

bool VehicleSFX::SetUpVehicleSFX() {
    // A repeated call must not add the listeners twice, so it just reports whether the script is
    // still enabled; a missing vehicle disables it on the first call.
    if (_setUp) return Enabled();
    _setUp = true;
    Vehicle.Reset(Node()->GetComponentInParent<VehicleController>());
    if (!Vehicle) {
        engine::Log::Error("[" + Node()->Name + "] VehicleSFX without VehicleController in parent");
        SetEnabled(false);
        return false;
    }
    if (Usable(OtherEffectsSource.Get()))
        _collision = Vehicle->CollisionAction.AddListener(
            [this](VehicleController* v, const engine::Collision& c) { PlayCollisionSound(v, c); });
    if (Usable(WheelsEffectSourceRef.Get())) {
        engine::AudioSource* t = WheelsEffectSourceRef.Get();
        t->Volume = 0;
        // A template that already carries a clip becomes the source for the ground that lists this
        // clip as idle, so that ground needs no clone.
        if (t->Clip) {
            for (auto& g : GroundSounds)
                if (g.IdleGroundClip == t->Clip) {
                    GroundSound entry = g;
                    entry.Source.Reset(t);
                    WheelSounds[g.GroundType] = entry;
                    break;
                }
        } else {
            t->Stop();
        }
        FrameActions.AddListener([this] { RefreshWheelSounds(); });
    }
    if (Usable(FrictionEffectSourceRef.Get())) {
        engine::AudioSource* t = FrictionEffectSourceRef.Get();
        if (t->Clip) FrictionSounds[t->Clip.get()] = {engine::Ref<engine::AudioSource>(t), engine::Time::TimeSinceLevelLoad()};
        t->Stop();
        FrameActions.AddListener([this] { RefreshFrictionSounds(); });
        _collisionStay = Vehicle->CollisionStayAction.AddListener(
            [this](VehicleController* v, const engine::Collision& c) { PlayCollisionStayAction(v, c); });
    }
    return true;
}

void VehicleSFX::OnFrame() { FrameActions.SafeInvoke(); }

void VehicleSFX::OnPhysicsStep() { SuspensionKnocks(); }

void VehicleSFX::SuspensionKnocks() {
    if (!Vehicle || !Usable(OtherEffectsSource.Get())) return;
    if (engine::Time::TimeSinceLevelLoad() < 0.5) return;
    if (!LowSuspensionClip && !MediumSuspensionClip && !HighSuspensionClip) return;
    Wheel* best = nullptr;
    for (auto& w : Vehicle->Wheels)
        if (w && !w->IsDead() && (!best || w->SuspensionPosDiff > best->SuspensionPosDiff)) best = w.Get();
    if (!best || !best->PhysicsWheel()) return;
    // A difference of 0.5 on a suspension distance of 0.2 gives 0.5 * 0.2 * 10 = 1, the figure
    // compared with the three thresholds.
    const float v = best->SuspensionPosDiff * best->PhysicsWheel()->SuspensionDistance * 10;
    ClipPtr clip;
    // Strongest first; a missing clip falls through to the next weaker one.
    if (v >= HighSuspensionForce && HighSuspensionClip) clip = HighSuspensionClip;
    else if (v >= MediumSuspensionForce && MediumSuspensionClip) clip = MediumSuspensionClip;
    else if (v >= LowSuspensionForce && LowSuspensionClip) clip = LowSuspensionClip;
    if (!clip) return;
    const double now = engine::Time::TimeSinceLevelLoad();
    auto it = LastPlaySoundTime.find(clip.get());
    if (it != LastPlaySoundTime.end() && now - it->second < MinTimeBetweenSuspensionSounds) return;
    // The added 0.4 lifts soft knocks: 0.3 plays at 0.7, and 0.6 or more at full level.
    OtherEffectsSource->PlayOneShot(clip, Sound(Clamp01(v + 0.4f), 1));
    LastPlaySoundTime[clip.get()] = now;
}

// Wheels are pooled by ground type. The first loop gathers the wheel count and the largest slip
// for each ground; the second turns them into one source's clip, volume and pitch, then clears
// them for the next frame.
void VehicleSFX::RefreshWheelSounds() {
    if (!Vehicle || !WheelsEffectSourceRef) return;
    for (auto& w : Vehicle->Wheels) {
        if (!w || w->IsDead() || !w->CurrentGroundConfig()) continue;
        const GroundType type = w->CurrentGroundConfig()->GroundType;
        auto it = WheelSounds.find(type);
        if (it == WheelSounds.end()) {
            if (GroundSounds.empty()) continue;
            auto match = std::find_if(GroundSounds.begin(), GroundSounds.end(), [&](auto& g) { return g.GroundType == type; });
            // A ground without an entry borrows the clips of the first one but is stored under its
            // own type, so this search runs once per ground.
            GroundSound entry = match != GroundSounds.end() ? *match : GroundSounds.front();
            engine::AudioSource* s = NewSourceBeside(*WheelsEffectSourceRef, entry.IdleGroundClip);
            s->Loop = true;
            s->Stop();
            s->Volume = 0;
            entry.Source.Reset(s);
            entry.Slip = 0;
            entry.WheelsCount = 0;
            it = WheelSounds.emplace(type, entry).first;
        }
        it->second.WheelsCount += 1;
        it->second.Slip = std::max(it->second.Slip, w->SlipNormalized);
    }
    const float s = Clamp01(Vehicle->CurrentSpeed / 30);
    // The share of the gap closed this frame: 0.02 s gives 0.2, and a frame of 0.1 s or longer
    // jumps straight to the target.
    const float k = Clamp01(engine::Time::DeltaTime() * 10);
    for (auto& [type, g] : WheelSounds) {
        engine::AudioSource* src = g.Source.Get();
        if (!src) continue;
        const bool skid = g.Slip >= 0.9f;
        const ClipPtr& clip = skid ? g.SlipGroundClip : g.IdleGroundClip;
        // A skid begins at 0.4 when slip reaches 0.9 and is at full level from 1.5. Rolling
        // follows speed, so 15 gives 0.5.
        float target = skid ? Clamp01(g.Slip - 0.5f) : s;
        if (clip && src->Clip != clip) {
            src->Clip = clip;
            if (src->IsPlaying()) src->Play();
        }
        // At a standstill, on ground no wheel touches or without a clip, the loop fades out
        // through the smoothing instead of cutting off.
        if (s <= 0 || g.WheelsCount == 0 || !clip) target = 0;
        // The raw level lives in the source between frames only as last frame's aligned volume,
        // so the smoothing keeps its own copy.
        float& level = _wheelLevels[static_cast<int>(type)];
        level += (target - level) * k;
        src->Volume = level;
        src->Pitch = 0.7f + 0.5f * Clamp01(level);
        Align(src, 1);
        g.Slip = 0;
        g.WheelsCount = 0;
        if (level < 1e-3f) {
            if (src->IsPlaying()) src->Stop();
        } else if (!src->IsPlaying() && src->Clip && src->IsActiveAndEnabled()) {
            src->Loop = true;
            src->Play();
        }
    }
}

void VehicleSFX::PlayCollisionStayAction(VehicleController* vehicle, const engine::Collision& collision) {
    if (!vehicle || !vehicle->RB()) return;
    if (vehicle->CurrentSpeed < 1) return;
    if (collision.Body) {
        engine::Vec3 d = vehicle->RB()->Velocity() - collision.Body->Velocity();
        // 25 is 5 squared: a body moving at nearly the car's own velocity makes no scrape.
        if (glm::dot(d, d) <= 25) return;
    }
    PlayFrictionSound(collision, glm::length(collision.RelativeVelocity));
}

void VehicleSFX::PlayFrictionSound(const engine::Collision& collision, float magnitude) {
    if (magnitude < 1 || !FrictionEffectSourceRef) return;
    const engine::SceneNode* other = collision.Other && collision.Other->Node() ? collision.Other->Node() : collision.OtherNode;
    ClipPtr clip = GetClipForFriction(other ? other->Layer : 0, magnitude);
    CurrentFrictionClip = clip;
    if (!clip) return;
    auto it = FrictionSounds.find(clip.get());
    if (it == FrictionSounds.end()) {
        engine::AudioSource* s = NewSourceBeside(*FrictionEffectSourceRef, clip);
        s->Loop = true;
        it = FrictionSounds.emplace(clip.get(), FrictionSoundData{engine::Ref<engine::AudioSource>(s), 0}).first;
    }
    engine::AudioSource* src = it->second.Source.Get();
    if (src && !src->IsPlaying() && src->IsActiveAndEnabled()) {
        if (src->Clip != clip) src->Clip = clip;
        src->Volume = Clamp01(Vehicle ? Vehicle->CurrentSpeed / 30 : 1.0f);
        Align(src, 1);
        src->Loop = true;
        src->Play();
    }
    // Stamped on each contact that has a clip, even while the loop is playing, since this is what
    // keeps RefreshFrictionSounds from fading it out.
    it->second.LastFrictionTime = engine::Time::TimeSinceLevelLoad();
}

void VehicleSFX::RefreshFrictionSounds() {
    if (!Vehicle) return;
    const float s = Clamp01(Vehicle->CurrentSpeed / 30);
    const float p = 0.4f + 0.8f * s;
    const double now = engine::Time::TimeSinceLevelLoad();
    for (auto& [clip, data] : FrictionSounds) {
        engine::AudioSource* src = data.Source.Get();
        if (!src || !src->IsPlaying()) continue;
        const double e = now - data.LastFrictionTime;
        if (e > PlayFrictionTime) {
            src->Pitch = 0;
            src->Volume = 0;
            src->Stop();
        } else {
            src->Pitch = p;
            // With PlayFrictionTime at 0.5, 0.1 s after the last contact leaves 80% of the
            // speed-based volume. Stopped entries stay in the map for the next scrape.
            src->Volume = s * static_cast<float>(1 - e / PlayFrictionTime);
            Align(src, 1);
        }
    }
}

void VehicleSFX::PlayCollisionSound(VehicleController* vehicle, const engine::Collision& collision) {
    if (!vehicle || !vehicle->VehicleIsVisible() || !Usable(OtherEffectsSource.Get())) return;
    const double now = engine::Time::TimeSinceLevelLoad();
    if (now - LastCollisionTime < MinTimeBetweenCollisions) return;
    // Stamped before a clip is looked up, so a hit that finds none still uses up the interval.
    LastCollisionTime = now;
    float m = glm::length(collision.RelativeVelocity);
    if (collision.Body && vehicle->RB()) m = glm::length(vehicle->RB()->Velocity() - collision.Body->Velocity());
    float divider = DefaultMagnitudeDivider;
    ClipPtr clip = GetClipForCollision(collision.OtherNode ? collision.OtherNode->Layer : 0, m, divider);
    if (!clip) return;
    // The divider is the impact speed for full level, held to 40: a hit of 10 against 20 gives
    // 0.5, and against 100 gives 10 / 40 = 0.25.
    const float full = std::clamp(divider, 0.0f, 40.0f);
    const float level = full > 0 ? Clamp01(m / full) : 1.0f;
    OtherEffectsSource->PlayOneShot(clip, 5 * Sound(level, 1));
}

namespace {
bool Unbounded(float max) { return !(max < 1e30f); }
// The first match wins, so list order matters. A range includes its minimum but not its maximum:
// with 5 to 10 and 10 to 20, a magnitude of 10 picks the second. Layers outside 0..31 match
// nothing, which also keeps the shift within the mask's width.
const ColissionEvent* Find(const std::vector<ColissionEvent>& list, int layer, float m) {
    for (const auto& e : list)
        if (layer >= 0 && layer < 32 && (e.CollisionMask & (1u << layer)) && e.MinMagnitudeCollision <= m &&
            (Unbounded(e.MaxMagnitudeCollision) || m < e.MaxMagnitudeCollision))
            return &e;
    return nullptr;
}
}  // namespace

// Sets divider on both paths. A matched event without a clip returns null, which silences the hit
// instead of falling back to the default clip.
ClipPtr VehicleSFX::GetClipForCollision(int layer, float magnitude, float& divider) const {
    if (const ColissionEvent* e = Find(CollisionEvents, layer, magnitude)) {
        divider = Unbounded(e->MaxMagnitudeCollision) ? DefaultMagnitudeDivider : e->MaxMagnitudeCollision;
        return e->AudioClip;
    }
    divider = DefaultMagnitudeDivider;
    return DefaultCollisionClip;
}

ClipPtr VehicleSFX::GetClipForFriction(int layer, float magnitude) const {
    if (const ColissionEvent* e = Find(FrictionEvents, layer, magnitude)) return e->AudioClip;
    return DefaultFrictionClip;
}

void VehicleSFX::PlayGlassShards(GlassShardsType type, const engine::Vec3& position) {
    ClipPtr clip;
    double* last = nullptr;
    switch (type) {
        case GlassShardsType::Hard: clip = HardShardsClip, last = &HardLastPlayTime; break;
        case GlassShardsType::Medium: clip = MediumShardsClip, last = &MediumLastPlayTime; break;
        case GlassShardsType::Easy: clip = EasyShardsClip, last = &EasyLastPlayTime; break;
        case GlassShardsType::None: return;
    }
    // Real time, so slow motion does not stretch the half-second gap. Each shard type has its own
    // timer.
    const double now = engine::Time::RealtimeSinceStartup();
    // The first break of a run plays even in its first half second.
    if (*last > 0 && now - *last <= 0.5) return;
    if (clip) engine::AudioSource::PlayClipAtPoint(clip, position, Sound(1, 1));
    *last = now;
}

void VehicleSFX::AddStudioListiner() {
    if (!Vehicle) return;
    auto* l = Vehicle->Node()->GetComponent<engine::AudioListener>();
    if (!l) l = Vehicle->Node()->AddComponent<engine::AudioListener>();
    l->SetEnabled(true);
}

void VehicleSFX::RemoveStudioListiner() {
    if (!Vehicle) return;
    if (auto* l = Vehicle->Node()->GetComponent<engine::AudioListener>()) engine::SceneNode::Destroy(l);
}

// Connections go first, so no contact can start a loop again after the stops below. The sources
// are separate components, which this script has to quiet itself.
void VehicleSFX::OnDestroyed() {
    _collision.Disconnect();
    _collisionStay.Disconnect();
    for (auto& [type, g] : WheelSounds)
        if (g.Source) g.Source->Stop();
    for (auto& [clip, f] : FrictionSounds)
        if (f.Source) f.Source->Stop();
}

}  // namespace game
