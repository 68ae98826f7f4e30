/*
 * Turns SDL's game controller events into pad input for the engine. Handle is the way in: device
 * events go to Open and Close, which keep the `open` list and report each change to Input, while
 * button and axis events are translated and passed on only for controllers in that list. Start has
 * to bring up SDL's controller subsystem first. Input is not told which controller a press came
 * from.
 */
#include "engine/app/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Empty for a button the engine has no use for; Handle then drops the event but still counts it as
// handled.
std::optional<PadButton> ButtonOf(uint8_t sdl) {
    switch (sdl) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;  // paddles, touchpads and the like have no use here
    }
}

std::optional<PadAxis> AxisOf(uint8_t sdl) {
    switch (sdl) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Controllers are closed while the subsystem is still up. SDL counts the starts of a subsystem, so
// it is quit only if Start succeeded here; an extra quit could end it for another user.
SdlGamepads::~SdlGamepads() {
    for (const Pad& p : open) SDL_GameControllerClose(p.controller);
    open.clear();
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// May be called again: after a success it does nothing, after a failure it tries once more.
bool SdlGamepads::Start() {
    if (started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warn("game controllers are not available: {}", SDL_GetError());
        return false;
    }
    started = true;
    return true;
}

void SdlGamepads::Open(int deviceIndex, Input& input) {
    // Joysticks for which SDL has no controller mapping are passed over.
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A second report of an open device must not add a second entry, since a removal takes out
    // just one and PadConnected would be sent twice.
    if (std::any_of(open.begin(), open.end(), [id](const Pad& p) { return p.instanceId == id; })) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warn("cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // Kept under the instance id, because button, axis and removal events carry that id, while
    // device indexes can shift as devices come and go.
    open.push_back({c, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))});
    input.PadConnected();
    // SDL gives null when it knows no name, and null must not reach the formatter.
    const char* name = SDL_GameControllerName(c);
    Log::Info("game controller connected: {}", name ? name : "unnamed");
}

void SdlGamepads::Close(int32_t instanceId, Input& input) {
    auto it = std::find_if(open.begin(), open.end(), [instanceId](const Pad& p) { return p.instanceId == instanceId; });
    // The removed device may never have been opened, so PadDisconnected is sent only for one that
    // had its PadConnected.
    if (it == open.end()) return;
    SDL_GameControllerClose(it->controller);
    open.erase(it);
    input.PadDisconnected();
    Log::Info("game controller disconnected");
}

// True means that the event was a controller event of a kind handled here, even if it was ignored,
// so the caller need not look at it further.
bool SdlGamepads::Handle(const SDL_Event& e, Input& input) {
    const auto known = [this](int32_t id) {
        return std::any_of(open.begin(), open.end(), [id](const Pad& p) { return p.instanceId == id; });
    };
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(e.cdevice.which, input);  // `which` is a device index here
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which, input);  // and an instance id here
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!known(e.cbutton.which)) return true;
            if (const auto b = ButtonOf(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    input.PressPad(*b);
                else
                    input.ReleasePad(*b);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (!known(e.caxis.which)) return true;
            // -32768 divides to slightly less than -1, hence the lower clamp; 32767 gives exactly
            // 1, so no upper one is needed.
            if (const auto a = AxisOf(e.caxis.axis)) {
                // Sticks -32768..32767, triggers 0..32767.
                const float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
                input.SetPadAxis(*a, v);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace eng
