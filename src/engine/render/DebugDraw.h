#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// World-space lines, points and labels for the developer overlay. Game code adds shapes each frame
/// while Enabled() (the overlay is open); the overlay draws them over the picture through the main
/// camera and clears the list. Nothing is kept while the overlay is closed.
class DebugDraw {
public:
    enum class Kind { Line, Point, Text };
    struct Item {
        Kind Type = Kind::Line;
        Vec3 A{0}, B{0};
        float Size = 0;  ///< point radius in pixels
        Color Tint{1, 1, 1, 1};
        std::string Label;
    };

    static bool Enabled() { return s_enabled; }
    static void SetEnabled(bool on);
    static void Line(const Vec3& a, const Vec3& b, const Color& c);
    static void Point(const Vec3& p, float radiusPx, const Color& c);
    static void Text(const Vec3& p, std::string text, const Color& c);
    static const std::vector<Item>& Items();
    static void Clear();

private:
    static inline bool s_enabled = false;
};

}  // namespace engine
