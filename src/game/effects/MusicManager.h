#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/frame/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

/// One music track: the name of a piece the game's sequencer renders ("MenuTheme", "FreeRide2").
struct ClipInfo {
    std::string Clip;
    bool operator==(const ClipInfo&) const = default;
};

/// Background music by scene: a transition track while the loading screen comes up, the menu
/// theme in "Menu", the arcade tracks in "Challenges" and a playlist in the free-ride maps.
/// Lives for the whole run on the boot scene's audio node.
class MusicManager : public Singleton<MusicManager> {
public:
    enum class EventType { LoadStart = 0, ArcadeStart = 1, FreeModeStart = 2, MenuStart = 3 };

    ClipInfo _menuClip;
    std::vector<ClipInfo> _arcadeClips, _freeModeClips, _transitionClips;

    const std::string& CurrentSceneName() const { return _currentSceneName; }
    const std::string& PreviousSceneName() const { return _previousSceneName; }
    /// The piece on the source while it plays (or waits to be rendered), else empty.
    std::string PlayingPiece() const;

    void OnEvent(EventType type);
    /// Puts the track on the source and plays it (once it is rendered).
    void PlayClip(const ClipInfo& clip);
    /// A random track of the list other than the one on the source (that one when it is the only one).
    void PlayClip(const std::vector<ClipInfo>& clips);

    void OnCreated() override;
    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    void SceneLoaded(const std::string& name);
    void LoadingScreenChanged(bool shown);
    void StartPending();
    std::shared_ptr<engine::AudioClip> Fetch(const std::string& piece) const;
    engine::TimedRoutine AfterTransition();
    engine::TimedRoutine Playlist();

    engine::Ref<engine::AudioSource> _source;
    std::string _currentSceneName, _previousSceneName;
    std::string _piece;        // on the source (or pending)
    bool _pending = false;     // waiting for the worker to render _piece
    bool _pendingLoop = false;
    bool _inTransition = false;
    engine::RoutineHandle _playlist, _transition;
    engine::ScopedConnection _sceneLoaded, _loadingScreen;
};

}  // namespace game
