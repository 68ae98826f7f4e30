/*
 * Drives an engine at a fixed frame time, starting it on the first Step, and plays taps and clicks
 * as presses and releases around stepped frames.
 */
#include "engine/app/Sim.h"

#include <cmath>

namespace eng {

Sim::Sim(float frameTime, Platform* platform) : engine(platform ? *platform : headless), frameTime(frameTime) {}

void Sim::Step(int frames) {
    if (!started) {
        started = true;
        engine.Start();
    }
    for (int i = 0; i < frames; ++i) engine.Frame(frameTime);
}

// The small slack absorbs rounding: a quotient of 3.0000000001 gives 3 frames, not 4.
void Sim::StepSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds / frameTime - 1e-9))); }

void Sim::TapKey(int key) {
    PressKey(key);
    Step();
    ReleaseKey(key);
}

void Sim::Click(Vec2 position, MouseButton b) {
    MoveMouse(position);
    PressMouse(b);
    Step();
    ReleaseMouse(b);
    Step();
}

}  // namespace eng
