#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/EngineModule.h"

namespace engine {

class Camera;
class Engine;

/// Records the active scene after every frame that moved game time, and while a replay is shown
/// swaps the recorded state in for drawing and the live state back before the game runs.
/// One instance at a time; the app owns it.
class ReplaySystem : public EngineModule {
public:
    explicit ReplaySystem(Engine* engine);
    ~ReplaySystem() override;
    static ReplaySystem* Instance();

    ReplayRecorder& Recorder() { return _recorder; }
    ReplayPlayer& Player() { return _player; }
    bool RecordingEnabled = true;
    /// A saved replay the command line asked for, waiting for its scene's view to take it.
    std::optional<ReplayBuffer> Pending;

    /// Shows the live recording from its newest frame. False with nothing recorded.
    bool OpenLive();
    /// Shows a saved replay on the active scene's nodes found by path (the scene it names must be open).
    bool OpenSaved(ReplayBuffer buffer);
    void Close();
    bool IsShowing() const { return _player.IsOpen(); }
    /// Puts `camera` at a world pose with a field of view for drawing only (the replay's and the
    /// photo's own cameras); the game keeps seeing its camera where it left it.
    void SetView(Camera* camera, const Vec3& position, const Quat& rotation, float fieldOfView);
    void ClearView();
    bool HasView() const { return _view.Active; }

    /// The newest recording as a saved file.
    bool SaveLive(const std::string& path, std::string& error) const;

    void BeginFrame() override;
    void AfterFrame() override;
    void SceneUnloading(Scene&) override;

private:
    Engine* _engine;
    ReplayRecorder _recorder;
    ReplayPlayer _player;
    std::optional<ReplayBuffer> _saved;
    struct View {
        bool Active = false, Applied = false;
        Ref<Camera> Cam;
        Vec3 Position{0};
        Quat Rotation{1, 0, 0, 0};
        float FieldOfView = 60;
        ReplayPose Live;
        float LiveFieldOfView = 60;
    } _view;
    void RestoreView();
};

}  // namespace engine
