#include "engine/app/Engine.h"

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

    platform.Render(scene);
    scene.SystemsBeforeGui();
    scene.GuiPass();
    scene.SystemsAfterGui();
    platform.Present(scene);

    input.EndFrame();
    if (scene.ReloadRequested()) scene.Reload();
}

}  // namespace eng
