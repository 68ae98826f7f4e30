#pragma once

#include <chrono>

#include "engine/app/Platform.h"
#include "engine/core/Scene.h"

namespace eng {

// Runs frames of one scene in the engine's frame order:
//  1. platform events into this frame's input
//  2. fixed steps of 0.02 s of scaled time, as many as have accumulated: every component's fixed
//     step, then the systems' step (physics, then contact callbacks)
//  3. start hooks of new components, then update hooks, in execution order
//  4. due scheduled calls and delayed destroys
//  5. late update hooks
//  6. deferred destroys
//  7. cameras render, in ascending depth
//  8. the GUI pass (systems' BeforeGui, every component's OnGUI, systems' AfterGui)
//  9. present (overlays such as the GUI drawn over the 3D image); the per-frame input is
//     cleared; a requested reload happens here
class Engine {
public:
    explicit Engine(Platform& platform) : platform(platform) {}

    Scene& GetScene() { return scene; }
    Platform& GetPlatform() { return platform; }

    // Announces the first scene as loaded (the game's start-up hook runs here).
    void Start() { scene.NotifyLoaded(); }
    void Frame(float unscaledSeconds);

private:
    Platform& platform;
    Scene scene;
    std::chrono::steady_clock::time_point lastStart{};
};

}  // namespace eng
