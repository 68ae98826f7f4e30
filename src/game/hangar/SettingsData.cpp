/*
 * Moves the player's settings between static fields and the device preferences, and turns raw
 * stored values into usable ones. Load fills the fields and sets the loaded flag; until then Save
 * and SaveBindings do nothing, so initial values cannot overwrite stored ones. Most numbers are
 * loaded and saved unchecked, and functions such as AimFactor, CrosshairCol and FrameCapValue
 * bound them on reading. The server address is the exception, checked during Load.
 */
#include "game/hangar/SettingsData.h"

#include <algorithm>

#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/hangar/Loc.h"
#include "game/input/KeyBindings.h"

namespace game {
namespace {

// Shared by Load and SaveBindings. Its absence is normal and means the default keys, without a
// warning.
constexpr const char* kBindingsKey = "set_binds";

}  // namespace

// The crosshair colour is saved as an index into this array, so reordering the entries would
// change the colour of players who already chose one.
const std::array<SettingsData::PaletteEntry, 8> SettingsData::Palette{{
    {"Белый", "White", "白色", {1, 1, 1, 1}},
    {"Красный", "Red", "红色", {0.92f, 0.22f, 0.2f, 1}},
    {"Оранжевый", "Orange", "橙色", {0.95f, 0.55f, 0.12f, 1}},
    {"Жёлтый", "Yellow", "黄色", {0.95f, 0.9f, 0.2f, 1}},
    {"Зелёный", "Green", "绿色", {0.32f, 0.82f, 0.34f, 1}},
    {"Голубой", "Cyan", "青色", {0.32f, 0.85f, 0.95f, 1}},
    {"Синий", "Blue", "蓝色", {0.32f, 0.45f, 0.95f, 1}},
    {"Фиолетовый", "Purple", "紫色", {0.7f, 0.35f, 0.92f, 1}},
}};

void SettingsData::Load(bool mobilePlatform) {
    auto& p = eng::DevicePrefs();
    // Any stored number can be held by Lang, whose underlying type is fixed; Loc::T shows Russian
    // for the unknown ones.
    Language = static_cast<Lang>(p.GetInt("set_lang", 0));
    SensAim = p.GetFloat("set_sensAim", 2.5f);
    SensScope = p.GetFloat("set_sensScope", 2.5f);
    // Comes before the saved table is read, so the default keys are in place when there is none.
    KeyBindings::ResetToDefaults();
    FireKey = p.GetInt("set_fireKey", eng::Key::Space);
    if (p.HasKey(kBindingsKey) && !KeyBindings::Load(p.GetString(kBindingsKey)))
        eng::Log::Warn("Settings: the saved key bindings cannot be read; the default keys are used");
    CrosshairStyle = p.GetInt("set_chStyle", 0);
    CrosshairColor = p.GetInt("set_chColor", 0);
    // The platform only decides when nothing is stored; a saved 0 or 1 wins over it.
    TouchUI = p.GetInt("set_touch", mobilePlatform ? 1 : 0) == 1;
    InterfaceSize = p.GetInt("set_uiSize", 100);
    TouchSize = p.GetInt("set_touchSize", 100);
    TouchOpacity = p.GetInt("set_touchAlpha", 100);
    AIDifficulty = DifficultyFromInt(p.GetInt("set_diff", static_cast<int32_t>(Difficulty::Normal)));
    FrameCap = p.GetInt("set_fps", -1);
    const std::string server = p.GetString("set_server", DefaultServerAddress);
    if (const auto clean = CleanServerAddress(server)) {
        ServerAddress = *clean;
    } else {
        eng::Log::Warn("Settings: the saved server address \"{}\" is not HOST or HOST:PORT; {} is used", server,
                       DefaultServerAddress);
        ServerAddress = DefaultServerAddress;
    }
    loaded = true;
}

void SettingsData::Save() {
    if (!loaded) return;
    auto& p = eng::DevicePrefs();
    p.SetInt("set_lang", static_cast<int32_t>(Language));
    p.SetFloat("set_sensAim", SensAim);
    p.SetFloat("set_sensScope", SensScope);
    p.SetInt("set_fireKey", FireKey);
    p.SetInt("set_chStyle", CrosshairStyle);
    p.SetInt("set_chColor", CrosshairColor);
    p.SetInt("set_touch", TouchUI ? 1 : 0);
    p.SetInt("set_uiSize", InterfaceSize);
    p.SetInt("set_touchSize", TouchSize);
    p.SetInt("set_touchAlpha", TouchOpacity);
    p.SetInt("set_diff", static_cast<int32_t>(AIDifficulty));
    p.SetInt("set_fps", FrameCap);
    p.SetString("set_server", ServerAddress);
    p.Save();
}

void SettingsData::SaveBindings() {
    if (!loaded) return;
    // Only puts the table into the store; the Save call that follows writes the other settings and
    // then saves the store itself.
    eng::DevicePrefs().SetString(kBindingsKey, KeyBindings::Serialize());
    Save();
}

// Touches memory only: the stored preferences stay as they are, and clearing the flag keeps them
// so until the next Load.
void SettingsData::Reset() {
    KeyBindings::ResetToDefaults();
    Language = Lang::RU;
    SensAim = SensScope = 2.5f;
    FireKey = eng::Key::Space;
    CrosshairStyle = CrosshairColor = 0;
    TouchUI = false;
    InterfaceSize = 100;
    TouchSize = TouchOpacity = 100;
    AIDifficulty = Difficulty::Normal;
    FrameCap = -1;
    ServerAddress = DefaultServerAddress;
    loaded = false;
}

// The order gives CrosshairStyle its meaning. The names are built on each call and so follow the
// current language.
std::array<std::string, 4> SettingsData::StyleNames() {
    return {Loc::T("Крест", "Cross", "十字"), Loc::T("Точка", "Dot", "点"),
            Loc::T("Огонь (T)", "Fire (T)", "火力(T)"), Loc::T("Ремонт/лечение", "Repair/heal", "维修/治疗")};
}

std::string SettingsData::DifficultyName(Difficulty d) {
    switch (d) {
        case Difficulty::Easy:
            return Loc::T("Лёгкая", "Easy", "简单");
        case Difficulty::Hard:
            return Loc::T("Сложная", "Hard", "困难");
        // Leaves the switch for the shared return below, which also names any value outside the
        // enum.
        case Difficulty::Normal:
            break;
    }
    return Loc::T("Средняя", "Normal", "普通");
}

// Sensitivities are read within the slider's range: a NaN or huge value (possible only from a
// hand-edited file) gives the floor or the factor at 10, never an endless turn.
float SettingsData::AimFactor() {
    // The default 2.5 gives 3 and the top of 10 gives 12. NaN passes through min in this argument
    // order, then fails the comparison below and ends as 0.05.
    const float s = std::min(SensAim, SensMax) * 1.2f;
    return s > 0.05f ? s : 0.05f;
}

// Bounded like AimFactor but with a smaller multiplier: 2.5 gives 1.4 and 10 gives 5.6.
float SettingsData::ScopeFactor() {
    const float s = std::min(SensScope, SensMax) * 0.56f;
    return s > 0.05f ? s : 0.05f;
}

int32_t SettingsData::FrameCapValue() {
    return std::find(FrameCaps.begin(), FrameCaps.end(), FrameCap) != FrameCaps.end() ? FrameCap : -1;
}

int32_t SettingsData::NextFrameCap(int32_t cap) {
    const auto at = std::find(FrameCaps.begin(), FrameCaps.end(), cap);
    // Steps run -1, 30, 60, 120, 0 and back to -1; an unknown cap also goes to -1. The end test
    // comes first, as at + 1 is not valid on end().
    if (at == FrameCaps.end() || at + 1 == FrameCaps.end()) return FrameCaps.front();
    return *(at + 1);
}

std::optional<std::string> SettingsData::CleanServerAddress(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    // A character other than a blank exists here, so the last one is found too: two spaces,
    // "host:80" and a space give 8 - 2 + 1 = 7 characters.
    const std::string trimmed(text.substr(first, text.find_last_not_of(" \t") - first + 1));
    // The parse result serves only as a yes or no; the text itself is kept, so an address typed
    // without a port stays without one.
    if (trimmed.size() > ServerAddressMax || !eng::ParseHostPort(trimmed, 1)) return std::nullopt;
    return trimmed;
}

eng::Color SettingsData::CrosshairCol(bool premium) {
    if (premium) return Gold;
    // The clamp keeps a bad stored index inside the array: -3 reads as entry 0 and 99 as entry 7.
    return Palette[std::clamp(CrosshairColor, 0, static_cast<int32_t>(Palette.size()) - 1)].color;
}

float SettingsData::InterfaceScale() {
    // A stored 200 is read as 130 and gives 1.3; the field itself is not corrected.
    return static_cast<float>(std::clamp(InterfaceSize, MinInterface, MaxInterface)) / 100.0f;
}

}  // namespace game
