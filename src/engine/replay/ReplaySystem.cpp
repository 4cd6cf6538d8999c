/*
 * Runs the replay around each game frame: BeginFrame() takes the shown replay and camera view off
 * the scene, and AfterFrame() puts them back on or, when neither is in use, records the frame. The
 * player reads either the recorder's own buffer or a loaded one held in _saved, so whichever it
 * uses must stay unchanged while it is open. The two calls have to alternate, or a replayed pose
 * would be saved as the live one.
 */
#include "engine/replay/ReplaySystem.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/replay/ReplayFile.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {
ReplaySystem* s_instance = nullptr;
}

ReplaySystem::ReplaySystem(Engine* engine) : _engine(engine) { s_instance = this; }
ReplaySystem::~ReplaySystem() {
    // Only the registered instance clears the pointer, so destroying an older system leaves a
    // newer one registered.
    if (s_instance == this) s_instance = nullptr;
}
ReplaySystem* ReplaySystem::Instance() { return s_instance; }

bool ReplaySystem::OpenLive() {
    _saved.reset();
    const ReplayBuffer& b = _recorder.Buffer();
    if (b.Frames.empty()) return false;
    std::vector<SceneNode*> nodes(b.Slots.size());
    for (uint32_t i = 0; i < nodes.size(); ++i) nodes[i] = _recorder.SlotNode(i);
    // The player gets the recorder's buffer itself, not a copy; AfterFrame() stops sampling while
    // it is open.
    return _player.Open(b, std::move(nodes), true);
}

bool ReplaySystem::OpenSaved(ReplayBuffer buffer) {
    // Closed before _saved is replaced, since the player may be reading it. Without an active
    // scene the call fails with the player left closed.
    _player.Close();
    Scene* scene = _engine ? _engine->ActiveScene() : nullptr;
    if (!scene) return false;
    _saved = std::move(buffer);
    std::vector<SceneNode*> nodes(_saved->Slots.size());
    size_t found = 0;
    for (uint32_t i = 0; i < nodes.size(); ++i)
        if ((nodes[i] = FindReplayPath(*scene, _saved->Slots[i].Path))) ++found;
    if (found < nodes.size())
        Log::Warning("Replay: " + std::to_string(nodes.size() - found) + " of " + std::to_string(nodes.size()) +
                     " recorded objects are not in this scene and will not show");
    return _player.Open(*_saved, std::move(nodes), false);
}

void ReplaySystem::Close() {
    ClearView();
    _player.Close();
    _saved.reset();
}

bool ReplaySystem::SaveLive(const std::string& path, std::string& error) const {
    if (_recorder.FrameCount() == 0) {
        error = "nothing recorded yet";
        return false;
    }
    // Saves a snapshot because the running buffer lacks the starting shapes of dented meshes.
    return ReplayFile::Save(_recorder.Snapshot(), path, error);
}

void ReplaySystem::SetView(Camera* camera, const Vec3& position, const Quat& rotation, float fieldOfView) {
    // The saved live pose belongs to the old camera, so it is put back before another camera takes
    // its place.
    if (_view.Active && _view.Cam.Get() != camera) ClearView();
    _view.Active = camera != nullptr;
    _view.Cam.Reset(camera);
    _view.Position = position;
    _view.Rotation = rotation;
    _view.FieldOfView = fieldOfView;
}

void ReplaySystem::ClearView() {
    RestoreView();
    _view.Active = false;
    _view.Cam.Reset();
}

void ReplaySystem::RestoreView() {
    // Applied makes repeated calls harmless, and it is cleared even if the camera is gone.
    if (!_view.Applied) return;
    _view.Applied = false;
    Camera* c = _view.Cam.Get();
    if (!c || !c->Node()) return;
    c->Node()->RestoreLocalPose(_view.Live.Position, _view.Live.Rotation, _view.Live.Scale);
    c->FieldOfView = _view.LiveFieldOfView;
}

void ReplaySystem::BeginFrame() {
    // The view went on after the replay's poses, so it comes off first.
    RestoreView();
    if (_player.IsOpen()) _player.RestoreLive();
}

void ReplaySystem::AfterFrame() {
    AudioModule* audio = AudioModule::Instance();
    // Taken every frame; those from frames that are not recorded are dropped.
    std::vector<StartedSound> sounds = audio ? audio->TakeStartedSounds() : std::vector<StartedSound>{};
    if (_player.IsOpen()) {
        // Unscaled time lets the replay play on while the game itself is frozen.
        _player.Advance(Time::UnscaledDeltaTime());
        _player.Show();
    }
    if (_view.Active)
        if (Camera* c = _view.Cam.Get(); c && c->Node()) {
            SceneNode* n = c->Node();
            // Read after Show() and before the view overwrites it, so undoing in reverse order
            // ends at the live pose.
            _view.Live = {n->LocalPosition(), n->LocalRotation(), n->LocalScale()};
            _view.LiveFieldOfView = c->FieldOfView;
            _view.Applied = true;
            n->SetPositionAndRotation(_view.Position, _view.Rotation);
            c->FieldOfView = _view.FieldOfView;
        }
    if (_player.IsOpen() || _view.Active) return;
    // Frames that moved no game time (pause, menus over a frozen game) would only push the crash out.
    Scene* scene = _engine ? _engine->ActiveScene() : nullptr;
    if (RecordingEnabled && scene && Time::DeltaTime() > 0)
        _recorder.Sample(*scene, Time::UnscaledDeltaTime(), Time::GameTime(), Time::TimeScale(), sounds);
}

void ReplaySystem::SceneUnloading(Scene&) {
    // The same order as Close(), then the recording goes too, which detaches its nodes from the
    // recorder.
    ClearView();
    _player.Close();
    _saved.reset();
    _recorder.Clear();
}

}  // namespace engine
