/*
 * Shows a Dear ImGui panel of timings and game lines, plus the shapes queued in DebugDraw, on top
 * of the rendered picture. BeginFrame opens an ImGui frame only when setup succeeded and the
 * overlay is visible; EndFrame fills, renders and closes it. Shapes and game output are gathered
 * there, so the game's drawing for the frame has to come before EndFrame.
 */
#include "engine/app/DevOverlay.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "engine/scene/Engine.h"

namespace engine {

// Needs the SDL window and its GL context to be current on this thread. Without them _ready stays
// false and the overlay does nothing, even when toggled on.
DevOverlay::DevOverlay(RenderWindow* window) : _window(window) {
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!sdlWindow || !context) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(sdlWindow, context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    _ready = true;
}

// Both backends go before the ImGui context they are attached to, and the GL context must still be
// current so that GL objects can be deleted.
DevOverlay::~DevOverlay() {
    if (!_ready) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::HandleEvent(const void* e) {
    if (!_ready) return false;
    // ImGui is fed while hidden too, so its record of held keys and buttons is not stale when the
    // overlay opens.
    ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e));
    if (!_visible) return false;
    const SDL_Event& ev = *static_cast<const SDL_Event*>(e);
    ImGuiIO& io = ImGui::GetIO();
    bool mouse = ev.type == SDL_MOUSEMOTION || ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP ||
                 ev.type == SDL_MOUSEWHEEL;
    bool keys = ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP || ev.type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

namespace {
ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// The game's world-space shapes, projected through the main camera onto the picture.
void DrawWorldShapes() {
    Camera* cam = Camera::Main();
    const auto& items = DebugDraw::Items();
    if (!cam || items.empty()) return;
    // The background list lies beneath ImGui windows, so shapes never cover the panel.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    ImVec2 display = ImGui::GetIO().DisplaySize;
    Vec2 screen = Camera::ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    // Converts camera pixels to ImGui units: a 1920-wide screen on a 960-wide display gives sx =
    // 0.5.
    const float sx = display.x / screen.x, sy = display.y / screen.y;
    auto project = [&](const Vec3& w, ImVec2& out) {
        Vec3 p = cam->WorldToScreenPoint(w);
        if (p.z <= cam->NearClip) return false;  // behind the camera: no sensible place on screen
        // Camera y counts up from the bottom and ImGui's down from the top: y = 1000 on a
        // 1080-high screen with sy = 0.5 lands at 40.
        out = ImVec2(p.x * sx, (screen.y - p.y) * sy);
        return true;
    };
    for (const auto& it : items) {
        ImVec2 a, b;
        switch (it.Type) {
            case DebugDraw::Kind::Line:
                // A line with either end behind the near plane is dropped whole, not clipped.
                if (project(it.A, a) && project(it.B, b)) dl->AddLine(a, b, ToImColor(it.Tint), 2.0f);
                break;
            case DebugDraw::Kind::Point:
                if (project(it.A, a)) dl->AddCircleFilled(a, it.Size, ToImColor(it.Tint));
                break;
            case DebugDraw::Kind::Text:
                if (project(it.A, a)) {
                    ImVec2 size = ImGui::CalcTextSize(it.Label.c_str());
                    // Centres the label above its point: a 40x14 text at (100, 50) starts at (80,
                    // 36).
                    ImVec2 at(a.x - size.x * 0.5f, a.y - size.y);
                    dl->AddRectFilled(ImVec2(at.x - 3, at.y - 1), ImVec2(at.x + size.x + 3, at.y + size.y + 1),
                                      IM_COL32(0, 0, 0, 150), 3.0f);
                    dl->AddText(at, ToImColor(it.Tint), it.Label.c_str());
                }
                break;
        }
    }
}
}  // namespace

void DevOverlay::BeginFrame() {
    // Runs ahead of the early return so that hiding the overlay also switches DebugDraw off.
    DebugDraw::SetEnabled(_ready && _visible);
    if (!_ready || !_visible) return;
    // The backends go first because they supply the display size, time and input that
    // ImGui::NewFrame consumes.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    _inFrame = true;
}

void DevOverlay::EndFrame(RenderModule* render) {
    // Tests _inFrame rather than _visible: a Toggle between the two calls must not leave NewFrame
    // without its Render, or the reverse.
    if (!_inFrame) return;
    _inFrame = false;
    Engine* e = Engine::Instance();
    const auto& s = e ? e->LastFrameStats() : Engine::FrameStats{};
    // Smoothed average that moves 5% towards each new frame. It starts at 0, so a steady 10 ms
    // reads 0.5, then 0.975, and takes many shown frames to settle.
    _avgFrameMs = _avgFrameMs * 0.95 + s.TotalMs * 0.05;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::Begin("wreckpark", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::Text("frame %.2f ms (avg %.2f)", s.TotalMs, _avgFrameMs);
    ImGui::Text("scripts %.2f ms  physics %.2f ms  render %.2f ms", s.ScriptsMs, s.PhysicsMs, s.RenderMs);
    if (render)
        ImGui::Text("draw calls %d  triangles %lld", render->Stats().DrawCalls,
                    static_cast<long long>(render->Stats().Triangles));
    if (auto* w = PhysicsWorld::Instance()) ImGui::Text("physics steps %lld", static_cast<long long>(w->StepCount()));
    // Calling an unset std::function throws, hence the test. TextUnformatted keeps a percent sign
    // in a line from being read as a format.
    if (GameLines)
        for (const auto& line : GameLines()) ImGui::TextUnformatted(line.c_str());
    ImGui::End();
    // Has to come before ImGui::Render, which closes the draw lists; clearing afterwards makes
    // each shape last one frame.
    DrawWorldShapes();
    DebugDraw::Clear();
    ImGui::Render();
    ImDrawData* draw = ImGui::GetDrawData();
    // Drawn onto the finished frame rather than the window's back buffer, so a screenshot or
    // photo shows the overlay just as the window does.
    int w = 0, h = 0;
    // The size tests guard the divisions below. The scale maps ImGui units to capture pixels: a
    // 1920-wide capture with a 960-wide display gives 2.
    if (_window && draw->DisplaySize.x > 0 && draw->DisplaySize.y > 0 && _window->BindCaptureForDrawing(w, h)) {
        draw->FramebufferScale = ImVec2(w / draw->DisplaySize.x, h / draw->DisplaySize.y);
        ImGui_ImplOpenGL3_RenderDrawData(draw);
        _window->PresentCapture();
    } else {
        ImGui_ImplOpenGL3_RenderDrawData(draw);
    }
}

}  // namespace engine
