#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/RenderStatus.h"

namespace engine {

/// How to open the game window.
struct WindowOptions {
    std::string Title = "wreckpark";
    int Width = 1280;   ///< pixels
    int Height = 720;   ///< pixels
    bool Fullscreen = false;  ///< desktop fullscreen
    bool Vsync = true;
    int Msaa = 4;       ///< samples of the scene target: 0, 2, 4 or 8
    bool Resizable = true;
    /// No visible window: SDL's offscreen driver, else EGL surfaceless on Mesa. For screenshots
    /// and window tests without a display server.
    bool Offscreen = false;
};

/// The SDL window with its OpenGL 3.3 core context (or a surfaceless EGL context offscreen).
class RenderWindow {
public:
    /// Opens the window; on failure returns null and says why in status.
    static std::unique_ptr<RenderWindow> Create(const WindowOptions& options, RenderStatus* status = nullptr);
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    /// Hands every pending SDL_Event (as const SDL_Event*) to the callback. Returns false once
    /// the user asked to close the window.
    bool PollEvents(const std::function<void(const void* sdlEvent)>& callback);
    bool CloseRequested() const { return _closeRequested; }
    /// Shows the frame (no-op without a surface).
    void SwapBuffers();
    void MakeCurrent();
    /// Waits until the GPU has finished every command so far (timing, capture).
    void Finish();

    /// Window size in screen coordinates.
    glm::ivec2 Size() const;
    /// Size of the GL drawable in pixels (differs from Size on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    /// Resizes the window (or the offscreen target).
    void SetSize(int width, int height);
    void SetTitle(const std::string& title);

    bool IsFullscreen() const { return _fullscreen; }
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!_fullscreen); }
    bool Vsync() const { return _vsync; }
    /// Returns false when the driver refuses the swap interval.
    bool SetVsync(bool on);
    /// Samples requested for the scene target.
    int Msaa() const { return _options.Msaa; }
    bool IsOffscreen() const { return _options.Offscreen; }
    /// "window", "sdl-offscreen" or "egl-surfaceless".
    const std::string& Backend() const { return _backend; }
    /// GL_RENDERER of the context, e.g. to report the software rasteriser.
    const std::string& GpuName() const { return _gpuName; }

    /// The last presented frame as RGBA8, top row first.
    RenderStatus ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Writes the last presented frame as a PNG.
    RenderStatus Screenshot(const std::string& path);

    // Render module side.
    /// Id of this window's GL context (textures remember which context owns their GL names).
    uint32_t ContextId() const { return _contextId; }
    /// The framebuffer holding the finished frame (0 = the window's back buffer).
    void SetCaptureFramebuffer(uint32_t fbo, int width, int height);
    /// Forgets the capture framebuffer (its owner is going away).
    void ClearCaptureFramebuffer() { _hasCapture = false; }
    /// Framebuffer the finished frame is copied to for display (none when surfaceless).
    bool HasDefaultFramebuffer() const { return _window != nullptr; }
    /// Binds the finished frame for drawing on top of it (the developer overlay), so a picture
    /// holds what the window shows; false when no frame has been rendered.
    bool BindCaptureForDrawing(int& width, int& height);
    /// Copies the finished frame to the window again after something was drawn onto it.
    void PresentCapture();

private:
    RenderWindow() = default;
    RenderStatus OpenSdl(const WindowOptions& options, bool offscreenDriver);
    RenderStatus OpenEglSurfaceless(const WindowOptions& options);

    WindowOptions _options;
    std::string _backend;
    std::string _gpuName;
    void* _window = nullptr;      // SDL_Window*
    void* _glContext = nullptr;   // SDL_GLContext
    void* _eglDisplay = nullptr;  // EGLDisplay
    void* _eglContext = nullptr;  // EGLContext
    bool _sdlVideo = false;
    bool _sdlEvents = false;
    bool _fullscreen = false;
    bool _vsync = false;
    bool _closeRequested = false;
    int _offWidth = 0, _offHeight = 0;
    uint32_t _contextId = 0;
    uint32_t _captureFbo = 0;
    int _captureWidth = 0, _captureHeight = 0;
    bool _hasCapture = false;
};

}  // namespace engine
