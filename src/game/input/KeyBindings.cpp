/*
 * Holds one static table of two input codes per action, edits it and converts it to and from text.
 * Get and Set are the route to a single slot, since Fire's first slot lives in SettingsData
 * instead; Find and Rebind go through them and so see the live fire key. ResetToDefaults and Load
 * replace the whole table, starting from MakeDefaults. Load fills a local copy and assigns it
 * last. It also compares the saved codes with SettingsData::FireKey, so that setting has to be in
 * place before Load runs.
 */
#include "game/input/KeyBindings.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "game/hangar/SettingsData.h"

namespace game {
namespace {

using eng::MouseButton;
using eng::Key::DownArrow;
using eng::Key::LeftArrow;
using eng::Key::RightArrow;
using eng::Key::UpArrow;

// Stable names of the rebindable actions in the saved table (the enum's order may change).
constexpr std::array<std::pair<Action, std::string_view>, 23> kSavedNames{{
    {Action::DriveForward, "forward"},
    {Action::DriveBack, "back"},
    {Action::TurnLeft, "left"},
    {Action::TurnRight, "right"},
    {Action::Fire, "fire"},
    {Action::Sight, "sight"},
    {Action::TurretLock, "lock"},
    {Action::NextShell, "shell"},
    {Action::Cockpit, "cockpit"},
    {Action::EngineMode, "mode"},
    {Action::RepairKit, "repair"},
    {Action::MedKit, "medkit"},
    {Action::Extinguisher, "extinguisher"},
    {Action::SmokeScreen, "smoke"},
    {Action::Airstrike, "airstrike"},
    {Action::Recon, "recon"},
    {Action::Kamikaze, "kamikaze"},
    {Action::Map, "map"},
    {Action::Chat, "chat"},
    {Action::Scoreboard, "scoreboard"},
    {Action::Pause, "pause"},
    {Action::BackToHangar, "hangar"},
    {Action::FrameStats, "stats"},
}};
// 28 actions less the 5 axes leaves 23 names. The check compares counts, so a new entry must also
// bring an action and a name that no other entry uses.
static_assert(kSavedNames.size() == kActionCount - Index(Action::DriveForward), "every button is saved");

}  // namespace

// Load here and in PadBindings asks this about an action missing from a saved table: true lets the
// table through, false rejects it.
bool KeyBindings::AddedLater(Action a) {
    return a == Action::FrameStats;
}

namespace {


// Accepts a decimal integer that fills the whole view. "12x" stops early at the x, while an empty
// or overflowing number sets ec; each gives nullopt. So does a leading space or plus sign, which
// from_chars does not skip.
std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Keeps empty pieces, so the result has at least one element: "a;;b" gives three and "" gives one
// empty view. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

std::string_view KeyBindings::SavedName(Action a) {
    for (const auto& [action, name] : kSavedNames)
        if (action == a) return name;
    return {};
}

std::optional<Action> KeyBindings::ActionNamed(std::string_view name) {
    for (const auto& [a, n] : kSavedNames)
        if (n == name) return a;
    return std::nullopt;
}

bool KeyBindings::ValidCode(int code) {
    return code == kNone || (code > 0 && code < eng::Key::kCount) || IsMouse(code);
}

KeyBindings::Slots KeyBindings::Defaults(Action a) {
    switch (a) {
        case Action::DriveForward:
            return {'w', UpArrow};
        case Action::DriveBack:
            return {'s', DownArrow};
        case Action::TurnLeft:
            return {'a', LeftArrow};
        case Action::TurnRight:
            return {'d', RightArrow};
        case Action::Fire:
            return {eng::Key::Space, MouseCode(MouseButton::Left)};
        case Action::Sight:
            return {kNone, MouseCode(MouseButton::Right)};
        case Action::TurretLock:
            return {kNone, MouseCode(MouseButton::Middle)};
        case Action::NextShell:
            return {'c', kNone};
        case Action::Cockpit:
            return {'v', kNone};
        case Action::EngineMode:
            return {'x', kNone};
        case Action::RepairKit:
            return {'1', kNone};
        case Action::MedKit:
            return {'2', kNone};
        case Action::Extinguisher:
            return {'3', kNone};
        case Action::SmokeScreen:
            return {'4', kNone};
        case Action::Airstrike:
            return {'b', kNone};
        case Action::Recon:
            return {'n', kNone};
        case Action::Kamikaze:
            return {'g', kNone};
        case Action::Map:
            return {'m', kNone};
        case Action::Chat:
            return {'t', kNone};
        case Action::Scoreboard:
            return {eng::Key::Tab, kNone};
        case Action::Pause:
            return {eng::Key::Escape, kNone};
        case Action::BackToHangar:
            return {'r', kNone};
        case Action::FrameStats:
            return {eng::Key::F1 + 2, kNone};  // F3
        default:
            return {kNone, kNone};
    }
}

// Also the initializer of the static table, so it should not depend on objects that are themselves
// set up at program start.
std::array<KeyBindings::Slots, kActionCount> KeyBindings::MakeDefaults() {
    std::array<Slots, kActionCount> t{};
    for (int i = 0; i < kActionCount; ++i) t[static_cast<size_t>(i)] = Defaults(static_cast<Action>(i));
    return t;
}

int KeyBindings::Get(Action a, int slot) {
    if (slot < 0 || slot >= kSlots) return kNone;
    // The table's own cell for Fire's key may hold a different code, so read slots through here
    // and not from the table.
    if (a == Action::Fire && slot == 0) return SettingsData::FireKey;
    return table[static_cast<size_t>(Index(a))][static_cast<size_t>(slot)];
}

// Writes without checks: the caller must pass a slot in range and a valid code, as Rebind does.
void KeyBindings::Set(Action a, int slot, int code) {
    if (a == Action::Fire && slot == 0)
        SettingsData::FireKey = code;
    else
        table[static_cast<size_t>(Index(a))][static_cast<size_t>(slot)] = code;
}

std::optional<KeyBindings::Place> KeyBindings::Find(int code) {
    if (code == kNone) return std::nullopt;
    // Goes in enum order, slot 0 before slot 1, and through Get so that the fire key counts as
    // taken.
    for (int i = 0; i < kActionCount; ++i)
        for (int s = 0; s < kSlots; ++s)
            if (Get(static_cast<Action>(i), s) == code) return Place{static_cast<Action>(i), s};
    return std::nullopt;
}

// nullopt stands for a refusal, an unchanged slot and a plain assignment alike, so a caller that
// must tell them apart has to read the slot back. Passing kNone clears the slot, since Find never
// reports a holder for it.
std::optional<KeyBindings::Place> KeyBindings::Rebind(Action a, int slot, int code) {
    if (!Rebindable(a, slot) || !ValidCode(code)) return std::nullopt;
    const int old = Get(a, slot);
    if (old == code) return std::nullopt;
    // The holder is looked up before anything is written, otherwise the search could find the slot
    // just filled.
    std::optional<Place> other = Find(code);
    if (other && !Rebindable(other->action, other->slot)) return std::nullopt;
    // For example, giving 'c' to DriveForward's first slot hands its old 'w' to NextShell. If the
    // old code was kNone, the other slot becomes empty. Two slots of the same action swap in the
    // same way.
    if (other) Set(other->action, other->slot, old);
    Set(a, slot, code);
    return other;
}

void KeyBindings::ResetToDefaults() {
    table = MakeDefaults();
    // Replacing the table does not reach Fire's key, which Get takes from SettingsData.
    SettingsData::FireKey = Defaults(Action::Fire)[0];
}

std::string KeyBindings::CodeName(int code) {
    if (code == kNone) return "—";
    if (IsMouse(code)) {
        switch (MouseOf(code)) {
            case MouseButton::Left:
                return "LMB";
            case MouseButton::Right:
                return "RMB";
            case MouseButton::Middle:
                return "MMB";
        }
    }
    return eng::Input::KeyName(code);
}

// Entries follow the order of kSavedNames. With the default keys, NextShell becomes "shell:99,0":
// 99 is ASCII 'c' and 0 is kNone.
std::string KeyBindings::Serialize() {
    std::string out;
    for (const auto& [a, name] : kSavedNames) {
        if (!out.empty()) out += ';';
        out += name;
        out += ':';
        // Fire's key has its own saved setting; the table keeps only its second slot.
        out += a == Action::Fire ? std::to_string(kNone) : std::to_string(Get(a, 0));
        out += ',';
        out += std::to_string(Get(a, 1));
    }
    return out;
}

bool KeyBindings::Load(std::string_view saved) {
    // Reset first, so that each early return below leaves the defaults in force and not the table
    // from before the call. An empty string ends that way too, because Split yields one entry
    // without a colon.
    table = MakeDefaults();
    std::array<Slots, kActionCount> next = MakeDefaults();
    std::array<bool, kActionCount> seen{};
    std::vector<int> codes;
    for (std::string_view entry : Split(saved, ';')) {
        const size_t colon = entry.find(':');
        if (colon == std::string_view::npos) return false;
        const std::optional<Action> a = KeyBindings::ActionNamed(entry.substr(0, colon));
        // An action listed twice is refused here, so no later entry can overwrite an earlier one.
        if (!a || seen[static_cast<size_t>(Index(*a))]) return false;
        const std::vector<std::string_view> parts = Split(entry.substr(colon + 1), ',');
        if (parts.size() != kSlots) return false;
        Slots slots{};
        for (int s = 0; s < kSlots; ++s) {
            const std::optional<int> code = ParseInt(parts[static_cast<size_t>(s)]);
            if (!code || !ValidCode(*code)) return false;
            slots[static_cast<size_t>(s)] = *code;
        }
        if (*a == Action::Fire) {
            if (slots[1] != Defaults(Action::Fire)[1]) return false;  // the left button always fires
            slots[0] = kNone;                                         // the key has its own setting
        }
        for (int code : slots) {
            // Unbound slots may repeat, so they stay out of the duplicate check.
            if (code == kNone) continue;
            codes.push_back(code);
        }
        seen[static_cast<size_t>(Index(*a))] = true;
        next[static_cast<size_t>(Index(*a))] = slots;
    }
    // Fire's own slot was cleared above, so its live key joins the check here. If that key is 'c'
    // and the saved table gives 'c' to NextShell, the table is rejected.
    codes.push_back(SettingsData::FireKey);
    // A table saved before an action existed lacks it: the action takes its default keys, each
    // only where the player has not given that key to something else.
    for (const auto& [a, name] : kSavedNames) {
        Slots& slots = next[static_cast<size_t>(Index(a))];
        if (seen[static_cast<size_t>(Index(a))]) continue;
        if (!AddedLater(a)) return false;
        // If the player has put F3 on Map, FrameStats ends up unbound; if F3 is free, it keeps it.
        for (int& code : slots)
            if (code != kNone && std::find(codes.begin(), codes.end(), code) != codes.end()) code = kNone;
    }
    // One code standing for two actions is a table no rebinding can produce.
    std::sort(codes.begin(), codes.end());
    // Sorting brings equal codes side by side, so comparing neighbours finds a repeat.
    if (std::adjacent_find(codes.begin(), codes.end()) != codes.end()) return false;
    table = next;
    return true;
}

}  // namespace game
