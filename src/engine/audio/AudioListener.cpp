/*
 * Tracks enabled listeners in a shared list and holds the global volume and pause. Changes to
 * either are pushed to the audio module through Changed; without a module they are just stored.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
namespace {
float g_volume = 1;
bool g_paused = false;
std::vector<AudioListener*> g_listeners;  // enable order

void Forget(AudioListener* l) { std::erase(g_listeners, l); }
void Changed() {
    if (AudioModule* m = AudioModule::Instance()) m->SyncAll();
}
}  // namespace

AudioListener::~AudioListener() { Forget(this); }

void AudioListener::OnEnabled() {
    // Removing first prevents duplicates and moves a re-enabled listener to the end, where Active
    // looks first.
    Forget(this);
    g_listeners.push_back(this);
    if (g_listeners.size() > 1)
        Log::WarningOnce("More than one active AudioListener: the last one enabled hears the scene");
}
void AudioListener::OnDisabled() { Forget(this); }
void AudioListener::OnDestroyed() { Forget(this); }

void AudioListener::SetVolume(float volume) {
    g_volume = math::Clamp01(volume);
    Changed();
}
float AudioListener::Volume() { return g_volume; }
void AudioListener::SetPause(bool paused) {
    if (g_paused == paused) return;
    g_paused = paused;
    Changed();
}
bool AudioListener::Paused() { return g_paused; }

AudioListener* AudioListener::Active() {
    // Newest first: with A then B enabled, B hears the scene, and A takes over if B is no longer
    // active.
    for (auto it = g_listeners.rbegin(); it != g_listeners.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) return *it;
    return nullptr;
}

// Sets the values without calling Changed, so existing sources are not synced here.
void AudioListener::ResetGlobals() {
    g_volume = 1;
    g_paused = false;
}

}  // namespace engine
