#pragma once

#include <functional>

#include "engine/app/CommandLine.h"
#include "engine/app/Engine.h"

namespace eng {

// The application shell: picks the window or the headless platform, opens the device
// preference store, runs frames until the window closes, a signal arrives or --frames is
// reached, and writes the --screenshot. `boot` runs once the first scene exists (and again
// after every reload, through the scene's loaded handlers).
class App {
public:
    // Frame time of headless runs, seconds.
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

    // Returns the process exit status: 0 on a normal end, 1 when the platform could not start or
    // the screenshot could not be written.
    static int Run(const AppOptions& options, const std::function<void(Scene&)>& boot);

    // True once SIGINT or SIGTERM arrived (installed by Run and by the server).
    static bool StopRequested();
    static void InstallStopSignals();
};

}  // namespace eng
