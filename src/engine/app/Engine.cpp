#include "engine/app/Engine.h"

#include "engine/app/App.h"

namespace eng {

void Engine::Frame(float unscaledSeconds) {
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
    if (stopping()) return;

    platform.Render(scene);
    if (stopping()) return;
    scene.SystemsBeforeGui();
    scene.GuiPass();
    scene.SystemsAfterGui();
    platform.Present(scene);

    input.EndFrame();
    if (scene.ReloadRequested()) scene.Reload();
}

}  // namespace eng
