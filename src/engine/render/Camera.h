#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// A ray from a camera through a screen point (world space, unit direction).
struct ScreenRay {
    Vec3 Origin{0};
    Vec3 Direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

/// What a camera draws behind the scene.
enum class CameraClear { Sky, SolidColor, DepthOnly };

/// A perspective view along its node's +Z. Screen points are pixels with the origin at the
/// bottom-left of the screen (the window's drawable area).
class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    bool WantsFrameCalls() const override { return false; }

    float FieldOfView = 60.0f;  ///< vertical, degrees, 1..179
    float NearClip = 0.3f;      ///< m, > 0
    float FarClip = 1000.0f;    ///< m, > NearClip
    CameraClear Clear = CameraClear::Sky;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  ///< sRGB, for SolidColor
    /// Normalised viewport: x, y (bottom-left), width, height, each 0..1.
    Vec4 Viewport{0, 0, 1, 1};
    /// Cameras draw in ascending depth; later ones draw over earlier ones.
    float Depth = 0.0f;
    /// Layers (bit per node layer) this camera draws.
    uint32_t CullingMask = 0xFFFFFFFFu;

    /// The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* Main();
    /// Cameras in live scenes (enabled and active unless includeInactive), in creation order.
    static std::vector<Camera*> AllCameras(bool includeInactive = false);

    /// Full screen size in pixels used for screen-point maths (the render module keeps it current).
    static Vec2 ScreenSize();
    static void SetScreenSize(const Vec2& pixels);

    /// This camera's viewport in pixels: x, y (bottom-left), width, height.
    Vec4 PixelRect() const;
    float Aspect() const;
    Mat4 ViewMatrix() const;
    /// GL clip space (depth -1..1), left-handed view space (+Z forward).
    Mat4 ProjectionMatrix() const;
    Mat4 ProjectionMatrix(float farClip) const;

    /// x, y in screen pixels (origin bottom-left), z = distance in front of the camera in metres
    /// (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// x, y in 0..1 across this camera's viewport, z as above.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    /// The ray from the camera's position through a screen pixel (origin bottom-left).
    ScreenRay ScreenPointToRay(const Vec2& screen) const;
    /// The world point at a screen pixel and a distance z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
};

}  // namespace engine
