/*
 * Shows a question with two buttons and keeps one dialog alive across scene loads. OnCreated
 * settles which copy is the instance, OnStart has it kept, and ShowScreen then sets the text, the
 * fade and both button actions in one call.
 */
#include "game/frame/AskScreen.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"
#include "game/frame/LoadScene.h"
#include "platform/Localizer.h"

namespace game {

void AskScreen::OnCreated() {
    // As the loading screen: a second boot scene finds the kept dialog.
    if (s_instance && s_instance.Get() != this && KeepAcrossScenes::IsKept(s_instance->Node())) {
        // Makes OnStart return early, so a copy on its way out is not kept across scenes.
        _duplicate = true;
        engine::SceneNode::Destroy(Node());
        return;
    }
    s_instance.Reset(this);
    if (!group) group.Reset(Node()->GetComponent<engine::CanvasGroup>());
}

void AskScreen::OnStart() {
    if (_duplicate) return;
    if (auto* e = engine::Engine::Instance()) e->KeepAcrossScenes(Node());
}

void AskScreen::ShowScreen(const std::string& questionKey, bool show, std::function<void()> onAgree,
                           std::function<void()> onDisagree) {
    if (titleText) {
        auto* loc = platform::Localizer::Instance();
        titleText->Content = loc ? loc->Localize(questionKey) : questionKey;
    }
    if (show) Extensions::SmoothAppear(group.Get(), 2);
    else Extensions::SmoothDisappear(group.Get(), 2);
    if (agreeButton) {
        // Old listeners go first, or an earlier question's action would run along with this one.
        agreeButton->OnClick.RemoveAllListeners();
        if (onAgree) agreeButton->OnClick.AddListener(std::move(onAgree));
    }
    if (disagreeButton) {
        disagreeButton->OnClick.RemoveAllListeners();
        if (onDisagree) disagreeButton->OnClick.AddListener(std::move(onDisagree));
    }
}

}  // namespace game
