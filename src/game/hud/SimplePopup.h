#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneScript.h"
#include "game/frame/Singleton.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

/// A title-only popup that survives scene changes: `SimplePopup::Instance()->ShowPopup(title, speed,
/// seconds)` (title shown as given; seconds <= 0 keeps it until `HidePopup(speed)`).
class SimplePopup : public Singleton<SimplePopup> {
public:
    engine::Ref<engine::Text> _titleText;

    void ShowPopup(const std::string& title, float appearSpeed, float autoHideSeconds);
    void HidePopup(float hideSpeed);
    engine::CanvasGroup* Group() const { return _group.Get(); }

    void OnStart() override;

private:
    engine::Ref<engine::CanvasGroup> _group;
    engine::RoutineHandle _hideTimer;
};

/// A yes/no dialog spawned from a template with the children "Title", "Agree Button" and
/// "Disagree Button": `QuestionPopup::Instance()->ShowPopup(titleKey, onAgree, onDisagree)`; a click
/// runs the caller's action, then closes the dialog.
class QuestionPopup : public Singleton<QuestionPopup> {
public:
    engine::Ref<engine::SceneNode> _popupTemplate;

    void ShowPopup(const std::string& titleKey, std::function<void()> onAgree, std::function<void()> onDisagree);
    /// The spawned dialog, or null before set-up.
    engine::SceneNode* Dialog() const { return _popupInstance.Get(); }
    engine::Button* AgreeButton() const { return _agreeButton.Get(); }
    engine::Button* DisagreeButton() const { return _disagreeButton.Get(); }
    engine::Text* TitleText() const { return _titleText.Get(); }

    void OnStart() override;

private:
    bool SetUp();
    engine::Ref<engine::SceneNode> _popupInstance;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Button> _agreeButton;
    engine::Ref<engine::Button> _disagreeButton;
};

}  // namespace game
