#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Gamepad.h"
#include "game/input/Action.h"

namespace eng {
class Input;
}

namespace game {

// The game controller's bindings: one pad control per button action, and the pad's own look
// settings. The driving and look axes are the sticks and are not bound here. Saved with the
// settings under "set_padBind", "set_padSens" and "set_padInvY".
//
// While the gun sight is on, the controls bound to EngineMode and Cockpit (LB and RB by default)
// zoom out and in instead; GamepadSource applies that.
class PadBindings {
public:
    // A binding code: kNone, a pad button (ButtonCode) or one of the two triggers.
    static constexpr int kNone = 0;
    static constexpr int kLeftTrigger = 1 + eng::kPadButtonCount;
    static constexpr int kRightTrigger = kLeftTrigger + 1;
    static constexpr int ButtonCode(eng::PadButton b) { return 1 + static_cast<int>(b); }
    static bool ValidCode(int code) { return code >= kNone && code <= kRightTrigger; }

    // Right-stick turn rate at full deflection, in the mouse-axis units of TankInput per second
    // (times LookSensitivity): about 120 degrees a second with the default aiming sensitivity.
    static constexpr float kLookRate = 40;
    static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 3;
    static inline float LookSensitivity = 1;
    static inline bool InvertY = false;

    static int Defaults(Action a);
    static int Get(Action a);
    // Button actions only (the axes are the sticks).
    static bool Rebindable(Action a) { return !IsAxis(a); }
    // Binds `code` to `a`; an action that held it takes `a`'s old code (a swap, as on the
    // keyboard). Returns the action that changed with it. Refused (nullopt, nothing changes) for
    // axes and invalid codes.
    static std::optional<Action> Rebind(Action a, int code);
    static void ResetToDefaults();

    // This frame's state of the control behind `code`.
    static bool Held(const eng::Input& in, int code);
    static bool Pressed(const eng::Input& in, int code);
    static bool Released(const eng::Input& in, int code);
    // The pad control pressed this frame, if any (for rebinding by pressing it).
    static std::optional<int> PressedCode(const eng::Input& in);
    static std::string CodeName(int code);

    // Saved form: "action:code" entries joined by ";". A table that is not sound in every entry
    // is refused and the defaults stay (Load returns false).
    static std::string Serialize();
    static bool Load(std::string_view saved);
    // The three saved keys; Save does nothing before LoadSettings has run.
    static void LoadSettings();
    static void SaveSettings();

private:
    static std::array<int, kActionCount> MakeDefaults();
    static inline std::array<int, kActionCount> table = MakeDefaults();
    static inline bool loaded = false;
};

}  // namespace game
