/*
 * Finds the cameras in use and converts between world space and screen pixels. Cameras register
 * themselves in a shared list that the static lookups walk. The conversions build on PixelRect,
 * which scales the viewport by one screen size shared by all cameras, and on the view and
 * projection matrices, so a change to any of these moves both drawing maths and picking.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ComponentList.h"
#include "engine/scene/SceneNode.h"

namespace engine {
namespace {
Vec2 g_screen{1280, 720};

bool Usable(const Camera* c) { return c->IsActiveAndEnabled() && c->Node()->IsLive(); }
}  // namespace

Camera::Camera() { ComponentList<Camera>::Add(this); }
// The list holds raw pointers, so a camera left in it would be reached after its destruction.
Camera::~Camera() { ComponentList<Camera>::Remove(this); }

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : ComponentList<Camera>::Items()) {
        if (!Usable(c)) continue;
        if (c->Node()->Tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::AllCameras(bool includeInactive) {
    std::vector<Camera*> out;
    for (Camera* c : ComponentList<Camera>::Items()) {
        // The node is checked before Usable, which dereferences it.
        if (!c->IsAlive() || !c->Node() || !c->Node()->IsLive()) continue;
        if (includeInactive || Usable(c)) out.push_back(c);
    }
    return out;
}

Vec2 Camera::ScreenSize() { return g_screen; }
// At least one pixel each way, so later divisions by the size stay finite.
void Camera::SetScreenSize(const Vec2& pixels) { g_screen = glm::max(pixels, Vec2(1)); }

Vec4 Camera::PixelRect() const {
    // On a 1280x720 screen, (0.5, 0, 0.5, 1) gives (640, 0, 640, 720), an aspect of about 0.89.
    Vec4 v = glm::clamp(Viewport, Vec4(0), Vec4(1));
    return {v.x * g_screen.x, v.y * g_screen.y, std::max(v.z * g_screen.x, 1.0f), std::max(v.w * g_screen.y, 1.0f)};
}

float Camera::Aspect() const {
    Vec4 r = PixelRect();
    return r.z / r.w;
}

Mat4 Camera::ViewMatrix() const {
    SceneNode* n = Node();
    if (!n) return Mat4(1);
    Vec3 p = n->Position();
    Quat q = n->Rotation();
    // Scale is left out on purpose: a scaled camera parent must not skew the view.
    return glm::lookAtLH(p, p + q * math::Forward, q * math::Up);
}

Mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(FarClip); }

Mat4 Camera::ProjectionMatrix(float farClip) const {
    float fov = math::Clamp(FieldOfView, 1.0f, 179.0f) * Deg2Rad;
    float n = std::max(NearClip, 1e-4f);
    // Keeps far beyond near: near 0.3 with far 0.1 uses 0.3003.
    float f = std::max(farClip, n * 1.001f);
    return glm::perspectiveLH_NO(fov, Aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = ProjectionMatrix() * view;
    // Points behind the camera keep a sensible side by dividing by |w|.
    float w = std::fabs(clip.w) > 1e-6f ? std::fabs(clip.w) : 1e-6f;
    // With clip.x 2 and w -4, x becomes 0.75, still right of centre; dividing by w itself would
    // give 0.25.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    Vec4 r = PixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

ScreenRay Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec4 r = PixelRect();
    Vec2 ndc{(screen.x - r.x) / r.z * 2.0f - 1.0f, (screen.y - r.y) / r.w * 2.0f - 1.0f};
    Mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    // In GL clip space, depth -1 is the near plane and 1 the far plane.
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    ScreenRay ray;
    ray.Origin = pa;  // on the near plane, so picking never hits things behind the lens
    ray.Direction = math::Normalized(pb - pa);
    return ray;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    ScreenRay ray = ScreenPointToRay(Vec2(screen));
    SceneNode* n = Node();
    Vec3 fwd = n ? n->Forward() : math::Forward;
    Vec3 eye = n ? n->Position() : Vec3(0);
    float cosA = glm::dot(ray.Direction, fwd);
    if (std::fabs(cosA) < 1e-6f) return eye;
    // screen.z is measured along the forward axis, the ray at a slant: at 60 degrees off axis, z
    // 10 means 20 along the ray.
    return eye + ray.Direction * (screen.z / cosA);
}

}  // namespace engine
