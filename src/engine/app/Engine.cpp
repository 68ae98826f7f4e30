#include "engine/app/Engine.h"

#include <chrono>

#include "engine/app/App.h"
#include "engine/app/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/prefs/DevicePrefs.h"
#include "engine/render/RenderStats.h"

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

void Engine::Frame(float unscaledSeconds) {
    const auto start = Clock::now();
    Input& input = scene.GetInput();
    Time& time = scene.GetTime();
    // A stop asked for during a long part of the frame (a battle's set-up, a large window's
    // picture) ends the frame there: the rest would only delay it.
    auto stopping = [&input] {
        if (!App::StopRequested()) return false;
        input.EndFrame();
        return true;
    };
    platform.PollEvents(input);

    if (input.EnteredBackground()) Log::Info("the application went to the background");
    if (input.EnteredForeground()) Log::Info("the application is back in the foreground");
    if (input.LowMemory()) Log::Warn("the system is short of memory; dropping caches that can be rebuilt");
    scene.SystemsAppEvents();
    // In the background only the frame in which it went there runs (so that the game can pause
    // and save); after that the frames are empty until it comes back, but for the systems' own
    // background work (a network connection kept alive).
    const bool background = input.InBackground();
    if (background && !input.EnteredBackground()) {
        scene.SystemsBackgroundFrame();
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
    const auto updated = Clock::now();
    if (stopping()) return;

    // Out of sight (a hidden window, an app in the background) nothing is drawn; the GUI's logic
    // still runs.
    const bool shown = !platform.Hidden() && !background;
    if (shown) platform.Render(scene);
    const auto rendered = Clock::now();
    if (stopping()) return;
    scene.SystemsBeforeGui();
    scene.GuiPass();
    scene.SystemsAfterGui();
    const auto guiDone = Clock::now();
    if (shown) platform.Present(scene);
    const auto presented = Clock::now();

    FrameSample sample;
    sample.frameMs = lastStart.time_since_epoch().count() ? MsBetween(lastStart, start) : 0;
    sample.updateMs = MsBetween(start, updated);
    double renderPrepare = 0;
    if (const RenderStats* rs = platform.LastRenderStats()) {
        renderPrepare = rs->prepareMs;
        sample.drawCalls = rs->drawCalls;
        sample.triangles = rs->triangles;
    }
    sample.prepareMs = renderPrepare + MsBetween(rendered, guiDone);
    sample.submitMs = std::max(0.0, MsBetween(updated, rendered) - renderPrepare) + MsBetween(guiDone, presented);
    sample.components = scene.ComponentCount();
    lastStart = start;
    scene.System<FrameStats>().Record(sample, std::chrono::duration<double>(presented.time_since_epoch()).count());

    input.EndFrame();
    if (scene.ReloadRequested()) scene.Reload();
}

}  // namespace eng
