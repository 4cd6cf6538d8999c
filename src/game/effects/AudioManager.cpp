/*
 * Applies the player's music and sound settings to the audio sources of the active scene. Each
 * scene change starts a routine that rebuilds the source list and then reads both settings and
 * pushes them out. That order matters, because SetSoundVolume reaches only sources already in the
 * list. Scripts can add further sources through AlignSound.
 */
#include "game/effects/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/scene/Engine.h"
#include "platform/PlainPrefs.h"

namespace game {

float AudioManager::MusicVolume() const { return engine::math::Clamp01(_musicVolume); }

// The raw value is kept and only the source's volume is clamped. With the default divisor term
// 0.7, a setting of 1 plays at 1 / 1.7, about 0.59.
void AudioManager::SetMusicVolume(float v) {
    _musicVolume = v;
    if (_musicSource) _musicSource->Volume = engine::math::Clamp01(v / (_maxMusicVolume + 1));
}

void AudioManager::SetSoundVolume(float v) {
    _soundVolume = engine::math::Clamp01(v);
    for (auto& s : _allSources) {
        // The music source can be in the collected list too; without this skip the sound setting
        // would overwrite its volume.
        if (!s || s == _musicSource) continue;
        auto it = _allSourceLimiters.find(s.Get());
        AudioVolumeLimiter* limiter = it != _allSourceLimiters.end() ? it->second.Get() : nullptr;
        s->Volume = limiter ? _soundVolume / (limiter->MaxVolume() + 1) : _soundVolume;
    }
}

void AudioManager::AlignSound(engine::AudioSource* source, float maxVolume) {
    if (!source) return;
    // Scales the volume the source has now, so the caller must set the base volume before each
    // call. At setting 0.5 and maxVolume 1, two calls in a row take 1 to 0.5 and then 0.25.
    source->Volume = source->Volume * _soundVolume * maxVolume;
    if (std::none_of(_allSources.begin(), _allSources.end(), [&](auto& s) { return s.Get() == source; }))
        _allSources.emplace_back(source);
}

float AudioManager::GetSound(const engine::AudioSource* source, float maxVolume) const {
    return source ? source->Volume * _soundVolume * maxVolume : 0.0f;
}

float AudioManager::GetSound(float volume, float maxVolume) const { return _soundVolume * volume * maxVolume; }

float AudioManager::SoundSetting() {
    AudioManager* m = Instance();
    return m ? m->SoundVolume() : 1.0f;
}

void AudioManager::OnEnabled() {
    if (auto* e = engine::Engine::Instance())
        _sceneLoaded = e->ActiveSceneChanged.AddListener([this](const std::string&, engine::Scene*) { SceneLoaded(); });
}

void AudioManager::OnDisabled() { _sceneLoaded.Disconnect(); }

void AudioManager::SceneLoaded() {
    // A scene change during the waits below replaces the running routine, so only the latest one
    // goes on to collect and apply.
    StopRoutine(_afterLoad);
    _afterLoad = StartRoutine(AfterLoad());
}

engine::TimedRoutine AudioManager::AfterLoad() {
    co_await engine::EndOfFrame();
    if (auto* e = engine::Engine::Instance())
        if (e->ActiveScene()) Collect(*e->ActiveScene());
    // Sources that join through AlignSound during this wait are already listed when the settings
    // are applied.
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    // A fresh install has stored nothing yet: it plays at full volume, as the settings sliders
    // show it (they default to 1), rather than in silence.
    platform::PlainPrefs* prefs = platform::PlainPrefs::Instance();
    SetMusicVolume(prefs ? prefs->GetFloat("Music", 1.0f) : 1.0f);
    SetSoundVolume(prefs ? prefs->GetFloat("Sound", 1.0f) : 1.0f);
}

void AudioManager::Collect(engine::Scene& scene) {
    // The limiter map is keyed by raw pointers, so it has to be emptied together with the list it
    // belongs to.
    _allSources.clear();
    _allSourceLimiters.clear();
    for (engine::SceneNode* root : scene.RootNodes())
        for (engine::AudioSource* s : root->GetComponentsInChildren<engine::AudioSource>(true)) {
            _allSources.emplace_back(s);
            if (auto* limiter = s->Node()->GetComponent<AudioVolumeLimiter>()) _allSourceLimiters[s].Reset(limiter);
        }
}

void FocusSoundController::Silence(bool silence) { engine::AudioListener::SetPause(silence); }

}  // namespace game
