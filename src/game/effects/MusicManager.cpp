#include "game/effects/MusicManager.h"

#include <algorithm>
#include <map>

#include "content/audio/Music.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "game/frame/LoadingScreen.h"

namespace game {
namespace {

// A real sound card gets its music from the worker without waiting; the loopback output (tests,
// captures) waits for it so that its runs stay the same every time.
bool WaitForRender() {
    engine::AudioModule* m = engine::AudioModule::Instance();
    return !m || m->Output() != engine::AudioOutput::Device;
}

bool IsFreeRideMap(const std::string& scene) {
    return scene == "StuntPark" || scene == "Trampoline" || scene == "Rings" || scene == "PrototypeScene";
}

}  // namespace

void MusicManager::OnCreated() {
    Singleton<MusicManager>::OnCreated();
    if (auto* e = engine::Engine::Instance())
        if (e->ActiveScene() && _currentSceneName.empty()) _currentSceneName = e->ActiveScene()->Name;
}

void MusicManager::OnStart() {
    _source.Reset(Node()->GetComponent<engine::AudioSource>());
    if (_source) _source->Loop = false;
    if (auto* e = engine::Engine::Instance()) e->KeepAcrossScenes(Node());
    _loadingScreen = LoadingScreen::LoadingScreenStatusChanged().AddListener([this](bool shown) { LoadingScreenChanged(shown); });
    if (!WaitForRender()) {
        std::vector<std::string> first;
        for (auto& c : _transitionClips) first.push_back(c.Clip);
        first.push_back(_menuClip.Clip);
        content::MusicLibrary::Prefetch(first);
    }
}

void MusicManager::OnEnabled() {
    if (auto* e = engine::Engine::Instance())
        _sceneLoaded = e->ActiveSceneChanged.AddListener(
            [this](const std::string&, engine::Scene* scene) { SceneLoaded(scene ? scene->Name : std::string()); });
}

void MusicManager::OnDisabled() { _sceneLoaded.Disconnect(); }

void MusicManager::SceneLoaded(const std::string& name) {
    StopRoutine(_playlist);
    const bool fromBoot = _currentSceneName == "Init";
    if (fromBoot) OnEvent(EventType::MenuStart);
    _previousSceneName = _currentSceneName;
    _currentSceneName = name;
    // A load that never showed the loading screen has no transition to hand over from.
    if (!fromBoot && !_inTransition) {
        if (name == "Challenges") OnEvent(EventType::ArcadeStart);
        else if (IsFreeRideMap(name)) OnEvent(EventType::FreeModeStart);
    }
}

void MusicManager::LoadingScreenChanged(bool shown) {
    if (!shown || _currentSceneName == "Init") return;
    OnEvent(EventType::LoadStart);
}

void MusicManager::OnEvent(EventType type) {
    if (!_source) return;
    // A second show of the loading screen while the transition plays changes nothing: restarting
    // it would queue a second change of music after the first.
    if (type == EventType::LoadStart && _inTransition) return;
    _source->Loop = false;
    StopRoutine(_playlist);
    if (type != EventType::LoadStart) {
        StopRoutine(_transition);
        _inTransition = false;
    }
    switch (type) {
        case EventType::LoadStart:
            PlayClip(_transitionClips);
            _inTransition = true;
            _transition = StartRoutine(AfterTransition());
            break;
        case EventType::ArcadeStart:
            _pendingLoop = true;
            PlayClip(_arcadeClips);
            break;
        case EventType::MenuStart:
            _pendingLoop = true;
            PlayClip(_menuClip);
            break;
        case EventType::FreeModeStart:
            PlayClip(_freeModeClips);
            _playlist = StartRoutine(Playlist());
            break;
    }
    _pendingLoop = false;
}

engine::TimedRoutine MusicManager::AfterTransition() {
    co_await engine::Until([this] { return !_pending; });
    float length = _source && _source->Clip ? _source->Clip->Length() : 0.0f;
    co_await engine::RealSeconds(length + 0.5);
    _inTransition = false;
    if (_currentSceneName == "Challenges") OnEvent(EventType::ArcadeStart);
    else if (_currentSceneName == "Menu") OnEvent(EventType::MenuStart);
    else if (IsFreeRideMap(_currentSceneName)) OnEvent(EventType::FreeModeStart);
}

// Waits for the end of the track on the source itself: the music plays in real time, so a
// game-time wait would leave long silences in slow motion and none of the pause.
engine::TimedRoutine MusicManager::Playlist() {
    co_await engine::Until([this] { return !_pending && (!_source || !_source->IsPlaying()); });
    PlayClip(_freeModeClips);
    _playlist = StartRoutine(Playlist());
}

void MusicManager::PlayClip(const ClipInfo& clip) {
    if (!_source || clip.Clip.empty()) return;
    _piece = clip.Clip;
    _pending = true;
    bool loop = _pendingLoop;
    _source->Stop();
    _source->Loop = loop;
    StartPending();
}

void MusicManager::PlayClip(const std::vector<ClipInfo>& clips) {
    std::vector<ClipInfo> rest = clips;
    std::erase_if(rest, [&](const ClipInfo& c) { return c.Clip == _piece; });
    if (rest.empty()) {
        // Only the playing track is listed: it plays again rather than leaving silence.
        if (std::any_of(clips.begin(), clips.end(), [&](const ClipInfo& c) { return c.Clip == _piece; }))
            PlayClip(ClipInfo{_piece});
        return;
    }
    PlayClip(*engine::Random::Global().Pick(rest));
}

std::shared_ptr<engine::AudioClip> MusicManager::Fetch(const std::string& piece) const {
    engine::AudioModule* m = engine::AudioModule::Instance();
    if (!m || m->Output() == engine::AudioOutput::Silent) {
        // Nobody hears a silent run: a stand-in of the piece's length keeps the playlist's timing.
        static std::map<std::string, std::shared_ptr<engine::AudioClip>> standIns;
        auto& clip = standIns[piece];
        if (!clip) clip = content::SilentMusic(piece);
        return clip;
    }
    return content::MusicLibrary::Get(piece, WaitForRender());
}

void MusicManager::StartPending() {
    if (!_pending || !_source) return;
    const auto& names = content::MusicPieceNames();
    if (std::find(names.begin(), names.end(), _piece) == names.end()) {
        engine::Log::WarningOnce("MusicManager: no music piece named \"" + _piece + "\"");
        _pending = false;
        return;
    }
    auto clip = Fetch(_piece);
    if (!clip) return;  // still rendering
    _pending = false;
    _source->Clip = clip;
    if (_source->IsActiveAndEnabled()) _source->Play();
}

void MusicManager::OnFrame() { StartPending(); }

std::string MusicManager::PlayingPiece() const {
    return _source && !_pending && _source->IsPlaying() ? _piece : std::string();
}

}  // namespace game
