#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

// SDL's game controllers fed into the engine's Input: every controller SDL maps is opened when
// the subsystem starts and when it is plugged in, closed when it is pulled out; their buttons and
// axes go to Input's one merged pad. Owns the open controllers and closes them (and the
// subsystem it started) when destroyed.
class SdlGamepads {
public:
    SdlGamepads() = default;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;
    ~SdlGamepads();

    // Starts SDL's game-controller subsystem. Controllers already present arrive as device-added
    // events, so the first PollEvents opens them. False (logged once) when SDL cannot start it:
    // the game then simply has no pads.
    bool Start();
    // True when the event was a controller's and has been taken into `input`.
    bool Handle(const SDL_Event& e, Input& input);
    int OpenCount() const { return static_cast<int>(open.size()); }

private:
    void Open(int deviceIndex, Input& input);
    void Close(int32_t instanceId, Input& input);

    struct Pad {
        _SDL_GameController* controller;
        int32_t instanceId;
    };
    std::vector<Pad> open;
    bool started = false;
};

}  // namespace eng
