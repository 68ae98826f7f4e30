#pragma once

#include <string>

#include "engine/render/Picture.h"

namespace eng {

class Scene;
class Input;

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
    // Copies the last presented frame into `out`. False when there is no picture.
    virtual bool CopyLastFrame(Picture& out) const { return false; }
};

class HeadlessPlatform final : public Platform {};

}  // namespace eng
