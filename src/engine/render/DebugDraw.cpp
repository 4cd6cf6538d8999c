#include "engine/render/DebugDraw.h"

namespace engine {

namespace {
// Bounded so a script that draws every frame with the overlay drawing nothing cannot grow it forever.
constexpr size_t MaxItems = 20000;
std::vector<DebugDraw::Item>& List() {
    static auto* items = new std::vector<DebugDraw::Item>();
    return *items;
}
void Add(DebugDraw::Item item) {
    if (!DebugDraw::Enabled() || List().size() >= MaxItems) return;
    List().push_back(std::move(item));
}
}  // namespace

void DebugDraw::SetEnabled(bool on) {
    s_enabled = on;
    if (!on) List().clear();
}
void DebugDraw::Line(const Vec3& a, const Vec3& b, const Color& c) { Add({Kind::Line, a, b, 0, c, {}}); }
void DebugDraw::Point(const Vec3& p, float radiusPx, const Color& c) { Add({Kind::Point, p, p, radiusPx, c, {}}); }
void DebugDraw::Text(const Vec3& p, std::string text, const Color& c) { Add({Kind::Text, p, p, 0, c, std::move(text)}); }
const std::vector<DebugDraw::Item>& DebugDraw::Items() { return List(); }
void DebugDraw::Clear() { List().clear(); }

}  // namespace engine
