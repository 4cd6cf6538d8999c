#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Canvas*>& Registry() {
    // Never destroyed: canvases held by cached template assets leave it at exit.
    static auto* all = new std::vector<Canvas*>();
    return *all;
}
}  // namespace

Canvas::Canvas() { Registry().push_back(this); }
Canvas::~Canvas() { std::erase(Registry(), this); }
const std::vector<Canvas*>& Canvas::All() { return Registry(); }

float Canvas::ScaleFactorFor(Vec2 screenSize) const {
    if (ScaleMode == Scaling::ConstantPixelSize) return ConstantScaleFactor > 0 ? ConstantScaleFactor : 1.0f;
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 1.0f;
    // Blending in log space keeps a 2x wider and 2x shorter screen at the same scale for 0.5.
    float logW = std::log2(screenSize.x / ReferenceResolution.x);
    float logH = std::log2(screenSize.y / ReferenceResolution.y);
    float t = math::Clamp01(MatchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * t);
}

}  // namespace engine
