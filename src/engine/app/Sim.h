#pragma once

#include <string_view>

#include "engine/app/Engine.h"

namespace eng {

// Test harness: a scene run headless at a fixed frame time, with input injected through the same
// state the platform fills. Presses made before Step show as "pressed this frame" in the first
// frame stepped; held keys stay held until released.
class Sim {
public:
    explicit Sim(float frameTime = 1.0f / 60.0f, Platform* platform = nullptr);

    Scene& GetScene() { return engine.GetScene(); }
    Input& GetInput() { return engine.GetScene().GetInput(); }
    Engine& GetEngine() { return engine; }
    float FrameTime() const { return frameTime; }

    void Step(int frames = 1);
    // Enough frames to cover `seconds` of unscaled time.
    void StepSeconds(double seconds);

    void PressKey(int key) { GetInput().PressKey(key); }
    void ReleaseKey(int key) { GetInput().ReleaseKey(key); }
    // Press, one frame, release.
    void TapKey(int key);
    // Mouse position in pixels with the origin at the bottom left.
    void MoveMouse(Vec2 position) { GetInput().MoveMouseTo(position); }
    void PressMouse(MouseButton b = MouseButton::Left) { GetInput().PressMouse(b); }
    void ReleaseMouse(MouseButton b = MouseButton::Left) { GetInput().ReleaseMouse(b); }
    // Move there, press for one frame, release in the next.
    void Click(Vec2 position, MouseButton b = MouseButton::Left);
    void Type(std::string_view utf8) { GetInput().AddText(utf8); }
    void SetTouches(std::vector<Touch> touches) { GetInput().SetTouches(std::move(touches)); }

private:
    HeadlessPlatform headless;
    Engine engine;
    float frameTime;
    bool started = false;
};

}  // namespace eng
