/*
 * Opens an OpenGL 3.3 core context, either in an SDL window or with no screen at all, and hands
 * finished frames to the screen or to image data. Create tries a visible window, or for offscreen
 * use first SDL's offscreen driver and then surfaceless EGL, and the backend it settles on decides
 * how the other methods behave. A renderer registers the framebuffer holding its picture with
 * SetCaptureFramebuffer. PresentCapture then copies that picture to the window's back buffer,
 * SwapBuffers shows it, and ReadPixels and Screenshot read it back. GL calls here need this
 * object's context to be current; MakeCurrent sees to that when several contexts exist.
 */
#include "engine/render/RenderWindow.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

SDL_Window* Win(void* p) { return static_cast<SDL_Window*>(p); }

// SDL's offscreen driver refuses to start without a runtime folder.
void EnsureRuntimeDir() {
    // An existing folder is kept as it is. Otherwise a folder per user id is made under the temp
    // directory, open to its owner only, and the variable is set for the whole process. Errors in
    // creating it land in ec and are not reported here, so a failure shows up later as SDL's own
    // init error.
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir && *dir && std::filesystem::is_directory(dir)) return;
    std::error_code ec;
    auto path = std::filesystem::temp_directory_path(ec) / ("wreckpark-runtime-" + std::to_string(getuid()));
    std::filesystem::create_directories(path, ec);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
}

// epoxy reports 10 × major + minor, so 3.3 is 33 and 4.6 is 46. It asks the current context, so
// call this only after one has been made current.
bool GlVersionOk() { return epoxy_gl_version() >= 33; }

}  // namespace

// Returns null on failure, with the reason logged and, if status is not null, stored there; status
// is written on success too. A half-opened window object is cleaned up by its destructor when w
// goes out of scope.
std::unique_ptr<RenderWindow> RenderWindow::Create(const WindowOptions& options, RenderStatus* status) {
    std::unique_ptr<RenderWindow> w(new RenderWindow());
    w->_options = options;
    w->_options.Width = std::max(options.Width, 16);
    w->_options.Height = std::max(options.Height, 16);
    // Rounds up to a supported sample count, capped at 8: 1 becomes 0, 3 becomes 4, 6 becomes 8.
    w->_options.Msaa = options.Msaa <= 1 ? 0 : options.Msaa <= 2 ? 2 : options.Msaa <= 4 ? 4 : 8;
    RenderStatus st;
    if (!options.Offscreen) {
        st = w->OpenSdl(w->_options, false);
    } else {
        // WP_OFFSCREEN=egl forces the surfaceless path (to test it on machines where SDL works).
        const char* force = std::getenv("WP_OFFSCREEN");
        std::string forced = force ? force : "";
        // Starts as a failure so that skipping SDL leads to the EGL branch below, and "skipped"
        // then appears in the combined error text.
        RenderStatus sdl = RenderStatus::Failure("skipped");
        if (forced != "egl") sdl = w->OpenSdl(w->_options, true);
        if (sdl) {
            st = sdl;
        } else {
            RenderStatus egl = w->OpenEglSurfaceless(w->_options);
            st = egl ? egl
                     : RenderStatus::Failure("No offscreen GL 3.3 context: SDL offscreen driver: " + sdl.Error +
                                             "; EGL surfaceless: " + egl.Error);
        }
    }
    if (status) *status = st;
    if (!st) {
        Log::Error("RenderWindow: " + st.Error);
        return nullptr;
    }
    // The opening step left its context current, which the glGetString calls below depend on. The
    // id ties queued GPU garbage to this context, and the destructor uses it to drop what is left.
    w->_contextId = GpuGarbage::NewContextId();
    w->_gpuName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info("RenderWindow: " + w->_backend + ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              ", " + w->_gpuName);
    return w;
}

RenderStatus RenderWindow::OpenSdl(const WindowOptions& o, bool offscreenDriver) {
    if (offscreenDriver) {
        EnsureRuntimeDir();
        // SDL picks its video driver when the subsystem starts, so the hint below has no effect on
        // one already running. A different driver is therefore quit first.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            const char* cur = SDL_GetCurrentVideoDriver();
            if (!cur || std::string(cur) != "offscreen") SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string why = SDL_GetError();
        if (offscreenDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
        return RenderStatus::Failure(std::string("SDL video init failed (") + why +
                                     (offscreenDriver ? ")" : "); without a display use the offscreen mode"));
    }
    // Set as soon as init succeeds, so the destructor balances it even when a later step here
    // fails.
    _sdlVideo = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.Fullscreen && !offscreenDriver) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (offscreenDriver) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* win = SDL_CreateWindow(o.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.Width,
                                       o.Height, flags);
    if (!win) return RenderStatus::Failure(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(win);
        return RenderStatus::Failure("OpenGL 3.3 core context failed: " + why);
    }
    // A driver can hand out a context older than the one asked for, so the real version is checked
    // too.
    if (!GlVersionOk()) {
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(win);
        return RenderStatus::Failure("the driver offers no OpenGL 3.3");
    }
    // The handles become members only after every check has passed. The failure paths above
    // destroy their own local handles, so the destructor never frees them a second time.
    _window = win;
    _glContext = ctx;
    _fullscreen = o.Fullscreen && !offscreenDriver;
    _backend = offscreenDriver ? "sdl-offscreen" : "window";
    _offWidth = o.Width;
    _offHeight = o.Height;
    SetVsync(o.Vsync && !offscreenDriver);
    return RenderStatus::Success();
}

