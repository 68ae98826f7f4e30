#pragma once

#include <string>

#include "engine/render/Picture.h"

namespace eng {

class Scene;
class Input;
struct RenderStats;

// The seam between the engine's frame and the machine: events in, pictures out. The SDL window
// with its GL renderer is one implementation; the headless one below does nothing at all, so
// every component runs the same without a display.
class Platform {
public:
    virtual ~Platform() = default;

    // Moves this frame's window, keyboard, mouse and touch events into `input`.
    virtual void PollEvents(Input& input) {}
    // Renders every enabled camera of the scene, in ascending depth.
    virtual void Render(Scene& scene) {}
    // Draws the scene systems' overlays (the GUI) over the 3D image and shows the frame.
    virtual void Present(Scene& scene) {}
    // Writes the last presented frame as PNG. False when there is no picture or it failed.
    virtual bool Screenshot(const std::string& pngPath) { return false; }
    // The display's refresh rate in Hz, 0 when unknown.
    virtual int DisplayRefreshRate() const { return 0; }
    // True while the window cannot be seen (minimised, hidden, the app in the background): the
    // engine then neither renders nor presents.
    virtual bool Hidden() const { return false; }
    // What the last Render did; null without a renderer.
    virtual const RenderStats* LastRenderStats() const { return nullptr; }
    // Copies the last presented frame into `out`. False when there is no picture.
    virtual bool CopyLastFrame(Picture& out) const { return false; }
};

class HeadlessPlatform final : public Platform {};

}  // namespace eng
