#include "engine/replay/ReplaySystem.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/replay/ReplayFile.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {
ReplaySystem* s_instance = nullptr;
}

ReplaySystem::ReplaySystem(Engine* engine) : _engine(engine) { s_instance = this; }
ReplaySystem::~ReplaySystem() {
    if (s_instance == this) s_instance = nullptr;
}
ReplaySystem* ReplaySystem::Instance() { return s_instance; }

bool ReplaySystem::OpenLive() {
    _saved.reset();
    const ReplayBuffer& b = _recorder.Buffer();
    if (b.Frames.empty()) return false;
    std::vector<SceneNode*> nodes(b.Slots.size());
    for (uint32_t i = 0; i < nodes.size(); ++i) nodes[i] = _recorder.SlotNode(i);
    return _player.Open(b, std::move(nodes), true);
}

bool ReplaySystem::OpenSaved(ReplayBuffer buffer) {
    _player.Close();
    Scene* scene = _engine ? _engine->ActiveScene() : nullptr;
    if (!scene) return false;
    _saved = std::move(buffer);
    std::vector<SceneNode*> nodes(_saved->Slots.size());
    size_t found = 0;
    for (uint32_t i = 0; i < nodes.size(); ++i)
        if ((nodes[i] = scene->FindPath(_saved->Slots[i].Path))) ++found;
    if (found < nodes.size())
        Log::Warning("Replay: " + std::to_string(nodes.size() - found) + " of " + std::to_string(nodes.size()) +
                     " recorded objects are not in this scene and will not show");
    return _player.Open(*_saved, std::move(nodes), false);
}

void ReplaySystem::Close() {
    _player.Close();
    _saved.reset();
}

bool ReplaySystem::SaveLive(const std::string& path, std::string& error) const {
    if (_recorder.FrameCount() == 0) {
        error = "nothing recorded yet";
        return false;
    }
    return ReplayFile::Save(_recorder.Snapshot(), path, error);
}

void ReplaySystem::BeginFrame() {
    if (_player.IsOpen()) _player.RestoreLive();
}

void ReplaySystem::AfterFrame() {
    AudioModule* audio = AudioModule::Instance();
    std::vector<StartedSound> sounds = audio ? audio->TakeStartedSounds() : std::vector<StartedSound>{};
    if (_player.IsOpen()) {
        _player.Advance(Time::UnscaledDeltaTime());
        _player.Show();
        return;
    }
    // Frames that moved no game time (pause, menus over a frozen game) would only push the crash out.
    Scene* scene = _engine ? _engine->ActiveScene() : nullptr;
    if (RecordingEnabled && scene && Time::DeltaTime() > 0)
        _recorder.Sample(*scene, Time::UnscaledDeltaTime(), Time::GameTime(), Time::TimeScale(), sounds);
}

void ReplaySystem::SceneUnloading(Scene&) {
    _player.Close();
    _saved.reset();
    _recorder.Clear();
}

}  // namespace engine
