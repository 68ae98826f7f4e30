#include "engine/app/Engine.h"

#include <chrono>

#include "engine/app/FrameStats.h"
#include "engine/render/RenderStats.h"
#include "engine/app/App.h"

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
    platform.PollEvents(input);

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
    const auto updated = Clock::now();
    // A stop asked for during a long step: the picture of this frame would only delay it.
    if (App::StopRequested()) {
        input.EndFrame();
        return;
    }

    // Out of sight nothing is drawn; the GUI's logic still runs.
    const bool shown = !platform.Hidden();
    if (shown) platform.Render(scene);
    const auto rendered = Clock::now();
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
