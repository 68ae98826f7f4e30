/*
 * Merges the events of all connected pads into one state and answers queries about it. Feeding
 * calls store raw axis values and set held and one-frame flags; the readers apply dead zones and
 * the stick curve on demand. EndFrame must run once per frame after the readers, since it clears
 * the flags and takes the axis snapshot that trigger edges are measured against.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>
#include <cmath>

namespace eng {

// The dead zone is round, so direction is kept: dividing by len leaves a unit vector, scaled by
// the curve. A raw x of 0.6 with y at 0 gives (0.6 - 0.2) / 0.8 = 0.5, and 0.5 to the power 1.6 is
// about 0.33.
Vec2 Gamepad::Stick(PadAxis ax, PadAxis ay) const {
    const Vec2 raw(axes[Index(ax)], -axes[Index(ay)]);
    const float len = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    // Also keeps a stick at rest from dividing by zero below.
    if (len <= kStickDeadZone) return Vec2(0);
    // Corner positions can be longer than 1, so the result is capped.
    const float scaled = std::min(1.0f, (len - kStickDeadZone) / (1 - kStickDeadZone));
    return raw * (std::pow(scaled, kCurve) / len);
}

// A raw 0.55 reads as 0.45 / 0.9, about 0.5, which is where a trigger starts to count as pressed.
float Gamepad::TriggerOf(float raw) const {
    if (raw <= kTriggerDeadZone) return 0;
    return std::min(1.0f, (raw - kTriggerDeadZone) / (1 - kTriggerDeadZone));
}

float Gamepad::Trigger(PadAxis which) const {
    if (which != PadAxis::LeftTrigger && which != PadAxis::RightTrigger) return 0;
    return TriggerOf(axes[Index(which)]);
}

// Compares the frame's start with now, so a pull that begins and ends between two EndFrame calls
// reports nothing.
bool Gamepad::TriggerPressed(PadAxis which) const {
    if (which != PadAxis::LeftTrigger && which != PadAxis::RightTrigger) return false;
    return TriggerOf(axesAtFrameStart[Index(which)]) < kTriggerPress && TriggerHeld(which);
}

bool Gamepad::TriggerReleased(PadAxis which) const {
    if (which != PadAxis::LeftTrigger && which != PadAxis::RightTrigger) return false;
    return TriggerOf(axesAtFrameStart[Index(which)]) >= kTriggerPress && !TriggerHeld(which);
}

bool Gamepad::Press(PadButton b) {
    if (!Valid(b) || held[Index(b)]) return false;
    held[Index(b)] = true;
    pressed[Index(b)] = true;
    return true;
}

// Returns false on every path, because letting go does not count as using the pad.
bool Gamepad::Release(PadButton b) {
    if (!Valid(b) || !held[Index(b)]) return false;
    held[Index(b)] = false;
    released[Index(b)] = true;
    return false;
}

bool Gamepad::SetAxis(PadAxis a, float value) {
    // NaN would pass through std::clamp, so non-finite values are refused and the old value stays.
    if (!Valid(a) || !std::isfinite(value)) return false;
    const bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
    axes[Index(a)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    if (trigger) return Trigger(a) > kActivity;
    // Tests the whole stick, because the dead zone depends on both axes together.
    const Vec2 s = (a == PadAxis::LeftX || a == PadAxis::LeftY) ? LeftStick() : RightStick();
    return std::abs(s.x) > kActivity || std::abs(s.y) > kActivity;
}

void Gamepad::OnConnected() {
    ++connected;
    connectedNow = true;
}

void Gamepad::OnDisconnected() {
    // A surplus disconnect is ignored, so the count cannot go negative.
    if (connected == 0) return;
    if (--connected > 0) return;
    // Going through Release sets the released flags for buttons that were down, so readers see
    // them go up this frame.
    for (int b = 0; b < kPadButtonCount; ++b) Release(static_cast<PadButton>(b));
    // axesAtFrameStart is left alone, so a trigger held at the frame's start still reports
    // TriggerReleased.
    axes.fill(0);
    disconnectedNow = true;
}

void Gamepad::EndFrame() {
    pressed.fill(false);
    released.fill(false);
    axesAtFrameStart = axes;
    disconnectedNow = connectedNow = false;
}

std::string_view Gamepad::ButtonName(PadButton b) {
    switch (b) {
        case PadButton::A:
            return "A";
        case PadButton::B:
            return "B";
        case PadButton::X:
            return "X";
        case PadButton::Y:
            return "Y";
        case PadButton::Back:
            return "Back";
        case PadButton::Guide:
            return "Guide";
        case PadButton::Start:
            return "Start";
        case PadButton::LeftStick:
            return "L3";
        case PadButton::RightStick:
            return "R3";
        case PadButton::LeftShoulder:
            return "LB";
        case PadButton::RightShoulder:
            return "RB";
        case PadButton::DpadUp:
            return "D-pad ↑";
        case PadButton::DpadDown:
            return "D-pad ↓";
        case PadButton::DpadLeft:
            return "D-pad ←";
        case PadButton::DpadRight:
            return "D-pad →";
        // Falls to "None", as do values outside the enum.
        case PadButton::kCount:
            break;
    }
    return "None";
}

std::string_view Gamepad::AxisName(PadAxis a) {
    switch (a) {
        case PadAxis::LeftX:
        case PadAxis::LeftY:
            return "Left stick";
        case PadAxis::RightX:
        case PadAxis::RightY:
            return "Right stick";
        case PadAxis::LeftTrigger:
            return "LT";
        case PadAxis::RightTrigger:
            return "RT";
        case PadAxis::kCount:
            break;
    }
    return "None";
}

}  // namespace eng
