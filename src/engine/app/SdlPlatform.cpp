#include "engine/app/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/app/WindowPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/PngWriter.h"
#include "engine/render/gl/GlRenderer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace eng {
namespace {

// Sanitizer builds only: keeps every shared library loaded so far (the GL driver, libdbus and
// the others SDL and EGL opened) in memory until the process ends. The leak check runs at exit;
// a library unloaded before it leaves stack frames without a module name, which no suppression
// can match, and the drivers' own leaks would then fail every windowed run.
void KeepLoadedLibrariesForTheLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

std::unique_ptr<Platform> CreateWindowPlatform(const AppOptions& options, std::string& error) {
    return SdlPlatform::Create(options, error);
}

bool SdlPlatform::OpenWindow(const AppOptions& options, bool egl, std::string& error) {
    // Only X11 has the choice: Wayland and Android always go through EGL.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, egl ? "1" : "0");
    // On a phone SDL would stop the frame loop while the app is in the background. Kept running (it
    // only waits for events there, a few times a second), the game keeps its network connection
    // for as long as the system lets it run.
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
#if defined(__linux__) && !defined(__ANDROID__)
    // Said at once and in one line, before any video driver probes (and prints) on its own.
    auto unset = [](const char* name) { return !std::getenv(name) || !*std::getenv(name); };
    if (!options.offscreen && unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        error =
            "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set; --offscreen renders without "
            "one)";
        return false;
    }
#endif
    // Without a display SDL falls back to drivers that show nothing: a player would get an
    // invisible game. Those are taken only when rendering without a display is asked for.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("no display available (SDL video: {})", SDL_GetError());
        return false;
    }
    videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!options.offscreen && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = fmt::format(
            "no display available (only SDL's '{}' video driver started; --offscreen renders "
            "without a display)",
            driver);
        CloseWindow();
        return false;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;
    window = SDL_CreateWindow("Bronya", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window) context = SDL_GL_CreateContext(window);
    if (window && context) {
        ++contextCount;
        return true;
    }
    error =
        fmt::format("{} ({})", window ? "no OpenGL ES 3.0 context" : "cannot create an OpenGL ES 3.0 window",
                    SDL_GetError());
    CloseWindow();
    return false;
}

void SdlPlatform::CloseWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context = nullptr;
    window = nullptr;
    videoStarted = false;
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const AppOptions& options, std::string& error) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    // On X11, GLX by default: with EGL every frame makes a round trip through the X server's
    // socket that costs it several times the CPU. BRONYA_GL=egl asks for EGL (the Android path)
    // to test it on the desktop.
    const char* gl = std::getenv("BRONYA_GL");
    const bool egl = gl && std::strcmp(gl, "egl") == 0;
    if (!p->OpenWindow(options, egl, error)) {
        // Without a display there is nothing to retry; the other context path may still work.
        std::string otherError;
        if (error.starts_with("no display") || !p->OpenWindow(options, !egl, otherError)) return nullptr;
    }
    SDL_GL_MakeCurrent(p->window, p->context);
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("vsync is not available: {}", SDL_GetError());

    KeepLoadedLibrariesForTheLeakCheck();
    p->renderer = std::make_unique<gl::GlRenderer>();
    if (!p->renderer->Init(error)) {
        p->renderer.reset();
        return nullptr;
    }
    p->gamepads.Start();
    p->captureFrames = !options.screenshot.empty();
    p->UpdateSizes();
    // The frame must fit the GL's largest render target and viewport, whatever the command line
    // or a HiDPI scale made of it.
    GLint maxRenderbuffer = 0, maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    const int limitW = std::min(maxRenderbuffer, maxViewport[0]),
              limitH = std::min(maxRenderbuffer, maxViewport[1]);
    if (limitW > 0 && limitH > 0 && (p->pixelW > limitW || p->pixelH > limitH)) {
        error = fmt::format("the window of {}x{} pixels is larger than this GL allows ({}x{})", p->pixelW,
                            p->pixelH, limitW, limitH);
        return nullptr;
    }
    p->mobile = std::strcmp(SDL_GetPlatform(), "Android") == 0 || std::strcmp(SDL_GetPlatform(), "iOS") == 0;
    if (!p->mobile) SDL_StartTextInput();  // on phones the keyboard shows while a field wants it
    const char* driver = SDL_GetCurrentVideoDriver();
    Log::Info("OpenGL ES: {} ({}; {}{})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), driver ? driver : "?",
              driver && std::strcmp(driver, "x11") == 0 ? (SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) ? ", EGL" : ", GLX") : "");
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (context) SDL_GL_MakeCurrent(window, context);
    renderer.reset();
    CloseWindow();
}

const RenderStats& SdlPlatform::Stats() const {
    return renderer->Stats();
}

