#include "engine/app/Engine.h"

#include "engine/app/App.h"

namespace eng {

void Engine::Frame(float unscaledSeconds) {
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
    // A stop asked for during a long step: the picture of this frame would only delay it.
    if (App::StopRequested()) {
        input.EndFrame();
        return;
    }

    platform.Render(scene);
    scene.SystemsBeforeGui();
    scene.GuiPass();
    scene.SystemsAfterGui();
    platform.Present(scene);

    input.EndFrame();
    if (scene.ReloadRequested()) scene.Reload();
}

}  // namespace eng
