/*
 * Fades the full-screen overlay toward a wanted state and switches the UI system off and on along
 * the way. EnableLoadingScreen records the state, and OnFrame then moves the group's alpha toward
 * it frame by frame. The living copy registers itself at creation and keeps its node across scenes
 * from OnStart on; a later copy gives way to one already kept.
 */
#include "game/frame/LoadingScreen.h"

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/QuestSystem.h"
#include "game/frame/Extensions.h"
#include "game/frame/LoadScene.h"

namespace game {

engine::GameEvent<bool>& LoadingScreen::LoadingScreenStatusChanged() {
    static engine::GameEvent<bool> event;  // one for the whole run
    return event;
}

// Taken at creation, not at start: the boot script forces the overlay on before any first frame.
void LoadingScreen::OnCreated() {
    // The boot scene entered again: the kept overlay stays (with its state) and the newcomer goes.
    if (s_instance && s_instance.Get() != this && KeepAcrossScenes::IsKept(s_instance->Node())) {
        // Tells OnStart not to keep this copy, should it still run after the node was marked for
        // destruction.
        _duplicate = true;
        engine::SceneNode::Destroy(Node());
        return;
    }
    s_instance.Reset(this);
    if (!group) group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    if (!canvas && Node()->ChildCount() > 0) canvas.Reset(Node()->GetChild(0));
}

void LoadingScreen::OnStart() {
    if (_duplicate) return;
    if (auto* e = engine::Engine::Instance()) e->KeepAcrossScenes(Node());
}

float LoadingScreen::GroupAlpha() const { return group ? group->Alpha : 0.0f; }

void LoadingScreen::SetDispatcher(bool on) {
    if (auto* ui = engine::UiSystem::Instance()) ui->SetEnabled(on);
}

void LoadingScreen::EnableLoadingScreen(bool enable, bool forceShow) {
    if (forceShow) {
        if (group) group->Alpha = 1;
        if (canvas) canvas->SetActive(true);
    }
    // Raised before isEnabled changes, so a listener that asks IsEnabled still gets the previous
    // state and should use the event's argument.
    LoadingScreenStatusChanged().Invoke(enable);
    isEnabled = enable;
    if (QuestSystem* quests = QuestSystem::Instance()) Extensions::SmoothDisappear(quests->Overlay().Group.Get(), 5);
}

void LoadingScreen::OnFrame() {
    if (!group) return;
    // Alpha moves by 1 per unscaled second, about fifty frames of 0.02 for a full fade, so a time
    // scale of 0 does not stop it.
    float dt = engine::Time::UnscaledDeltaTime();
    if (isEnabled) {
        if (group->Alpha < 1) {
            group->Alpha = std::min(1.0f, group->Alpha + dt);
            SetDispatcher(false);
            if (canvas && !canvas->ActiveSelf()) canvas->SetActive(true);
        }
        return;
    }
    if (group->Alpha > 0) {
        group->Alpha = std::max(0.0f, group->Alpha - dt);
        // Read once, before the layer may be switched off below. A single long frame can take
        // alpha from 1 to 0, and then the UI comes back and the layer goes off in the same pass.
        bool layerOn = canvas && canvas->ActiveSelf();
        // The UI returns before the fade ends: from full alpha, 0.35 is reached after about 0.65
        // seconds.
        if (group->Alpha <= 0.35f && layerOn) SetDispatcher(true);
        if (group->Alpha <= 0 && layerOn) canvas->SetActive(false);
    }
}

}  // namespace game
