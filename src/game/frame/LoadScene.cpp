/*
 * Carries out scene changes behind the loading overlay, one at a time. A load shows the overlay
 * and starts a routine whose handle, s_lock, causes further requests to be dropped until it ends.
 * For loads by name the routine holds the new scene back until the overlay is nearly opaque; after
 * the active scene has changed, OnActiveSceneChanged takes the overlay away again. Loads that
 * bring the garage car along copy its look and stats into the transfer objects while the new scene
 * is still held back. Without an overlay the scene is loaded directly and no lock is taken.
 */
#include "game/frame/LoadScene.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/AskScreen.h"
#include "game/frame/Extensions.h"
#include "game/garage/AutoPark.h"
#include "game/garage/CarTransfer.h"
#include "game/garage/Garage.h"
#include "game/garage/Skins.h"
#include "game/garage/SkinTransfer.h"
#include "game/main/GameServices.h"
#include "game/menu/Menu.h"
#include "game/frame/LoadingScreen.h"
#include "platform/AnalyticsLog.h"

namespace game {

void LoadScene::OnCreated() { s_instance.Reset(this); }

void LoadScene::OnStart() {
    // Replaces whatever the fields held with the current instances. The load methods look again
    // when a ref is empty, so they do not depend on this having run.
    loadingScreen.Reset(LoadingScreen::Instance());
    askScreen.Reset(AskScreen::Instance());
}

void LoadScene::OnEnabled() {
    if (auto* e = engine::Engine::Instance())
        _sceneChanged = e->ActiveSceneChanged.AddListener(
            [this](const std::string&, engine::Scene* scene) { OnActiveSceneChanged(scene); });
}

// The listener captures a bare this, so it must not stay connected while the loader is disabled or
// gone; enabling connects it anew.
void LoadScene::OnDisabled() { _sceneChanged.Disconnect(); }

void LoadScene::Load(const std::string& name) {
    if (LoadLock()) return;
    LoadSteps(name);
}

// Steps 2-6 of a plain load, shared with the agree answer of LoadWithAsk.
void LoadScene::LoadSteps(const std::string& requested) {
    if (LoadLock()) return;
    if (!loadingScreen) loadingScreen.Reset(LoadingScreen::Instance());
    std::string name = requested == "current" ? engine::SceneManager::ActiveSceneName() : requested;
    if (!loadingScreen) {
        // Left from the pause screen or the kick's slow motion, the next scene must not start frozen.
        engine::Time::SetTimeScale(1);
        engine::AudioListener::SetVolume(1);
        engine::SceneManager::LoadScene(name);
        return;
    }
    // The overlay must be switched on before the routine can finish: LoadSceneAsync waits for its
    // alpha, which rises only while the overlay is enabled.
    loadingScreen->EnableLoadingScreen(true, false);
    s_lock = StartRoutine(LoadSceneAsync(name, false));
    engine::Time::SetTimeScale(1);
    engine::AudioListener::SetVolume(1);
}

// Tests every instance that CaptureVehicle uses without a check, so it must have returned true
// before that method is called. A missing park fails silently; the other cases are logged.
bool LoadScene::CanCapture(bool withDriver) {
    AutoPark* park = AutoPark::Instance();
    if (!park) return false;
    if (!park->GetCurrentVehicle()) {
        engine::Log::Error("No active vehicle found");
        return false;
    }
    if (!CarTransfer::Instance()) {
        engine::Log::Error("CarTransfer script is not found");
        return false;
    }
    if (withDriver && !SkinTransfer::Instance()) {
        engine::Log::Error("SkinTransfer script is not found");
        return false;
    }
    return true;
}

void LoadScene::CaptureVehicle(bool withDriver) {
    engine::SceneNode* vehicle = AutoPark::Instance()->GetCurrentVehicle();
    CarTransfer* transfer = CarTransfer::Instance();
    SkinTransfer* skin = SkinTransfer::Instance();
    // Without a driver the transfer's Skin is left as it was.
    if (withDriver) transfer->Skin.Reset(skin);
    transfer->GetRenders(vehicle);
    transfer->GetStats(vehicle);
    transfer->GetWheelsScale(vehicle);
    transfer->GetWheelsMaterials(vehicle);
    if (withDriver) {
        // The driver on show in the garage drives; without the skin window the transfer keeps
        // the reference it has.
        SkinReference chosen = skin->Reference;
        if (Skins* skins = Skins::Instance())
            if (const Skins::ItemReference* shown = skins->CurrentReference())
                chosen = {shown->Name, shown->DriverTemplate};
        skin->GetRenders(chosen);
        if (auto* a = platform::AnalyticsLog::Instance()) a->LogEvent("player_play");
    }
}

void LoadScene::LoadWithCapture(const std::string& name, bool withDriver) {
    if (LoadLock()) return;
    if (!CanCapture(withDriver)) return;
    // The load starts before the capture: the capture takes the menu car's wheels, so a scene that
    // cannot be loaded must be known while the car still has them.
    auto load = engine::SceneManager::LoadSceneAsync(name);
    if (!load) {
        engine::Log::Error("LoadScene: scene \"" + name + "\" cannot be loaded");
        return;
    }
    // Activation is held back before the capture, so that the new scene cannot replace the garage
    // while its car is still being read.
    load->AllowSceneActivation = false;
    CaptureVehicle(withDriver);
    if (!loadingScreen) loadingScreen.Reset(LoadingScreen::Instance());
    if (!loadingScreen) {
        load->AllowSceneActivation = true;
        return;
    }
    loadingScreen->EnableLoadingScreen(true, false);
    // The load already started is passed along; with the name alone the routine would start a
    // second one.
    s_lock = StartRoutine(LoadSceneAsync(name, false, load));
}

void LoadScene::LoadWithVehicle(const std::string& name) { LoadWithCapture(name, false); }

void LoadScene::LoadWithVehicleDriver(const std::string& name) { LoadWithCapture(name, true); }

// Loads nothing itself: it leaves an action with the garage and asks for a preview of the selected
// item. The scene change begins when the garage runs that action, and LoadWithCapture makes its
// lock and capture checks only then.
void LoadScene::LoadWithVehicleDriverSelect(const std::string& name) {
    Garage* garage = Garage::Instance();
    if (!garage) {
        engine::Log::Warning("LoadWithVehicleDriverSelect: no garage in this scene");
        return;
    }
    engine::Ref<LoadScene> self(this);
    // Set before the preview is requested, so it is in place however soon the garage runs it. The
    // Ref covers a loader that has gone by then.
    garage->ReadyAction = [self, name] {
        if (self) self->LoadWithVehicleDriver(name);
    };
    garage->LoadItemPreview(garage->GetSelectedItem(), false, false);
    if (Menu* menu = Menu::Instance()) menu->OpenWindow("Garage");
}

void LoadScene::LoadChallenge(const std::string& challengeName) {
    // Stored first, so the zone stays set even if the call below returns early for lack of a
    // garage.
    GameServices::Get().ChallengeZone = challengeName;
    LoadWithVehicleDriverSelect("Challenges");
}

void LoadScene::LoadWithAsk(const std::string& name) {
    if (!askScreen) askScreen.Reset(AskScreen::Instance());
    // Without a dialog nobody can agree, so the request is dropped.
    if (!askScreen) return;
    engine::Ref<LoadScene> self(this);
    // The answers arrive after this method has returned, so both lambdas hold Refs and test them
    // before use.
    engine::Ref<AskScreen> ask = askScreen;
    try {
        askScreen->ShowScreen(
            "are_you_sure", true,
            [self, ask, name] {
                // Closes the dialog first. The lock is tested again because another load may have
                // begun while the question was open.
                if (ask) ask->ShowScreen("are_you_sure", false, {}, {});
                if (self && !LoadLock()) self->LoadSteps(name);
            },
            [ask] {
                if (ask) ask->ShowScreen("are_you_sure", false, {}, {});
            });
    } catch (...) {
        // A failure while showing the dialog is ignored.
    }
}

// Unlike LoadSteps, this leaves time scale and volume alone and does not hold the scene back for
// the overlay.
void LoadScene::LoadByIndex(int index) {
    if (LoadLock()) return;
    if (!loadingScreen) loadingScreen.Reset(LoadingScreen::Instance());
    if (!loadingScreen) {
        engine::SceneManager::LoadScene(index);
        return;
    }
    loadingScreen->EnableLoadingScreen(true, false);
    s_lock = StartRoutine(LoadIndexRoutine(index));
}

// The name is taken by value because the routine outlives the call that started it. The unnamed
// flag has no effect.
engine::TimedRoutine LoadScene::LoadSceneAsync(std::string name, bool, std::shared_ptr<engine::AsyncLoad> started) {
    auto load = started ? started : engine::SceneManager::LoadSceneAsync(name);
    if (!load) {
        // No such scene: end and leave the lock clear so later loads still work, and take the
        // overlay away again so the player is not left in front of it.
        engine::Log::Error("LoadScene: scene \"" + name + "\" cannot be loaded");
        if (auto* screen = LoadingScreen::Instance()) screen->EnableLoadingScreen(false, false);
        co_return;
    }
    load->AllowSceneActivation = false;
    co_await engine::EndOfFrame();
    for (;;) {
        // With the overlay gone its alpha can no longer be waited for, so the scene is released at
        // once.
        if (!LoadingScreen::Instance()) {
            load->AllowSceneActivation = true;
            co_return;
        }
        // Both conditions must hold in the same check: progress 0.95 with alpha 0.5 keeps waiting.
        // The overlay gains 1 alpha per real second, so from 0 this takes about a second even when
        // the load is quicker.
        if (load->Progress() >= 0.9f && LoadingScreen::Instance()->GroupAlpha() >= 0.99f) break;
        co_await engine::EndOfFrame();
    }
    co_await engine::Seconds(0.5);
    // The captured-vehicle loads have not reset the scale before this point, and for the others it
    // may have changed during the wait.
    engine::Time::SetTimeScale(1);
    load->AllowSceneActivation = true;
}

engine::TimedRoutine LoadScene::LoadIndexRoutine(int index) {
    // The routine lives until the load is done, which keeps the lock held for that whole time.
    auto load = engine::SceneManager::LoadSceneAsync(index);
    if (!load) {
        engine::Log::Error("LoadScene: scene index " + std::to_string(index) + " cannot be loaded");
        co_return;
    }
    while (!load->IsDone()) co_await engine::NextFrame();
}

void LoadScene::OnActiveSceneChanged(engine::Scene* scene) {
    if (!loadingScreen) loadingScreen.Reset(LoadingScreen::Instance());
    // A scene change made without the overlay leaves nothing to take away.
    if (!loadingScreen || !loadingScreen->IsEnabled()) return;
    // Worked out now, because the timer's action runs a second later and should not rely on the
    // scene pointer still being valid.
    bool toMenu = scene && scene->Name == "Menu";
    engine::Ref<LoadingScreen> screen = loadingScreen;
    Extensions::Timer(
        this,
        [toMenu, screen] {
            if (toMenu && GameServices::Get().AdManager) GameServices::Get().AdManager->LoadInterstitial({}, {});
            if (screen) screen->EnableLoadingScreen(false, false);
        },
        1.0f);
}

void Init::OnStart() {
    // Makes the overlay opaque at once, so the load of "Menu" has only its own progress to wait
    // for and no fade.
    if (auto* ls = LoadingScreen::Instance()) ls->EnableLoadingScreen(true, true);
    if (auto* loader = Node()->GetComponent<LoadScene>()) loader->Load("Menu");
    else engine::Log::Error("Init: no scene loader on the boot node");
}

void KeepAcrossScenes::OnStart() { KeepOnce(Node()); }

bool KeepAcrossScenes::IsKept(engine::SceneNode* node) {
    auto* e = engine::Engine::Instance();
    return e && node && node->Root()->GetScene() == &e->PersistentScene();
}

bool KeepAcrossScenes::KeepOnce(engine::SceneNode* node) {
    auto* e = engine::Engine::Instance();
    if (!e || !node) return false;
    engine::SceneNode* root = node->Root();
    if (IsKept(root)) return true;
    for (engine::SceneNode* kept : e->PersistentScene().RootNodes())
        if (kept != root && kept->Name == root->Name) {
            // The whole root is destroyed, not just the node passed in, so everything else under
            // that root goes too.
            engine::SceneNode::Destroy(root);
            return false;
        }
    e->KeepAcrossScenes(root);
    return true;
}

}  // namespace game
