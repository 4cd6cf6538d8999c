#pragma once
#include <unordered_map>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Routine.h"
#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace engine {
class AudioSource;
class Scene;
}  // namespace engine

namespace game {

/// Marks a source that plays quieter than the sound setting: setting / (MaxVolume + 1).
class AudioVolumeLimiter : public engine::SceneScript {
public:
    float maxVolume = 0;  ///< >= 0; 1 plays at half the setting
    float MaxVolume() const { return maxVolume; }
    bool WantsFrameCalls() const override { return false; }
};

/// The player's music and sound volumes. Knows the sources of the loaded scene; the sound
/// scripts pass their volumes through it. Lives for the whole run (boot scene, kept).
class AudioManager : public Singleton<AudioManager> {
public:
    engine::Ref<engine::AudioSource> _musicSource;  ///< the music player's source
    float _maxMusicVolume = 0.7f;                   ///< divisor term for the music source's volume

    /// The setting clamped to 0..1 (the stored value may be larger).
    float MusicVolume() const;
    /// Stores v; the music source plays at clamp01(v / (_maxMusicVolume + 1)).
    void SetMusicVolume(float v);
    float SoundVolume() const { return _soundVolume; }
    /// Stores clamp01(v) and sets every known effect source to it (through its limiter).
    void SetSoundVolume(float v);

    /// source volume × sound setting × maxVolume; the source joins the known sources.
    void AlignSound(engine::AudioSource* source, float maxVolume);
    /// source volume × sound setting × maxVolume (for one-shots on that source).
    float GetSound(const engine::AudioSource* source, float maxVolume) const;
    /// sound setting × volume × maxVolume.
    float GetSound(float volume, float maxVolume) const;

    /// The sound setting, or 1 when the game runs without an audio manager.
    static float SoundSetting();

    void OnEnabled() override;
    void OnDisabled() override;
    bool WantsFrameCalls() const override { return false; }

    size_t KnownSourceCount() const { return _allSources.size(); }

private:
    void SceneLoaded();
    engine::TimedRoutine AfterLoad();
    void Collect(engine::Scene& scene);

    float _musicVolume = 0;
    float _soundVolume = 0;
    std::vector<engine::Ref<engine::AudioSource>> _allSources;
    std::unordered_map<const engine::AudioSource*, engine::Ref<AudioVolumeLimiter>> _allSourceLimiters;
    engine::ScopedConnection _sceneLoaded;
    engine::RoutineHandle _afterLoad;
};

/// Pauses every sound while the window is in the background or the app is paused.
class FocusSoundController : public Singleton<FocusSoundController> {
public:
    /// Pause (true) or resume (false) all audio; bound in scene data.
    void Silence(bool silence);
    void OnFocusChanged(bool focused) override { Silence(!focused); }
    void OnPaused(bool paused) override { Silence(paused); }
};

}  // namespace game
