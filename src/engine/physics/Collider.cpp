/*
 * Turns collider settings into Bullet shapes and ties each collider to the physics world while it
 * is enabled. BuildShape bakes the scale into a fresh ShapeData, and the hull and mesh forms
 * return null when there is no usable geometry. ShapeKey hashes the settings a shape depends on,
 * apart from the scale. Point and triangle data enter the key through a revision counter, which
 * the setters bump, rather than by content.
 */
#include "engine/physics/Collider.h"

#include <cstring>

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneNode.h"

namespace engine {

namespace {
// Null when there is no physics world, so callers check the result before using it.
PhysicsWorld::Impl* World() {
    auto* w = PhysicsWorld::Instance();
    return w ? &w->Internal() : nullptr;
}

// In metres. Bullet adds a hull's margin outside its points, so this is how far the surface grows.
constexpr float HullMargin = 0.005f;

// Reduces a cloud to at most maxPoints hull points: Bullet's hull first, then (if still too many)
// the extreme points along evenly spread directions.
std::vector<btVector3> ReducedHull(const std::vector<btVector3>& pts, size_t maxPoints) {
    // Going past this line also means pts is not empty, which &pts[0] below relies on.
    if (pts.size() <= maxPoints) return pts;
    btConvexHullShape tmp(&pts[0].x(), static_cast<int>(pts.size()), sizeof(btVector3));
    btShapeHull hull(&tmp);
    hull.buildHull(0);
    std::vector<btVector3> out(hull.getVertexPointer(), hull.getVertexPointer() + hull.numVertices());
    if (out.size() <= maxPoints) return out;
    std::vector<btVector3> picked;
    const float golden = 2.39996323f;
    for (size_t i = 0; i < maxPoints; ++i) {
        // Heights step evenly from near one pole to the other while the angle turns by the golden
        // angle. With maxPoints 4, y is 0.75, 0.25, -0.25 and -0.75.
        float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(maxPoints);
        float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        float a = golden * static_cast<float>(i);
        btVector3 d(std::cos(a) * r, y, std::sin(a) * r);
        size_t best = 0;
        float bestDot = -MaxFloat;
        for (size_t k = 0; k < out.size(); ++k) {
            float v = out[k].dot(d);
            if (v > bestDot) bestDot = v, best = k;
        }
        // One corner can be the extreme in several directions. It is kept once, so fewer than
        // maxPoints points may come back.
        bool dup = false;
        for (auto& p : picked) dup = dup || p == out[best];
        if (!dup) picked.push_back(out[best]);
    }
    return picked;
}

// Scales the points before reducing them, because a non-uniform scale changes which ones are
// extreme. Returns null for an empty cloud.
std::unique_ptr<ShapeData> HullShape(const std::vector<Vec3>& points, const Vec3& scale, size_t maxPoints) {
    if (points.empty()) return nullptr;
    std::vector<btVector3> pts;
    pts.reserve(points.size());
    for (const Vec3& p : points) pts.push_back(ToBt(p * scale));
    pts = ReducedHull(pts, maxPoints);
    auto d = std::make_unique<ShapeData>();
    auto hull = std::make_unique<btConvexHullShape>(&pts[0].x(), static_cast<int>(pts.size()), sizeof(btVector3));
    hull->setMargin(HullMargin);
    // Still useful after the reduction: a cloud within maxPoints comes through ReducedHull
    // untouched and may hold interior points.
    hull->optimizeConvexHull();
    d->Shape = std::move(hull);
    return d;
}

// Half the volume of the unscaled bounding box: points spanning 2 x 1 x 1 give 1, and a flat cloud
// gives 0.
float HullVolume(const std::vector<Vec3>& pts) {
    if (pts.empty()) return 0;
    Vec3 mn = pts[0], mx = pts[0];
    for (auto& p : pts) mn = glm::min(mn, p), mx = glm::max(mx, p);
    Vec3 s = mx - mn;
    return s.x * s.y * s.z * 0.5f;  // rough: only weights the centre of mass
}
}  // namespace

// --- Collider ---

Collider::Collider() = default;
// Handles a collider that still has state when it is deleted. The derived part is already
// destroyed here, so virtual calls during removal no longer reach the subclass.
Collider::~Collider() {
    if (_state)
        if (auto* w = World()) w->RemoveCollider(this);
}
void Collider::OnEnabled() {
    if (auto* w = World()) w->AddCollider(this);
}
void Collider::OnDisabled() {
    if (auto* w = World()) w->RemoveCollider(this);
}
void Collider::OnDestroyed() { OnDisabled(); }

RigidBody* Collider::AttachedBody() const { return _state && _state->Body ? _state->Body->Owner : nullptr; }

Bounds Collider::WorldBounds() const {
    if (!_state || !_state->Shape) return {};
    btTransform t;
    // The pose comes either from the collider's own collision object or from its child slot in a
    // body's compound. A child transform is relative to the body, hence the product. With neither,
    // the bounds are empty.
    if (_state->Object) {
        t = _state->Object->getWorldTransform();
    } else if (_state->Body && _state->ChildIndex >= 0) {
        t = _state->Body->Rb->getWorldTransform() *
            _state->Body->Compound->getChildTransform(_state->ChildIndex);
    } else {
        return {};
    }
    btVector3 mn, mx;
    _state->Shape->Shape->getAabb(t, mn, mx);
    return Bounds::FromMinMax(ToVec(mn), ToVec(mx));
}

// One FNV-style step over the float's bit pattern, so 0.0 and -0.0 give different keys. Chained
// calls depend on their order, which keeps swapped box sides apart.
uint64_t Collider::Mix(uint64_t h, float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return (h ^ b) * 1099511628211ull;
}
uint64_t Collider::Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

// --- Box ---

std::unique_ptr<ShapeData> BoxCollider::BuildShape(const Vec3& scale) const {
    // Negative sizes and mirrored scales count by magnitude, and the minimum keeps a flat box from
    // having zero thickness. Size (2, 0, 1) at scale 1 gives half extents (1, 0.001, 0.5).
    Vec3 half = glm::max(glm::abs(Size * scale) * 0.5f, Vec3(1e-3f));
    auto d = std::make_unique<ShapeData>();
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // The margin lives inside the box; keep it below a third of the thinnest side.
    box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.3f));
    d->Shape = std::move(box);
    return d;
}
uint64_t BoxCollider::ShapeKey() const { return Mix(Mix(Mix(1469598103934665603ull, Size.x), Size.y), Size.z); }

