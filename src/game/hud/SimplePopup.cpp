/*
 * Holds two popups: a text line that hides itself through a timer, and a two-button question. The
 * question dialog is built once by copying a template, then kept switched off and reused, with its
 * title and button actions replaced for each question. Building happens in OnStart, or in
 * ShowPopup if that is called first.
 */
#include "game/hud/SimplePopup.h"

#include "engine/core/Log.h"
#include "engine/data/Instantiate.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "platform/Localizer.h"

namespace game {

void SimplePopup::OnStart() {
    if (auto* e = engine::Engine::Instance()) e->KeepAcrossScenes(Node()->Root());
    _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
}

void SimplePopup::ShowPopup(const std::string& title, float appearSpeed, float autoHideSeconds) {
    // A call may come before OnStart has looked the group up.
    if (!_group) _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    Extensions::SmoothAppear(_group.Get(), appearSpeed);
    if (_titleText) _titleText->Content = title;
    // A later show replaces an earlier show's pending hide.
    StopRoutine(_hideTimer);
    if (autoHideSeconds > 0) _hideTimer = Extensions::Timer(this, [this] { HidePopup(2); }, autoHideSeconds);
}

void SimplePopup::HidePopup(float hideSpeed) { Extensions::SmoothDisappear(_group.Get(), hideSpeed); }

void QuestionPopup::OnStart() { SetUp(); }

bool QuestionPopup::SetUp() {
    if (_popupInstance) return true;
    if (!_popupTemplate) {
        engine::Log::Error("QuestionPopup: no popup template");
        return false;
    }
    engine::SceneNode* copy = engine::Instantiate(*_popupTemplate, _popupTemplate->Parent());
    if (!copy) return false;
    // Switched off at once, so the copy is not on screen until a question is asked.
    copy->SetActive(false);
    _popupInstance.Reset(copy);
    engine::SceneNode* title = copy->FindPath("Title");
    engine::Text* text = title ? title->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        engine::Log::Error("Title Text not found");
        return false;
    }
    _titleText.Reset(text);
    engine::SceneNode* agree = copy->FindPath("Agree Button");
    engine::Button* agreeButton = agree ? agree->GetComponent<engine::Button>() : nullptr;
    if (!agreeButton) {
        engine::Log::Error("Agree Button not found");
        return false;
    }
    _agreeButton.Reset(agreeButton);
    engine::SceneNode* disagree = copy->FindPath("Disagree Button");
    engine::Button* disagreeButton = disagree ? disagree->GetComponent<engine::Button>() : nullptr;
    if (!disagreeButton) {
        engine::Log::Error("Disagree Button not found");
        return false;
    }
    _disagreeButton.Reset(disagreeButton);
    return true;
}

void QuestionPopup::ShowPopup(const std::string& titleKey, std::function<void()> onAgree,
                              std::function<void()> onDisagree) {
    if (!_popupInstance && !SetUp()) return;
    // The dialog can exist with parts missing, since SetUp stores the copy before looking them up;
    // in that case nothing is shown.
    if (!_titleText || !_agreeButton || !_disagreeButton) return;
    _popupInstance->SetActive(true);
    // The buttons are reused, so without this an earlier question's actions would run again along
    // with the new ones.
    _agreeButton->OnClick.RemoveAllListeners();
    _disagreeButton->OnClick.RemoveAllListeners();
    auto* loc = platform::Localizer::Instance();
    // Without a Localizer the key itself is shown.
    _titleText->Content = loc ? loc->Localize(titleKey) : titleKey;
    if (onAgree) _agreeButton->OnClick.AddListener(std::move(onAgree));
    if (onDisagree) _disagreeButton->OnClick.AddListener(std::move(onDisagree));
    engine::Ref<engine::SceneNode> dialog = _popupInstance;
    auto close = [dialog] {
        if (dialog) dialog->SetActive(false);
    };
    // Added after the caller's actions, and even when none was given, so either button closes the
    // dialog.
    _agreeButton->OnClick.AddListener(close);
    _disagreeButton->OnClick.AddListener(close);
}

}  // namespace game
