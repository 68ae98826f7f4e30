#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/app/SdlGamepads.h"
#include "engine/input/Input.h"

namespace eng::test {

// A game controller made by SDL's virtual joystick driver: SDL maps it as a standard pad, so
// everything from SDL's events on is the path a real controller takes. Pump() moves SDL's
// events through SdlGamepads into the given Input.
class VirtualPad {
public:
    VirtualPad() {
        ok = pads.Start();
        if (!ok) return;
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.name = "Test pad";
        device = SDL_JoystickAttachVirtualEx(&d);
        ok = device >= 0;
        if (ok) joystick = SDL_JoystickOpen(device);
        ok = ok && joystick;
    }
    ~VirtualPad() { Unplug(); }

    bool Ok() const { return ok; }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
    // -1..1 for sticks (y down), 0..1 for triggers.
    void Axis(SDL_GameControllerAxis a, float v) {
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(v * 32767));
    }
    void Unplug() {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        device = -1;
    }
    void Pump(Input& in) {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.Handle(e, in);
    }
    SdlGamepads& Pads() { return pads; }

private:
    SdlGamepads pads;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    bool ok = false;
};

}  // namespace eng::test
