#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class RectTransform;
}

namespace game {

/// Shows touch controls only where touch is in use and the key hints everywhere else; flips by
/// itself when the first finger lands.
class TouchSwitch : public engine::SceneScript {
public:
    std::vector<engine::Ref<engine::SceneNode>> TouchNodes;  ///< shown with touch
    std::vector<engine::Ref<engine::SceneNode>> KeyNodes;    ///< shown without
    /// Optional: a widget moved out of the touch controls' way (anchor and pivot to TouchAnchor).
    engine::Ref<engine::RectTransform> MoveRect;
    engine::Vec2 TouchAnchor{1, 1};
    engine::Vec2 TouchPosition{0, 0};

    void OnStart() override;
    void OnFrame() override;

private:
    void Apply(bool touch);
    bool _applied = false;
    bool _touch = false;
    bool _saved = false;
    engine::Vec2 _anchorMin{0}, _anchorMax{0}, _pivot{0}, _position{0};
};

}  // namespace game
