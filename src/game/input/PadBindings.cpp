/*
 * Maps each action to one pad control code, answers button queries for a code, and stores the
 * table with the look settings in the device preferences. A code stands for a trigger or a button,
 * and Held, Pressed and Released try the two in that order. Action names in the saved text come
 * from KeyBindings, so the pad and keyboard tables share them. LoadSettings has to run before
 * SaveSettings, which does nothing until then.
 */
#include "game/input/PadBindings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/input/KeyBindings.h"

namespace game {
namespace {

using eng::PadAxis;
using eng::PadButton;

std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<PadAxis> TriggerOf(int code) {
    if (code == PadBindings::kLeftTrigger) return PadAxis::LeftTrigger;
    if (code == PadBindings::kRightTrigger) return PadAxis::RightTrigger;
    return std::nullopt;
}

// Button codes are the enum value plus one: code 1 is PadButton value 0, and eng::kPadButtonCount
// is the highest code accepted. Anything outside that range gives nullopt before the cast.
std::optional<PadButton> ButtonOf(int code) {
    if (code < 1 || code > eng::kPadButtonCount) return std::nullopt;
    return static_cast<PadButton>(code - 1);
}

}  // namespace

int PadBindings::Defaults(Action a) {
    switch (a) {
        case Action::Fire:
            return kRightTrigger;
        case Action::Sight:
            return kLeftTrigger;
        case Action::EngineMode:
            return ButtonCode(PadButton::LeftShoulder);
        case Action::Cockpit:
            return ButtonCode(PadButton::RightShoulder);
        case Action::NextShell:
            return ButtonCode(PadButton::X);
        case Action::Airstrike:
            return ButtonCode(PadButton::A);
        case Action::Recon:
            return ButtonCode(PadButton::Y);
        case Action::Kamikaze:
            return ButtonCode(PadButton::B);
        case Action::RepairKit:
            return ButtonCode(PadButton::DpadUp);
        case Action::MedKit:
            return ButtonCode(PadButton::DpadRight);
        case Action::Extinguisher:
            return ButtonCode(PadButton::DpadDown);
        case Action::SmokeScreen:
            return ButtonCode(PadButton::DpadLeft);
        case Action::Map:
            return ButtonCode(PadButton::Back);
        case Action::Chat:
            return ButtonCode(PadButton::LeftStick);
        case Action::TurretLock:
            return ButtonCode(PadButton::RightStick);
        case Action::Pause:
            return ButtonCode(PadButton::Start);
        // The axes, the four driving buttons, Scoreboard and FrameStats end up here too.
        default:
            return kNone;  // back to the hangar goes through the pause menu, which asks first
    }
}

std::array<int, kActionCount> PadBindings::MakeDefaults() {
    std::array<int, kActionCount> t{};
    for (int i = 0; i < kActionCount; ++i) t[static_cast<size_t>(i)] = Defaults(static_cast<Action>(i));
    return t;
}

int PadBindings::Get(Action a) {
    return table[static_cast<size_t>(Index(a))];
}

std::optional<Action> PadBindings::Rebind(Action a, int code) {
    if (!Rebindable(a) || !ValidCode(code)) return std::nullopt;
    const int old = Get(a);
    if (old == code) return std::nullopt;
    std::optional<Action> other;
    // Many actions may be unbound at once, so setting kNone skips the search and takes nothing
    // from another action.
    if (code != kNone)
        for (int i = 0; i < kActionCount; ++i)
            if (table[static_cast<size_t>(i)] == code) other = static_cast<Action>(i);
    // Moving Fire from its default right trigger to X, for example, gives the right trigger to
    // NextShell, which held X. The other action is never `a` itself, whose entry still holds the
    // old code.
    if (other) table[static_cast<size_t>(Index(*other))] = old;
    table[static_cast<size_t>(Index(a))] = code;
    return other;
}

void PadBindings::ResetToDefaults() {
    table = MakeDefaults();
}

// A code that is neither a trigger nor a button reads as false, here and in Pressed and Released.
bool PadBindings::Held(const eng::Input& in, int code) {
    if (const auto t = TriggerOf(code)) return in.Pad().TriggerHeld(*t);
    if (const auto b = ButtonOf(code)) return in.Pad().Held(*b);
    return false;
}

bool PadBindings::Pressed(const eng::Input& in, int code) {
    if (const auto t = TriggerOf(code)) return in.Pad().TriggerPressed(*t);
    if (const auto b = ButtonOf(code)) return in.Pad().Pressed(*b);
    return false;
}

bool PadBindings::Released(const eng::Input& in, int code) {
    if (const auto t = TriggerOf(code)) return in.Pad().TriggerReleased(*t);
    if (const auto b = ButtonOf(code)) return in.Pad().Released(*b);
    return false;
}

std::optional<int> PadBindings::PressedCode(const eng::Input& in) {
    // When two controls go down in the same frame the lower code wins. A control with a code above
    // kRightTrigger would not be found.
    for (int code = 1; code <= kRightTrigger; ++code)
        if (Pressed(in, code)) return code;
    return std::nullopt;
}

std::string PadBindings::CodeName(int code) {
    if (const auto t = TriggerOf(code)) return std::string(eng::Gamepad::AxisName(*t));
    if (const auto b = ButtonOf(code)) return std::string(eng::Gamepad::ButtonName(*b));
    return "—";
}

std::string PadBindings::Serialize() {
    std::string out;
    for (int i = 0; i < kActionCount; ++i) {
        const Action a = static_cast<Action>(i);
        if (!Rebindable(a)) continue;
        // The separator goes between entries and not after the last, because Load rejects an empty
        // entry.
        if (!out.empty()) out += ';';
        out += KeyBindings::SavedName(a);
        out += ':';
        out += std::to_string(Get(a));
    }
    return out;
}

bool PadBindings::Load(std::string_view saved) {
    // The defaults go in first, so a false return leaves them in force.
    table = MakeDefaults();
    std::array<int, kActionCount> next = MakeDefaults();
    std::array<bool, kActionCount> seen{};
    size_t start = 0;
    // For "map:1;chat:2", 12 characters long, start goes 0, 6, 13 and the loop ends. A trailing
    // ';' would leave start equal to the size, and the <= lets that empty entry through to fail
    // for want of a colon.
    while (start <= saved.size()) {
        // For the last entry find returns npos, the largest size_t, which min turns into the end
        // of the text.
        const size_t end = std::min(saved.find(';', start), saved.size());
        const std::string_view entry = saved.substr(start, end - start);
        start = end + 1;
        const size_t colon = entry.find(':');
        if (colon == std::string_view::npos) return false;
        const std::optional<Action> a = KeyBindings::ActionNamed(entry.substr(0, colon));
        const std::optional<int> code = ParseInt(entry.substr(colon + 1));
        // The tests for a missing action and a missing code come before the dereferences that rely
        // on them, so the order matters.
        if (!a || !Rebindable(*a) || !code || !ValidCode(*code) || seen[static_cast<size_t>(Index(*a))])
            return false;
        seen[static_cast<size_t>(Index(*a))] = true;
        next[static_cast<size_t>(Index(*a))] = *code;
    }
    // Every button action present, and no control standing for two of them.
    std::vector<int> codes;
    for (int i = 0; i < kActionCount; ++i) {
        if (!Rebindable(static_cast<Action>(i))) continue;
        // An action added later keeps the default already in next, and that code still takes part
        // in the duplicate check.
        if (!seen[static_cast<size_t>(i)] && !KeyBindings::AddedLater(static_cast<Action>(i))) return false;
        if (next[static_cast<size_t>(i)] != kNone) codes.push_back(next[static_cast<size_t>(i)]);
    }
    std::sort(codes.begin(), codes.end());
    if (std::adjacent_find(codes.begin(), codes.end()) != codes.end()) return false;
    table = next;
    return true;
}

void PadBindings::LoadSettings() {
    auto& p = eng::DevicePrefs();
    const std::string saved = p.GetString("set_padBind", "");
    // The result of Load can be ignored, because it falls back to the defaults by itself when it
    // refuses the text.
    if (!saved.empty()) Load(saved);
    else ResetToDefaults();
    const float sens = p.GetFloat("set_padSens", 1);
    // clamp would let NaN through, since comparisons with it are false, so non-finite values
    // become 1 before the limits apply.
    LookSensitivity = std::isfinite(sens) ? std::clamp(sens, kMinSensitivity, kMaxSensitivity) : 1;
    InvertY = p.GetInt("set_padInvY", 0) == 1;
    loaded = true;
}

void PadBindings::SaveSettings() {
    // Saving before LoadSettings has run would overwrite the player's stored values with the
    // starting ones.
    if (!loaded) return;
    auto& p = eng::DevicePrefs();
    p.SetString("set_padBind", Serialize());
    p.SetFloat("set_padSens", LookSensitivity);
    p.SetInt("set_padInvY", InvertY ? 1 : 0);
    p.Save();
}

}  // namespace game
