#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/Input.h"

union SDL_Event;

namespace eng {

// Moves SDL's events into the engine's Input: key codes, mouse in pixels with the origin at the
// bottom left, wheel, touches with small finger ids and phases, text, quit and focus, and the
// application's life cycle (background, foreground, low memory). The mouse events SDL makes up
// from touches are dropped: the touches themselves are reported.
class SdlInput {
public:
    // Window size in SDL's points and the drawable size in pixels (they differ on HiDPI screens).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Before the frame's events: carries out touch ends deferred from the previous frame.
    void BeginFrame(Input& input);
    void Handle(const SDL_Event& e, Input& input);

    // The engine's code for an SDL key, or -1 for a key the game does not know.
    static int KeyCode(int32_t sdlKey);

private:
    void CancelTouches(Input& input);
    Vec2 ToPixels(float x, float y) const;
    Touch* FindTouch(std::vector<Touch>& touches, int64_t sdlFinger);
    int IdFor(int64_t sdlFinger);

    struct Finger {
        int64_t sdl;
        int id;
    };
    std::vector<Finger> fingers;
    std::vector<int64_t> deferredEnds;  // touches that began and ended in one frame
    int windowW = 1, windowH = 1, pixelW = 1, pixelH = 1;
};

}  // namespace eng
