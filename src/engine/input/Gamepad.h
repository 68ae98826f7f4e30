#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/math/Math.h"

namespace eng {

// Buttons and axes of a game controller in the common layout (the one SDL's game-controller
// mapping gives nearly every pad): A at the bottom of the four face buttons, B on the right, X on
// the left, Y at the top.
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    kCount
};
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::kCount);

enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, kCount };
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::kCount);

// The game controllers' state in this frame, all connected pads merged into one (a button is held
// while it is held on any pad). Raw axis values are kept as fed; the readers below apply the
// dead zones and the response curve.
class Gamepad {
public:
    // Sticks: inside this radius of rest the stick reads 0; beyond it the distance is rescaled to
    // 0..1 and raised to kCurve, so small movements give fine control and the edge gives 1.
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kCurve = 1.6f;
    // Triggers read 0 below this and are rescaled to 0..1 above it.
    static constexpr float kTriggerDeadZone = 0.1f;
    // A trigger counts as a pressed button past this (after the dead zone).
    static constexpr float kTriggerPress = 0.5f;
    // Stick deflection (after the dead zone) that counts as using the pad.
    static constexpr float kActivity = 0.05f;

    bool Connected() const { return connected > 0; }
    int ConnectedCount() const { return connected; }
    // The last pad was unplugged this frame.
    bool DisconnectedThisFrame() const { return disconnectedNow; }
    bool ConnectedThisFrame() const { return connectedNow; }

    bool Held(PadButton b) const { return Valid(b) && held[Index(b)]; }
    bool Pressed(PadButton b) const { return Valid(b) && pressed[Index(b)]; }
    bool Released(PadButton b) const { return Valid(b) && released[Index(b)]; }

    // Left or right stick after the dead zone and curve: x right, y up, length at most 1.
    Vec2 LeftStick() const { return Stick(PadAxis::LeftX, PadAxis::LeftY); }
    Vec2 RightStick() const { return Stick(PadAxis::RightX, PadAxis::RightY); }
    // 0..1 after the dead zone.
    float Trigger(PadAxis which) const;
    // A trigger as a button: past kTriggerPress now, and whether it crossed that this frame.
    bool TriggerHeld(PadAxis which) const { return Trigger(which) >= kTriggerPress; }
    bool TriggerPressed(PadAxis which) const;
    bool TriggerReleased(PadAxis which) const;
    // As fed: sticks -1..1 with y down (the devices' convention), triggers 0..1.
    float Raw(PadAxis a) const { return Valid(a) ? axes[Index(a)] : 0; }

    // Short names to show the player ("A", "LB", "D-pad up", "RT").
    static std::string_view ButtonName(PadButton b);
    static std::string_view AxisName(PadAxis a);

    // Feeding, from the platform layer or a test. Each returns true when the change is the player
    // using the pad (a press, or an axis moved out of its dead zone).
    bool Press(PadButton b);
    bool Release(PadButton b);
    bool SetAxis(PadAxis a, float value);
    void OnConnected();
    // Releases every button and centres every axis when the last pad goes.
    void OnDisconnected();
    // Clears what lasts one frame.
    void EndFrame();

private:
    static bool Valid(PadButton b) { return static_cast<int>(b) < kPadButtonCount; }
    static bool Valid(PadAxis a) { return static_cast<int>(a) < kPadAxisCount; }
    static int Index(PadButton b) { return static_cast<int>(b); }
    static int Index(PadAxis a) { return static_cast<int>(a); }
    Vec2 Stick(PadAxis x, PadAxis y) const;
    float TriggerOf(float raw) const;

    std::array<bool, kPadButtonCount> held{}, pressed{}, released{};
    std::array<float, kPadAxisCount> axes{};
    std::array<float, kPadAxisCount> axesAtFrameStart{};
    int connected = 0;
    bool disconnectedNow = false, connectedNow = false;
};

}  // namespace eng
