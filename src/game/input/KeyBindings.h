#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "game/input/Action.h"

namespace game {

// The binding table: which keys and mouse buttons stand for each button action, two slots per
// action (slot 0 a key, slot 1 an alternative such as an arrow key or a mouse button). The axes
// are derived: Throttle from DriveForward/DriveBack, Steering from TurnRight/TurnLeft, the look
// and zoom axes from the mouse. Fire's slot 0 is SettingsData::FireKey itself, so the fire key
// keeps its own saved value and every reader of it sees a rebinding at once.
class KeyBindings {
public:
    static constexpr int kSlots = 2;
    // A binding code: a key code (eng::Key; printable keys are their ASCII codes), a mouse button
    // (MouseCode), or kNone.
    static constexpr int kNone = 0;
    static constexpr int kMouseBase = 1000;
    static constexpr int MouseCode(eng::MouseButton b) { return kMouseBase + static_cast<int>(b); }
    static bool IsMouse(int code) { return code >= kMouseBase && code < kMouseBase + 3; }
    static eng::MouseButton MouseOf(int code) { return static_cast<eng::MouseButton>(code - kMouseBase); }
    // A code a slot may hold: kNone, a key below eng::Key::kCount, or one of the three buttons.
    static bool ValidCode(int code);

    using Slots = std::array<int, kSlots>;
    struct Place {
        Action action;
        int slot;
        bool operator==(const Place&) const = default;
    };

    // Today's keys; the axes have none.
    static Slots Defaults(Action a);
    static int Get(Action a, int slot);
    // False for the axes (they follow the buttons and the mouse) and for Fire's left mouse
    // button, which always fires.
    static bool Rebindable(Action a, int slot) {
        return !IsAxis(a) && slot >= 0 && slot < kSlots && !(a == Action::Fire && slot == 1);
    }
    // The first slot holding `code` (kNone is never found).
    static std::optional<Place> Find(int code);

    // Puts `code` in the slot. A code already held elsewhere is a conflict, resolved by a swap: the
    // other slot takes this slot's old code, so no action loses its only key without the player
    // seeing it. Returns the other slot when it swapped. Invalid codes, codes held by a slot that
    // cannot be rebound, and slots that cannot be rebound are refused (nothing changes, nullopt).
    static std::optional<Place> Rebind(Action a, int slot, int code);
    static void ResetToDefaults();

    // The stable name of a button action in saved tables ("fire", "repair"); empty for the axes.
    static std::string_view SavedName(Action a);
    static std::optional<Action> ActionNamed(std::string_view name);

    // What the player sees for a code: "Space", "W", "LMB".
    static std::string CodeName(int code);

    // The saved form: one "action:code,code" entry per rebindable action, joined by ";"; Fire's
    // key is saved with the other settings. Load takes a table only when every entry is sound and
    // every rebindable action is present (but see AddedLater), and otherwise keeps the defaults
    // (returns false).
    static std::string Serialize();
    static bool Load(std::string_view saved);
    // Actions added after tables were first saved: a table without them still loads (they keep
    // their defaults where no other action holds the key).
    static bool AddedLater(Action a);

private:
    static void Set(Action a, int slot, int code);
    static std::array<Slots, kActionCount> MakeDefaults();
    static inline std::array<Slots, kActionCount> table = MakeDefaults();
};

}  // namespace game
