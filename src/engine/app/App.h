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

    // Returns the process exit status: 0 on a normal end or a stop by signal, 1 when the
    // platform could not start or the screenshot could not be written, 2 when the data
    // directory is not a directory and cannot be made one.
    static int Run(const AppOptions& options, const std::function<void(Scene&)>& boot);

    // Draws one still picture of the scene that `build` makes, `size` pixels square, into the PNG
    // `pngPath` (the icon of the desktop entry). The window (off-screen with --offscreen) is
    // drawn several times larger and the picture shrunk, for smooth edges at small sizes. The
    // preference store is not opened. Returns the exit status: 0, or 1 when no window could be
    // opened or the file could not be written.
    static int RenderStill(const AppOptions& options, const std::function<void(Scene&)>& build, int size,
                           const std::string& pngPath);

    // SIGINT and SIGTERM ask the program to stop: the handler only records the signal, and the
    // main loop (every frame) and long start-up steps ask StopRequested, save and leave. A second
    // signal ends the process at once, without saving, with status 128 + the signal. Install as
    // early as possible; installing again changes nothing.
    static void InstallStopSignals();
    static bool StopRequested();
    // The signal that asked to stop, 0 when none did.
    static int StopSignal();
};

}  // namespace eng