void SdlPlatform::UpdateSizes() {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
    // A minimised window reports 0; keep every size at least one pixel for the divisions.
    pixelW = std::max(1, pixelW);
    pixelH = std::max(1, pixelH);
    events.SetSizes(ww, wh, pixelW, pixelH);
    density = static_cast<float>(pixelH) / static_cast<float>(std::max(1, wh));
    // Phones report their real density; desktop X11 often reports a made-up one, so there only
    // the drawable's size counts.
    float ddpi = 0;
    if (mobile && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        density = std::max(density, ddpi / 160);
}

void SdlPlatform::ApplyCursor(const Input& input) {
    const int lock = input.CursorLocked() ? 1 : 0, visible = input.CursorVisible() ? 1 : 0;
    if (lock != appliedLock) {
        SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
        appliedLock = lock;
    }
    if (visible != appliedVisible) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        appliedVisible = visible;
    }
}

void SdlPlatform::ApplyTextInput(const Input& input) {
    if (!mobile) return;  // the desktop takes text all the time
    const int want = input.TextInputWanted() ? 1 : 0;
    if (want == appliedTextInput) return;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    appliedTextInput = want;
}

void SdlPlatform::Handle(const SDL_Event& e, Input& input) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
    if (e.type == SDL_WINDOWEVENT) {
        const auto w = e.window.event;
        if (w == SDL_WINDOWEVENT_HIDDEN || w == SDL_WINDOWEVENT_MINIMIZED) hidden = true;
        if (w == SDL_WINDOWEVENT_SHOWN || w == SDL_WINDOWEVENT_RESTORED || w == SDL_WINDOWEVENT_EXPOSED)
            hidden = false;
    }
    // Android makes a new context after one was lost and says so with this event.
    if (e.type == SDL_RENDER_DEVICE_RESET) gpuReset = true;
    if (gamepads.Handle(e, input)) return;
    events.Handle(e, input);
}

void SdlPlatform::PollEvents(Input& input) {
    input.SetMobilePlatform(mobile);
    ApplyCursor(input);
    ApplyTextInput(input);
    UpdateSizes();
    events.BeginFrame(input);
    SDL_Event e;
    // In the background nothing is drawn: sleep until something happens, a quarter of a second
    // at most so that the frame loop still sees a stop signal.
    if (input.InBackground() && SDL_WaitEventTimeout(&e, 250)) Handle(e, input);
    while (SDL_PollEvent(&e)) Handle(e, input);
    input.SetScreenSize(Vec2(pixelW, pixelH));
    input.SetPixelDensity(density);
}

void SdlPlatform::LoseContext() {
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    context = SDL_GL_CreateContext(window);
    if (context) ++contextCount;
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
}

void SdlPlatform::RestoreGpu(Scene& scene) {
    gpuReset = false;
    Log::Info("the GL context was reset; making every GPU resource anew");
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
        if (context) SDL_GL_DeleteContext(context);
        context = SDL_GL_CreateContext(window);
        if (!context) {
            Log::Error("no new GL context after a reset: {}", SDL_GetError());
            return;
        }
        ++contextCount;
        SDL_GL_MakeCurrent(window, context);
    }
    // Whatever was made in the old context went with it: forget it without a single GL call.
    renderer->Abandon();
    renderer = std::make_unique<gl::GlRenderer>();
    scene.SystemsGpuContextLost();
    std::string error;
    if (!renderer->Init(error)) Log::Error("the renderer cannot start again: {}", error);
}

void SdlPlatform::Render(Scene& scene) {
    if (gpuReset) RestoreGpu(scene);
    if (!context) return;
    SDL_GL_MakeCurrent(window, context);
    renderer->Render(scene, pixelW, pixelH);
}

void SdlPlatform::Present(Scene& scene) {
    if (!context) return;
    scene.SystemsDrawOverlay();
    if (captureFrames) {
        // Read before the swap: afterwards the back buffer's content is undefined.
        lastWidth = pixelW;
        lastHeight = pixelH;
        lastFrame.resize(static_cast<size_t>(lastWidth) * lastHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, lastWidth, lastHeight, GL_RGBA, GL_UNSIGNED_BYTE, lastFrame.data());
    }
    SDL_GL_SwapWindow(window);
    ++presentedFrames;
}

int SdlPlatform::DisplayRefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool SdlPlatform::Screenshot(const std::string& pngPath) {
    if (lastFrame.empty()) {
        Log::Error("no frame was kept for a screenshot");
        return false;
    }
    return PngWriter::WriteBottomUp(pngPath, lastWidth, lastHeight, lastFrame);
}

bool SdlPlatform::CopyLastFrame(Picture& out) const {
    if (lastFrame.empty()) return false;
    out.width = lastWidth;
    out.height = lastHeight;
    out.rgba = lastFrame;
    return true;
}

}  // namespace eng
