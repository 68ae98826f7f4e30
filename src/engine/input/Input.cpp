/*
 * Collects keyboard, mouse, touch and pad events into the state that one frame reads. Feeding
 * calls change the lasting state, such as held keys, and also set flags or sums that hold for the
 * frame. They update lastDevice too when the event shows the player using a device. EndFrame then
 * clears the one-frame parts, so it belongs after the frame's readers and before the next events
 * are fed.
 */
#include "engine/input/Input.h"

#include <cmath>

namespace eng {

// Opposite keys cancel to 0, and holding a key together with its alternative still counts once.
float Input::KeyAxis(int positive, int negative, int positiveAlt, int negativeAlt) const {
    float v = 0;
    if (GetKey(positive) || GetKey(positiveAlt)) v += 1;
    if (GetKey(negative) || GetKey(negativeAlt)) v -= 1;
    return v;
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Vertical") return KeyAxis('w', 's', Key::UpArrow, Key::DownArrow);
    if (name == "Horizontal") return KeyAxis('d', 'a', Key::RightArrow, Key::LeftArrow);
    if (name == "Mouse X") return mouseDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return mouseDelta.y * kMouseAxisScale;
    // Three notches in one frame read as 0.3.
    if (name == "Mouse ScrollWheel") return scroll * kMouseAxisScale;
    return 0;
}

void Input::PressKey(int key) {
    if (!Valid(key) || held[key]) return;  // key repeat is not a new press
    lastDevice = InputDevice::KeyboardMouse;
    held[key] = true;
    pressed[key] = true;
    keysDownOrder.push_back(key);
}

// pressed is not cleared, so a key tapped within one frame reports both down and up although held
// is already false.
void Input::ReleaseKey(int key) {
    if (!Valid(key) || !held[key]) return;
    held[key] = false;
    released[key] = true;
}

// The button indexes a three-element array without a range check, so b must be one of the enum's
// values.
void Input::PressMouse(MouseButton b) {
    if (mouseHeld[Index(b)]) return;
    lastDevice = InputDevice::KeyboardMouse;
    mouseHeld[Index(b)] = true;
    mousePressed[Index(b)] = true;
}

void Input::ReleaseMouse(MouseButton b) {
    if (!mouseHeld[Index(b)]) return;
    mouseHeld[Index(b)] = false;
    mouseReleased[Index(b)] = true;
}

namespace {

// A mouse movement smaller than this, pixels, is a jolt of the desk, not the player taking the
// mouse: it does not change the last device used.
constexpr float kMouseNudge = 3;

// Both components must be under the limit: (2, 2) is a nudge, (3, 0) is not.
bool Nudge(Vec2 d) {
    return std::abs(d.x) < kMouseNudge && std::abs(d.y) < kMouseNudge;
}

}  // namespace

// Small movements still add to mouseDelta; they just leave lastDevice alone. The old position is
// needed for both steps, so it is overwritten last.
void Input::MoveMouseTo(Vec2 position) {
    if (mouseSeen && !Nudge(position - mousePosition)) lastDevice = InputDevice::KeyboardMouse;
    if (mouseSeen) mouseDelta += position - mousePosition;
    mousePosition = position;
    mouseSeen = true;
}

// Leaves mousePosition unchanged, as relative motion carries no position.
void Input::AddMouseMotion(Vec2 delta) {
    if (!Nudge(delta)) lastDevice = InputDevice::KeyboardMouse;
    mouseDelta += delta;
}

// Replaces the whole list. The scan must come before the move, which hands t's contents over; only
// a new touch changes lastDevice, not a finger that stays down.
void Input::SetTouches(std::vector<Touch> t) {
    for (const Touch& touch : t)
        if (touch.phase == TouchPhase::Began) lastDevice = InputDevice::Touch;
    touches = std::move(t);
}

// Pad::Press returns false for a button already held, so repeats do not switch the device.
void Input::PressPad(PadButton b) {
    if (pad.Press(b)) lastDevice = InputDevice::Gamepad;
}

void Input::SetPadAxis(PadAxis a, float value) {
    if (pad.SetAxis(a, value)) lastDevice = InputDevice::Gamepad;
}

// Leaving and returning within one frame sets both flags.
void Input::SetBackground(bool on) {
    if (on == background) return;
    background = on;
    (on ? enteredBackground : enteredForeground) = true;
}

// Ended touches keep their phase, so a finished tap is not turned into a cancelled one. EndFrame
// removes both kinds.
void Input::CancelTouches() {
    for (Touch& t : touches)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
}

// Uses the normal release calls, so GetKeyUp and GetMouseButtonUp report it this frame and
// lastDevice does not change.
void Input::ReleaseAll() {
    for (int k = 0; k < Key::kCount; ++k)
        if (held[k]) ReleaseKey(k);
    for (int b = 0; b < 3; ++b) ReleaseMouse(static_cast<MouseButton>(b));
}

// Held keys and buttons, the mouse position and lastDevice carry over to the next frame.
void Input::EndFrame() {
    pressed.reset();
    released.reset();
    keysDownOrder.clear();
    for (int b = 0; b < 3; ++b) mousePressed[b] = mouseReleased[b] = false;
    mouseDelta = Vec2(0);
    scroll = 0;
    pad.EndFrame();
    text.clear();
    enteredBackground = enteredForeground = lowMemory = false;
    // Must run before the loop below, which sets every remaining phase to Stationary and would
    // turn finished touches into resting fingers.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches) {
        // A finger with no new report next frame then reads as resting, with no movement.
        t.phase = TouchPhase::Stationary;
        t.delta = Vec2(0);
    }
}

}  // namespace eng

namespace eng {

std::string Input::KeyName(int key) {
    switch (key) {
        case Key::Backspace:
            return "Backspace";
        case Key::Tab:
            return "Tab";
        case Key::Return:
            return "Enter";
        case Key::Escape:
            return "Escape";
        case Key::Space:
            return "Space";
        case Key::Delete:
            return "Delete";
        case Key::KeypadEnter:
            return "Keypad Enter";
        case Key::UpArrow:
            return "Up";
        case Key::DownArrow:
            return "Down";
        case Key::RightArrow:
            return "Right";
        case Key::LeftArrow:
            return "Left";
        case Key::Insert:
            return "Insert";
        case Key::Home:
            return "Home";
        case Key::End:
            return "End";
        case Key::PageUp:
            return "Page Up";
        case Key::PageDown:
            return "Page Down";
        case Key::RightShift:
            return "Right Shift";
        case Key::LeftShift:
            return "Left Shift";
        case Key::RightControl:
            return "Right Ctrl";
        case Key::LeftControl:
            return "Left Ctrl";
        case Key::RightAlt:
            return "Right Alt";
        case Key::LeftAlt:
            return "Left Alt";
        default:
            break;
    }
    // F-key codes are consecutive: 285 is F1 + 3 and gives "F4".
    if (key >= Key::F1 && key < Key::F1 + 12) return "F" + std::to_string(key - Key::F1 + 1);
    // Letter codes are lower case but shown as capitals, so this must come before the general
    // printable range.
    if (key >= 'a' && key <= 'z') return std::string(1, static_cast<char>(key - 'a' + 'A'));
    // Covers codes 33 to 126; Space and Delete, at its two ends, were named in the switch.
    if (key > Key::Space && key < Key::Delete) return std::string(1, static_cast<char>(key));
    return "None";
}

}  // namespace eng
