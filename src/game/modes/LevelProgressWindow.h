#pragma once
#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace engine {
class Button;
class CanvasGroup;
class Canvas;
class Image;
class SceneNode;
class Text;
}  // namespace engine

namespace game {

/// A reward window: its texts, buttons and reward panels are scene data; only the set-up is code.
class LevelProgressWindow : public Singleton<LevelProgressWindow> {
public:
    struct RewardInfo {
        engine::Ref<engine::SceneNode> Panel;
        engine::Ref<engine::Text> RewardNameText;
        engine::Ref<engine::Image> RewardIcon;
        bool IsOccupied = false;
    };

    engine::Ref<engine::Text> DollarsText, RPText, TitleText, LevelText, ExpToNextLevelText;
    RewardInfo RewardFirst, RewardSecond;
    engine::Ref<engine::Image> LevelProgressBar;
    engine::Ref<engine::Button> X2RewardButton, ConfirmButton, BackButton, BackgroundBackButton;

    engine::CanvasGroup* Group() const { return _group.Get(); }
    /// The canvas that takes its touches.
    engine::Canvas* GraphicRaycast() const { return _graphicRaycast.Get(); }

    void OnStart() override;

private:
    engine::Ref<engine::CanvasGroup> _group;
    engine::Ref<engine::Canvas> _graphicRaycast;
};

}  // namespace game