// --- Sphere ---

std::unique_ptr<ShapeData> SphereCollider::BuildShape(const Vec3& scale) const {
    // A sphere cannot stretch, so the largest axis decides: scale (1, 3, 2) with radius 0.5 gives
    // 1.5.
    float s = std::max({scale.x, scale.y, scale.z});
    auto d = std::make_unique<ShapeData>();
    d->Shape = std::make_unique<btSphereShape>(std::max(std::fabs(Radius) * s, 1e-3f));
    return d;
}
uint64_t SphereCollider::ShapeKey() const { return Mix(1469598103934665603ull, Radius); }

// --- Capsule ---

std::unique_ptr<ShapeData> CapsuleCollider::BuildShape(const Vec3& scale) const {
    // The enum value doubles as the vector component and picks the Bullet class below, so
    // CapsuleDirection has to keep X at 0 and Z at 2.
    int axis = static_cast<int>(Direction);
    float along = scale[axis];
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    float r = std::max(std::fabs(Radius) * across, 1e-3f);
    float h = std::max(std::fabs(Height) * along, 2 * r);
    // Bullet's capsule height excludes the caps. Radius 0.5 and height 2 leave a cylinder of 1; a
    // height under two radii was raised above, leaving 0 and so a sphere.
    float cyl = h - 2 * r;
    auto d = std::make_unique<ShapeData>();
    if (axis == 0) d->Shape = std::make_unique<btCapsuleShapeX>(r, cyl);
    else if (axis == 2) d->Shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
    else d->Shape = std::make_unique<btCapsuleShape>(r, cyl);
    return d;
}
uint64_t CapsuleCollider::ShapeKey() const {
    return Mix(Mix(Mix(1469598103934665603ull, Radius), Height), static_cast<uint64_t>(Direction));
}
float CapsuleCollider::Volume() const {
    // Cylinder plus two half-sphere caps, 4.18879 being 4/3 pi. The default radius and height give
    // about 0.785 + 0.524 = 1.309, before any scale.
    float cyl = std::max(Height - 2 * Radius, 0.0f);
    return Pi * Radius * Radius * cyl + 4.18879f * Radius * Radius * Radius;
}

// --- Convex hull ---

void ConvexHullCollider::SetPoints(std::vector<Vec3> points) {
    _points = std::move(points);
    ++_revision;
}
std::unique_ptr<ShapeData> ConvexHullCollider::BuildShape(const Vec3& scale) const {
    return HullShape(_points, scale, MaxPoints);
}
uint64_t ConvexHullCollider::ShapeKey() const { return Mix(1469598103934665603ull, _revision); }
float ConvexHullCollider::Volume() const { return HullVolume(_points); }

// --- Triangle mesh ---

void MeshCollider::SetMesh(MeshPtr mesh) {
    _mesh = std::move(mesh);
    _vertices.clear();
    _indices.clear();
    if (_mesh) {
        // These are copies taken now, so editing the mesh later does not alter them. AllIndices
        // joins the sub-meshes into one list.
        _vertices = _mesh->Vertices;
        _indices = _mesh->AllIndices();
    }
    ++_revision;
}

void MeshCollider::SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    _mesh.reset();
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    ++_revision;
}

std::unique_ptr<ShapeData> MeshCollider::BuildShape(const Vec3& scale) const {
    if (_vertices.empty() || _indices.size() < 3) return nullptr;
    if (BuildAsHull) return HullShape(_vertices, scale, ConvexHullCollider::MaxPoints);
    auto d = std::make_unique<ShapeData>();
    // 32-bit indices and three-component vertices.
    d->Triangles = std::make_unique<btTriangleMesh>(true, false);
    size_t nv = _vertices.size();
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        uint32_t a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        if (a >= nv || b >= nv || c >= nv) continue;  // bad index: skip the triangle, not the mesh
        d->Triangles->addTriangle(ToBt(_vertices[a] * scale), ToBt(_vertices[b] * scale), ToBt(_vertices[c] * scale));
    }
    // Every triangle may have been skipped for bad indices, leaving nothing to build a tree over.
    if (d->Triangles->getNumTriangles() == 0) return nullptr;
    // The shape only points at the triangle data, so ShapeData owns both and the triangles must
    // outlive the shape.
    d->Shape = std::make_unique<btBvhTriangleMeshShape>(d->Triangles.get(), true);
    return d;
}
// BuildAsHull is mixed in because switching it changes the shape without bumping the revision.
uint64_t MeshCollider::ShapeKey() const { return Mix(Mix(1469598103934665603ull, _revision), uint64_t{BuildAsHull ? 1u : 0u}); }
float MeshCollider::Volume() const { return HullVolume(_vertices); }

}  // namespace engine
