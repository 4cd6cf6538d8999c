#pragma once
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class Image;
class SceneNode;
class Text;
struct ReplayBuffer;
}  // namespace engine

namespace game {

/// The instant replay and photo mode of a driving scene, beside the pause screen. The replay shows
/// the last 30 s recorded by the engine at 1, 1/2 or 1/4 speed from the driving camera, an orbit
/// around the car or the driver, a free camera or trackside cameras that cut between each other;
/// photo mode is a free camera with field of view, roll and exposure that saves a picture.
/// Both stop the game the way the pause screen does, and leaving returns to it exactly as it was.
class ReplayView : public Singleton<ReplayView> {
public:
    enum class CameraMode { Driving, Orbit, Free, Trackside };
    static constexpr int CameraModeCount = 4;

    /// Where replays and photos go, under the save folder.
    std::string ReplayFolder = "replays";
    std::string PhotoFolder = "screenshots";
    /// Seconds before the end that a replay starts at (the crash that made the player look).
    float StartBeforeEnd = 6;
    float FreeSpeed = 10;       ///< m/s of the free camera
    float OrbitDistance = 7;    ///< m

    /// From the pause screen's button, the Replay key, or --replay.
    bool Open();
    bool OpenSaved(engine::ReplayBuffer buffer);
    /// Button forms.
    void OpenReplay() { Open(); }
    void Close();
    bool IsOpen() const { return _open; }

    void TogglePlay();
    void CycleSpeed();
    void SetSpeed(float speed);
    void CycleCamera();
    void SetCamera(int mode);
    /// Orbit: the car or the driver.
    void ToggleTarget();
    void Scrub(float seconds);
    /// Writes the recording to the replay folder; the bar says where.
    void SaveReplay();

    /// From the pause screen or the replay.
    void OpenPhoto();
    void ClosePhoto();
    bool IsPhoto() const { return _photo; }
    /// 1 or 2 × the window's size.
    void Capture(int scale);
    void CaptureOne() { Capture(1); }
    void CaptureTwo() { Capture(2); }
    float PhotoFieldOfView = 50;
    float PhotoRoll = 0;       ///< degrees
    float PhotoExposure = 1;   ///< multiplier
    /// The lens blur: on when photo mode opens, focused on the car (or the driver).
    bool PhotoDepthOfField = true;
    float PhotoFocus = 10;     ///< m
    float PhotoBlur = 0.5f;    ///< 0..1
    void ToggleDepthOfField() { PhotoDepthOfField = !PhotoDepthOfField; }

    /// Seconds the "Replay: <key>" hint stays after a crash or once a thrown driver lies still.
    float HintSeconds = 4;
    /// Health the player's car must lose at once to count as a crash worth a hint.
    float HintHealthLoss = 1;
    /// The hint's text while it shows, else "".
    std::string HintShown() const;
    int HintCount() const { return _hintCount; }

    CameraMode Camera() const { return _camera; }
    bool TargetIsDriver() const { return _targetDriver; }
    /// The last line the bar showed (saved file, photo, errors).
    const std::string& Notice() const { return _notice; }
    /// True while the view holds the keys this frame (the pause screen leaves Escape to it).
    bool HoldsKeys() const;

    void OnStart() override;
    void OnFrame() override;
    void OnAfterFrame() override;
    void OnDestroyed() override;

private:
    void BuildBar();
    void ShowBar(bool show);
    void UpdateBar();
    void HandleKeys();
    void UpdateCamera();
    void BuildTrackside();
    engine::SceneNode* Target() const;
    bool TargetPose(engine::Vec3& p, engine::Quat& q);
    void SetNotice(const std::string& text);
    bool BeginHold();
    void EndHold();
    void StartFreeFromCurrent();
    void SetView(engine::Camera* cam, const engine::Vec3& pos, const engine::Quat& rot, float fov);
    void HideOtherCanvases(bool hide);
    void ApplyDepthOfField(bool on);
    void FocusOnTarget();
    void WatchForMoments();
    void ShowHint();
    void BuildHint();
    void UpdateHint();
    /// "V" (or "V / Guide" with a pad): the Replay binding as it is bound now; "" when unbound.
    std::string ReplayKeyText() const;

    bool _open = false;
    bool _photo = false;
    bool _pausedByUs = false;
    bool _hidPause = false;
    int64_t _closedFrame = -1;
    CameraMode _camera = CameraMode::Trackside;
    bool _targetDriver = false;
    float _orbitYaw = 30, _orbitPitch = 15;
    engine::Vec3 _freePos{0};
    float _freeYaw = 0, _freePitch = 0;
    bool _hasLastView = false;
    engine::Vec3 _lastViewPos{0};
    engine::Quat _lastViewRot{1, 0, 0, 0};
    std::vector<engine::Vec3> _trackSpots;
    int _trackSpot = -1;
    float _exposureBefore = 1;
    std::string _notice;
    double _noticeUntil = 0;
    int _captureScale = 0;
    int _framesSinceStart = 0;
    bool _closeNextFrame = false;
    bool _focusFollows = true;

    engine::Ref<engine::SceneNode> _hintRoot, _watchedCar;
    engine::Ref<engine::CanvasGroup> _hintGroup;
    engine::Ref<engine::Text> _hintText;
    double _hintUntil = -1;
    int _hintCount = 0;
    float _lastHealth = 0;
    bool _driverFlew = false, _driverHinted = false;
    double _driverStillSince = -1;

    engine::Ref<engine::SceneNode> _proxy, _proxyFor;
    engine::Ref<engine::SceneNode> _barRoot;
    engine::Ref<engine::CanvasGroup> _barGroup;
    engine::Ref<engine::Image> _progressFill;
    engine::Ref<engine::Text> _barText;
    engine::Ref<engine::Text> _noticeText;
    engine::Ref<engine::SceneNode> _replayButtons, _photoButtons;
    std::vector<engine::ScopedConnection> _clicks;
    std::vector<engine::Ref<engine::Canvas>> _hiddenCanvases;
};

}  // namespace game
