#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {
class RenderWindow;
class RenderModule;

/// F1 developer overlay: frame, physics, script and render times, draw calls, bodies, and the game's lines.
class DevOverlay {
public:
    explicit DevOverlay(RenderWindow* window);
    ~DevOverlay();
    void Toggle() { _visible = !_visible; }
    bool Visible() const { return _visible; }
    /// True when the overlay took the event (it has the mouse or keyboard).
    bool HandleEvent(const void* sdlEvent);
    void BeginFrame();
    void EndFrame(RenderModule* render);
    /// Extra lines from the game (player car speed, rpm, gear, slips).
    static inline std::function<std::vector<std::string>()> GameLines;

private:
    RenderWindow* _window = nullptr;
    bool _ready = false;
    bool _visible = false;
    bool _inFrame = false;
    double _avgFrameMs = 0;
};

}  // namespace engine
