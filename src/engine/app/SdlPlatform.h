#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"

#include "engine/app/CommandLine.h"
#include "engine/app/Platform.h"
#include "engine/app/SdlGamepads.h"
#include "engine/app/SdlInput.h"
#include "engine/render/RenderStats.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

namespace gl {
class GlRenderer;
}

// The game window: SDL2 with an OpenGL ES 3.0 context (the same path as on Android) and the GL
// renderer. Owns the window, the context and the renderer, and frees them in reverse order.
class SdlPlatform final : public Platform {
public:
    // Null with one line of reason in `error` when there is no display or no usable GL ES 3.0.
    static std::unique_ptr<SdlPlatform> Create(const AppOptions& options, std::string& error);
    ~SdlPlatform() override;

    void PollEvents(Input& input) override;
    void Render(Scene& scene) override;
    void Present(Scene& scene) override;
    bool Screenshot(const std::string& pngPath) override;
    bool CopyLastFrame(Picture& out) const override;

    // Keeps a copy of every presented frame for Screenshot (on when the options ask for one).
    void SetCaptureFrames(bool on) { captureFrames = on; }
    // The last presented frame: width x height RGBA pixels, rows bottom up. Empty before a
    // captured frame.
    const std::vector<uint8_t>& LastFrame() const { return lastFrame; }
    int LastFrameWidth() const { return lastWidth; }
    int LastFrameHeight() const { return lastHeight; }

    // What a phone does to an app in the background: the GL context is destroyed and a new one
    // made, and SDL reports the reset. The next frame then rebuilds every GPU resource from what
    // the engine keeps on the CPU side. For tests on the desktop.
    void LoseContext();
    // GL contexts made so far (1 after start-up), and frames shown.
    int ContextCount() const { return contextCount; }
    uint64_t PresentedFrames() const { return presentedFrames; }

    const RenderStats& Stats() const;
    const RenderStats* LastRenderStats() const override { return &Stats(); }
    int DisplayRefreshRate() const override;
    bool Hidden() const override { return hidden; }
    // Drawable size in pixels.
    int PixelWidth() const { return pixelW; }
    int PixelHeight() const { return pixelH; }

private:
    SdlPlatform() = default;
    // Starts SDL video and opens the window with its context, through EGL or SDL's default (GLX
    // on X11). On failure everything opened is closed again and `error` says why.
    bool OpenWindow(const AppOptions& options, bool egl, std::string& error);
    void CloseWindow();
    void UpdateSizes();
    void Handle(const SDL_Event& e, Input& input);
    // Rebuilds the renderer and the scene's GL resources in the current context (made anew when
    // the old one no longer works).
    void RestoreGpu(Scene& scene);
    void ApplyTextInput(const Input& input);
    void ApplyCursor(const Input& input);

    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    std::unique_ptr<gl::GlRenderer> renderer;
    SdlInput events;
    SdlGamepads gamepads;
    int pixelW = 1, pixelH = 1;
    float density = 1;  // see Input::PixelDensity
    bool captureFrames = false;
    std::vector<uint8_t> lastFrame;
    int lastWidth = 0, lastHeight = 0;
    int appliedLock = -1, appliedVisible = -1;  // cursor state last given to SDL
    bool videoStarted = false;
    bool mobile = false;
    bool gpuReset = false;  // the context was reset: rebuild before the next draw
    int contextCount = 0;
    uint64_t presentedFrames = 0;
    int appliedTextInput = -1;
    bool hidden = false;
};

}  // namespace eng
