#include "game/modes/RaceBeginScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/data/Instantiate.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/economy/MissionUIRef.h"
#include "game/economy/QuestSystem.h"
#include "game/cameras/PreviewCamera.h"
#include "game/frame/Extensions.h"
#include "game/hud/MobileUI.h"

namespace game {

namespace {
void DestroyChildren(engine::SceneNode* node) {
    if (!node) return;
    for (engine::SceneNode* child : node->Children()) engine::SceneNode::Destroy(child);
}

}  // namespace

void RaceBeginScreen::OnStart() {
    _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    if (!IntroCamera)
        if (auto* e = engine::Engine::Instance()) IntroCamera.Reset(e->FindObjectOfType<PreviewCamera>(true));
    // The flight waits for Continue. The driving camera stays on behind the briefing: the intro
    // camera has nothing to show until it flies, and switching both off leaves the screen black.
    if (IntroCamera && !IntroCamera->HandedOver()) IntroCamera->Node()->SetActive(false);
    HideTouchControls();
    FillRows();
}

void RaceBeginScreen::OnFrame() {
    // The touch controls may come up after the briefing (with the player's car): keep them hidden.
    if (!_isRaceStarted) HideTouchControls();
}

void RaceBeginScreen::HideTouchControls() {
    MobileUI* controls = MobileUI::Instance();
    if (!controls || !controls->Node()->ActiveSelf()) return;
    _hiddenControls.Reset(controls->Node());
    _hiddenControls->SetActive(false);
}

void RaceBeginScreen::FillRows() {
    QuestSystem* qs = QuestSystem::Instance();
    QuestPack* pack = qs ? qs->CurrentPack() : nullptr;
    const MissionsOverlay* overlay = qs ? &qs->Overlay() : nullptr;
    if (overlay) DestroyChildren(overlay->ContentNode.Get());
    DestroyChildren(MissionsLayout.Get());
    _rows.clear();
    _clicks.clear();
    if (!pack) return;
    for (size_t i = 0; i < pack->Quests.size(); ++i) {
        const Quest& quest = pack->Quests[i];
        if (overlay && overlay->ContentNode && overlay->MissionRefTemplate) {
            engine::SceneNode* row = engine::Instantiate(*overlay->MissionRefTemplate, overlay->ContentNode.Get());
            if (auto* ref = row->GetComponentInChildren<MissionUIRef>(true)) ref->Bind(i);
        }
        const auto& tmpl =
            quest.Reward.Currency == Economics::Currency::Dollars ? MissionDollarTemplate : MissionRPTemplate;
        if (!tmpl || !MissionsLayout) continue;
        engine::SceneNode* row = engine::Instantiate(*tmpl, MissionsLayout.Get());
        row->SetLocalPosition(engine::Vec3(0));
        row->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        auto* ref = row->GetComponentInChildren<MissionUIRef>(true);
        if (!ref) continue;
        // Ahead of the row's own collect, so the sound plays only when a reward is really paid.
        if (ref->CollectButton) {
            _clicks.emplace_back(ref->CollectButton->OnClick.AddListener([i, this] {
                QuestSystem* q = QuestSystem::Instance();
                QuestPack* p = q ? q->CurrentPack() : nullptr;
                if (p && i < p->Quests.size() && p->Quests[i].CanCollect()) PlayCollectSound();
            }));
        }
        ref->Bind(i);
        _rows.emplace_back(ref);
    }
}

void RaceBeginScreen::PlayCollectSound() {
    if (!CollectRPSound) return;
    auto* node = engine::SceneNode::Create("Audio Collect RP Sound on Race Begin");
    auto* source = node->AddComponent<engine::AudioSource>();
    source->PlayOnAwake = false;
    // The music settings' sound volume (effects) scales this once it exists.
    source->PlayOneShot(CollectRPSound, 1.0f);
    Extensions::Timer(this, [ref = engine::Ref<engine::SceneNode>(node)] {
        if (ref) engine::SceneNode::Destroy(ref.Get());
    }, CollectRPSound->Length() + 0.1f);
}

void RaceBeginScreen::Continue() {
    if (_isRaceStarted) return;
    Extensions::SmoothDisappear(_group.Get(), 2);
    for (auto& canvas : GameCanvases) Extensions::SmoothDisappear(canvas.Get(), 2);
    _isRaceStarted = true;
    // The intro flies now and hands on to the driving camera; the touch controls come back with
    // the driving camera, or at once without an intro.
    if (IntroCamera && !IntroCamera->HandedOver()) {
        IntroCamera->ShowAtHandOver(_hiddenControls.Get());
        IntroCamera->Node()->SetActive(true);
    } else if (_hiddenControls) {
        _hiddenControls->SetActive(true);
    }
    _hiddenControls.Reset(nullptr);
}

}  // namespace game
