#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// The ears: the most recently enabled active listener hears the scene (put one on the camera).
/// Volume and pause are global and apply without a listener component too.
class AudioListener : public Component {
public:
    ~AudioListener() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    bool WantsFrameCalls() const override { return false; }

    /// Master volume 0..1 for every source that does not ignore it.
    static void SetVolume(float volume);
    static float Volume();
    /// Pauses every source that does not ignore the listener pause; they resume where they were.
    static void SetPause(bool paused);
    static bool Paused();

    /// The listener that hears the scene, or null (sources are then heard from the world origin).
    static AudioListener* Active();
    /// Back to volume 1, unpaused (a new audio device starts from this).
    static void ResetGlobals();
};

}  // namespace engine
