#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class CanvasGroup;
class Text;
class Button;
}

namespace game {

/// Yes/no confirmation dialog; survives scene changes.
class AskScreen : public engine::SceneScript {
public:
    static AskScreen* Instance() { return s_instance.Get(); }

    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Button> agreeButton;
    engine::Ref<engine::Button> disagreeButton;

    /// Shows or hides the question; the buttons get exactly these actions (either may be empty).
    void ShowScreen(const std::string& questionKey, bool show, std::function<void()> onAgree,
                    std::function<void()> onDisagree);

    void OnCreated() override;
    void OnStart() override;

private:
    bool _duplicate = false;  // a second copy from the boot scene, going
    static inline engine::Ref<AskScreen> s_instance;
};

}  // namespace game