// Makes a context with no window or surface, so there is no default framebuffer to draw into and
// pictures must go to a framebuffer object. Each failure after eglInitialize terminates the
// display before returning.
RenderStatus RenderWindow::OpenEglSurfaceless(const WindowOptions& o) {
    if (!epoxy_has_egl())
        return RenderStatus::Failure("libEGL is not available");
    EGLDisplay dpy = EGL_NO_DISPLAY;
    // Asking with no display queries the client extensions, which must be known before a platform
    // display can be requested.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) return RenderStatus::Failure("EGL_MESA_platform_surfaceless is not offered");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor)) return RenderStatus::Failure("eglInitialize failed");
    // Without this extension a context cannot be made current with EGL_NO_SURFACE, as is done
    // below and in MakeCurrent.
    if (!epoxy_has_egl_extension(dpy, "EGL_KHR_surfaceless_context")) {
        eglTerminate(dpy);
        return RenderStatus::Failure("EGL_KHR_surfaceless_context is not offered");
    }
    // EGL creates OpenGL ES contexts by default, so the desktop API has to be bound before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(dpy);
        return RenderStatus::Failure("EGL cannot bind desktop OpenGL");
    }
    const EGLint cfgAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig cfg = nullptr;
    EGLint count = 0;
    // With this extension a context can be created without a config, so finding no matching config
    // is fatal only when it is missing.
    bool noConfig = epoxy_has_egl_extension(dpy, "EGL_KHR_no_config_context");
    if (!eglChooseConfig(dpy, cfgAttribs, &cfg, 1, &count) || count < 1) {
        if (!noConfig) {
            eglTerminate(dpy);
            return RenderStatus::Failure("no EGL config for OpenGL");
        }
        cfg = EGL_NO_CONFIG_KHR;
    }
    const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ctxAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        eglTerminate(dpy);
        return RenderStatus::Failure("eglCreateContext (3.3 core) failed");
    }
    // The order matters: the version can be asked only once the context is current.
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx) || !GlVersionOk()) {
        eglDestroyContext(dpy, ctx);
        eglTerminate(dpy);
        return RenderStatus::Failure("the surfaceless context cannot be made current with GL 3.3");
    }
    _eglDisplay = dpy;
    _eglContext = ctx;
    _backend = "egl-surfaceless";
    _offWidth = o.Width;
    _offHeight = o.Height;
    // Events (quit, keys from a test) still flow through SDL without a video driver.
    _sdlEvents = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    return RenderStatus::Success();
}

// Takes things down in reverse order of creation: the context before its window, and both before
// the SDL subsystem they rely on.
RenderWindow::~RenderWindow() {
    // GL names of this context die with it; forget any still queued.
    GpuGarbage::TakeTextures(_contextId);
    if (_glContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_glContext));
    if (_window) SDL_DestroyWindow(Win(_window));
    if (_eglContext) {
        // A context that is still current is not really destroyed until it is released, so it is
        // detached first.
        eglMakeCurrent(_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_eglDisplay, _eglContext);
        eglTerminate(_eglDisplay);
    }
    if (_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (_sdlEvents) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Empties the event queue and returns false once closing has been requested, on later calls as
// well. The callback receives a pointer to an SDL_Event that is valid only during that call; with
// no callback the events are still consumed.
bool RenderWindow::PollEvents(const std::function<void(const void*)>& callback) {
    if (!_sdlVideo && !_sdlEvents) return !_closeRequested;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) _closeRequested = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
        if (callback) callback(&e);
    }
    return !_closeRequested;
}

// Does nothing on the EGL backend, which has no back buffer to swap.
void RenderWindow::SwapBuffers() {
    if (_window) SDL_GL_SwapWindow(Win(_window));
}

void RenderWindow::MakeCurrent() {
    if (_window) SDL_GL_MakeCurrent(Win(_window), static_cast<SDL_GLContext>(_glContext));
    if (_eglContext) eglMakeCurrent(_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, _eglContext);
}

// Blocks until the GPU has completed all commands issued so far.
void RenderWindow::Finish() {
    MakeCurrent();
    glFinish();
}

