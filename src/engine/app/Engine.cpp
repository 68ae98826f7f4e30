#include "engine/app/Engine.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/prefs/DevicePrefs.h"

namespace eng {

void Engine::Frame(float unscaledSeconds) {
    Input& input = scene.GetInput();
    Time& time = scene.GetTime();
    platform.PollEvents(input);

    if (input.EnteredBackground()) Log::Info("the application went to the background");
    if (input.EnteredForeground()) Log::Info("the application is back in the foreground");
    if (input.LowMemory()) Log::Warn("the system is short of memory; dropping caches that can be rebuilt");
    scene.SystemsAppEvents();
    // In the background only the frame in which it went there runs (so that the game can pause
    // and save); after that the frames are empty until it comes back.
    const bool background = input.InBackground();
    if (background && !input.EnteredBackground()) {
        input.EndFrame();
        return;
    }

    time.BeginFrame(unscaledSeconds);
    while (time.BeginFixedStep()) {
        scene.FixedPass();
        scene.SystemsFixedStep(Time::kFixedStep);
        time.EndFixedStep();
    }
    scene.UpdatePass();
    scene.RunScheduled();
    scene.LateUpdatePass();
    scene.FlushDestroys();
    scene.SystemsFrameEnd();
    // After the game's own reaction, so that whatever it stored on the way out is on disk.
    if (input.EnteredBackground()) DevicePrefs().Save();
    // A stop asked for during a long step: the picture of this frame would only delay it.
    if (App::StopRequested()) {
        input.EndFrame();
        return;
    }

    if (!background) platform.Render(scene);
    scene.SystemsBeforeGui();
    scene.GuiPass();
    scene.SystemsAfterGui();
    if (!background) platform.Present(scene);

    input.EndFrame();
    if (scene.ReloadRequested()) scene.Reload();
}

}  // namespace eng
