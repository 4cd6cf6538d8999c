#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// Root of a UI tree. Its widgets are the RectTransform nodes below it.
class Canvas final : public Component {
public:
    enum class Mode { ScreenSpaceOverlay, WorldSpace };
    enum class Scaling { ConstantPixelSize, ScaleWithScreenSize };

    Mode RenderMode = Mode::ScreenSpaceOverlay;
    Scaling ScaleMode = Scaling::ScaleWithScreenSize;
    Vec2 ReferenceResolution{1920, 1080};  ///< canvas units the layout is designed for
    float MatchWidthOrHeight = 0.5f;       ///< 0 scales with width, 1 with height, between blends (log scale)
    float ConstantScaleFactor = 1;         ///< pixels per canvas unit with ConstantPixelSize
    int SortOrder = 0;                     ///< higher draws on top and is hit first
    /// World-space mode: maps the canvas node's world position to a screen point in pixels
    /// (nothing when behind the camera, which hides the canvas).
    std::function<std::optional<Vec2>(Vec3)> WorldToScreen;
    /// World-space mode: size of the canvas rectangle, canvas units (the node's RectTransform
    /// SizeDelta wins when there is one).
    Vec2 WorldSize{400, 300};

    /// Pixels per canvas unit for the given screen size (pixels).
    float ScaleFactorFor(Vec2 screenSize) const;
    /// The factor used by the last layout pass.
    float ScaleFactor() const { return _scaleFactor; }

    bool WantsFrameCalls() const override { return false; }

    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    /// Every canvas that exists, in creation order, so the layout need not walk the scene.
    static const std::vector<Canvas*>& All();

    // UiSystem side.
    void SetScaleFactor(float s) { _scaleFactor = s; }

private:
    float _scaleFactor = 1;
};

}  // namespace engine