// Size in window units as SDL reports it. Offscreen backends return the stored size, which SetSize
// can change.
glm::ivec2 RenderWindow::Size() const {
    if (!_window || _backend != "window") return {_offWidth, _offHeight};
    int w = 0, h = 0;
    SDL_GetWindowSize(Win(_window), &w, &h);
    return {w, h};
}

// Size in pixels, which differs from Size on high-DPI screens: a 1280x720 window at 2x scale gives
// 2560x1440. It is at least 1 each way, so callers can divide by it.
glm::ivec2 RenderWindow::DrawableSize() const {
    if (!_window || _backend != "window") return {_offWidth, _offHeight};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Win(_window), &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

// Applies the same 16 minimum as Create. The stored size is what the offscreen backends report; a
// real window is asked for its size instead.
void RenderWindow::SetSize(int width, int height) {
    _offWidth = std::max(width, 16);
    _offHeight = std::max(height, 16);
    if (_window) SDL_SetWindowSize(Win(_window), _offWidth, _offHeight);
}

void RenderWindow::SetTitle(const std::string& title) {
    _options.Title = title;
    if (_window) SDL_SetWindowTitle(Win(_window), title.c_str());
}

// Ignored offscreen. The stored state changes only when SDL accepts the switch, so it keeps
// matching the window after a failure.
void RenderWindow::SetFullscreen(bool fullscreen) {
    if (!_window || _backend != "window") return;
    if (SDL_SetWindowFullscreen(Win(_window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        _fullscreen = fullscreen;
    else
        Log::Warning(std::string("RenderWindow: fullscreen switch failed: ") + SDL_GetError());
}

// Returns whether the request was met. Without an SDL window there is nothing to synchronise with,
// so turning it off succeeds and turning it on fails.
bool RenderWindow::SetVsync(bool on) {
    if (!_window) {
        _vsync = false;
        return !on;
    }
    bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    _vsync = ok ? on : false;
    return ok;
}

// Only remembers the framebuffer; nothing here deletes it, so it has to stay alive while it is
// registered. An fbo of 0 means the picture is in the window's own back buffer.
void RenderWindow::SetCaptureFramebuffer(uint32_t fbo, int width, int height) {
    _captureFbo = fbo;
    _captureWidth = width;
    _captureHeight = height;
    _hasCapture = true;
}

// Returns false and leaves width and height untouched when nothing is registered. Otherwise the
// framebuffer is bound and both are written, even if an empty size then makes the result false.
bool RenderWindow::BindCaptureForDrawing(int& width, int& height) {
    if (!_hasCapture) return false;
    MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, _captureFbo);
    width = _captureWidth;
    height = _captureHeight;
    return width > 0 && height > 0;
}

void RenderWindow::PresentCapture() {
    // With fbo 0 the picture is already in the back buffer, so there is nothing to copy.
    if (!_hasCapture || !_window || _captureFbo == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _captureFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glm::ivec2 ds = DrawableSize();
    // Stretches the picture to the window if the sizes differ. Only the back buffer is filled; it
    // appears on screen with SwapBuffers.
    glBlitFramebuffer(0, 0, _captureWidth, _captureHeight, 0, 0, ds.x, ds.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the registered capture, or the window's back buffer if there is none, as tightly packed
// RGBA with the top row first.
RenderStatus RenderWindow::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    MakeCurrent();
    if (!_hasCapture && !_window) return RenderStatus::Failure("nothing has been rendered yet");
    GLint prevRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevRead);
    if (_hasCapture) {
        width = _captureWidth;
        height = _captureHeight;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _captureFbo);
        // The valid read buffer depends on the target: the default framebuffer has a back buffer,
        // a framebuffer object has colour attachments, and naming the wrong kind is a GL error.
        if (_captureFbo == 0) glReadBuffer(GL_BACK);
        else glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glm::ivec2 s = DrawableSize();
        width = s.x;
        height = s.y;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    }
    if (width <= 0 || height <= 0) return RenderStatus::Failure("the frame is empty");
    // The cast comes first so the product is computed in size_t and cannot overflow int.
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    // Keeps GL from padding rows beyond the size of raw. With an alignment of 8, a row 3 pixels
    // wide would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    GLenum err = glGetError();
    // Restored before the error is checked, so a failed read also gives the previous binding back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prevRead));
    if (err != GL_NO_ERROR) return RenderStatus::Failure("glReadPixels failed (GL error " + std::to_string(err) + ")");
    // GL rows run bottom-up; images run top-down.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    // Output row y comes from GL row height - 1 - y: with a height of 3, row 0 is copied from row
    // 2 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    return RenderStatus::Success();
}

// Read errors get the path added to their text; the status of WritePng is passed on unchanged.
RenderStatus RenderWindow::Screenshot(const std::string& path) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    RenderStatus st = ReadPixels(px, w, h);
    if (!st) return RenderStatus::Failure("Screenshot '" + path + "': " + st.Error);
    return WritePng(path, w, h, px);
}

}  // namespace engine
