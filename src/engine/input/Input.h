#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/math/Math.h"

namespace eng {

// Key codes: printable keys are their ASCII codes (lower-case letters, Space = 32); the others
// are below. Codes at or above Key::kCount are ignored.
namespace Key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Delete = 127;
inline constexpr int KeypadEnter = 271;
inline constexpr int UpArrow = 273;
inline constexpr int DownArrow = 274;
inline constexpr int RightArrow = 275;
inline constexpr int LeftArrow = 276;
inline constexpr int Insert = 277;
inline constexpr int Home = 278;
inline constexpr int End = 279;
inline constexpr int PageUp = 280;
inline constexpr int PageDown = 281;
inline constexpr int F1 = 282;  // F2 .. F12 follow
inline constexpr int RightShift = 303;
inline constexpr int LeftShift = 304;
inline constexpr int RightControl = 305;
inline constexpr int LeftControl = 306;
inline constexpr int RightAlt = 307;
inline constexpr int LeftAlt = 308;
inline constexpr int kCount = 512;
}  // namespace Key

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The kind of device the player used last: a key, a mouse button, a mouse movement or the wheel
// is the keyboard and mouse; a pad button or a stick or trigger out of its dead zone is the pad; a
// new touch is the touch screen.
enum class InputDevice : uint8_t { KeyboardMouse, Gamepad, Touch };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};  // pixels, origin at the bottom left
    Vec2 delta{0};     // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

// The input state of the current frame. The platform layer (or a test) feeds it; the frame loop
// clears the per-frame parts (pressed, released, movement, wheel, text) after the frame.
class Input {
public:
    // Mouse axes are this frame's movement in pixels times this factor; the wheel axis is notches
    // times this factor (positive = away from the user).
    static constexpr float kMouseAxisScale = 0.1f;

    bool GetKey(int key) const { return Valid(key) && held[key]; }
    bool GetKeyDown(int key) const { return Valid(key) && pressed[key]; }
    bool GetKeyUp(int key) const { return Valid(key) && released[key]; }
    // Keys that went down this frame, in order (for the GUI's key-down event).
    const std::vector<int>& KeysDown() const { return keysDownOrder; }

    bool GetMouseButton(MouseButton b) const { return mouseHeld[Index(b)]; }
    bool GetMouseButtonDown(MouseButton b) const { return mousePressed[Index(b)]; }
    bool GetMouseButtonUp(MouseButton b) const { return mouseReleased[Index(b)]; }
    // Pixels with the origin at the bottom left of the window.
    Vec2 MousePosition() const { return mousePosition; }
    Vec2 MouseDelta() const { return mouseDelta; }
    float ScrollDelta() const { return scroll; }

    // "Vertical" (W/S, up/down arrows), "Horizontal" (D/A, right/left arrows) as -1, 0 or 1;
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel" as this frame's movement. Unknown names read 0.
    float GetAxis(std::string_view name) const;

    const std::vector<Touch>& Touches() const { return touches; }
    int TouchCount() const { return static_cast<int>(touches.size()); }

    // A short name for a key code to show the player ("Space", "F5", "Q"); "None" for codes
    // outside the table.
    static std::string KeyName(int key);

    // UTF-8 text typed this frame (for text fields).
    const std::string& TextTyped() const { return text; }

    bool CursorLocked() const { return cursorLocked; }
    bool CursorVisible() const { return cursorVisible; }
    void SetCursorLocked(bool on) { cursorLocked = on; }
    void SetCursorVisible(bool on) { cursorVisible = on; }

    bool IsMobilePlatform() const { return mobile; }
    void SetMobilePlatform(bool on) { mobile = on; }

    // Window size in pixels, for conversions between screen and GUI coordinates.
    Vec2 ScreenSize() const { return screenSize; }
    void SetScreenSize(Vec2 size) { screenSize = size; }
    // How dense the display is, for the GUI's size rule: drawable pixels per window point on
    // HiDPI desktops, dots per inch over 160 on phones, 1 on ordinary screens.
    float PixelDensity() const { return pixelDensity; }
    void SetPixelDensity(float d) { pixelDensity = d > 0 ? d : 1; }

    // Game controllers, all connected pads as one.
    const Gamepad& Pad() const { return pad; }
    InputDevice LastDevice() const { return lastDevice; }

    bool QuitRequested() const { return quit; }
    void RequestQuit() { quit = true; }

    // The application's life cycle on phones. In the background nothing is drawn and the frame
    // loop only waits for events; the Entered and LowMemory flags hold for the frame in which the
    // change arrived.
    bool InBackground() const { return background; }
    bool EnteredBackground() const { return enteredBackground; }
    bool EnteredForeground() const { return enteredForeground; }
    bool LowMemory() const { return lowMemory; }
    // A change sets this frame's Entered flag; the same state again changes nothing.
    void SetBackground(bool on);
    void ReportLowMemory() { lowMemory = true; }

    // A text field has the keyboard: a phone shows its on-screen keyboard while this is on.
    bool TextInputWanted() const { return textInputWanted; }
    void SetTextInputWanted(bool on) { textInputWanted = on; }

    // Feeding, from the platform layer or a test.
    void PressKey(int key);
    void ReleaseKey(int key);
    void PressMouse(MouseButton b);
    void ReleaseMouse(MouseButton b);
    // Also adds to this frame's movement, except for the first position ever reported: the pointer
    // entering the window has not moved (else the first frame would swing a mouse-aimed view).
    void MoveMouseTo(Vec2 position);
    void AddMouseMotion(Vec2 delta);  // relative motion (cursor locked)
    void AddScroll(float notches) {
        scroll += notches;
        lastDevice = InputDevice::KeyboardMouse;
    }
    void AddText(std::string_view utf8) { text.append(utf8); }
    void SetTouches(std::vector<Touch> t);
    void PressPad(PadButton b);
    void ReleasePad(PadButton b) { pad.Release(b); }
    // Sticks -1..1 with y down, triggers 0..1, as the devices report them.
    void SetPadAxis(PadAxis a, float value);
    void PadConnected() { pad.OnConnected(); }
    void PadDisconnected() { pad.OnDisconnected(); }
    // Every touch ends as cancelled this frame (focus lost, the app left the screen).
    void CancelTouches();
    // Releases every key and button (focus lost).
    void ReleaseAll();

    // Clears what lasts one frame.
    void EndFrame();

private:
    static bool Valid(int key) { return key >= 0 && key < Key::kCount; }
    static int Index(MouseButton b) { return static_cast<int>(b); }
    float KeyAxis(int positive, int negative, int positiveAlt, int negativeAlt) const;

    std::bitset<Key::kCount> held, pressed, released;
    std::vector<int> keysDownOrder;
    bool mouseHeld[3] = {}, mousePressed[3] = {}, mouseReleased[3] = {};
    float pixelDensity = 1;
    Vec2 mousePosition{0}, mouseDelta{0};
    bool mouseSeen = false;  // a position has been reported
    float scroll = 0;
    std::vector<Touch> touches;
    Gamepad pad;
    InputDevice lastDevice = InputDevice::KeyboardMouse;
    std::string text;
    Vec2 screenSize{1280, 720};
    bool cursorLocked = false, cursorVisible = true, mobile = false, quit = false;
    bool background = false, enteredBackground = false, enteredForeground = false, lowMemory = false;
    bool textInputWanted = false;
};

}  // namespace eng
