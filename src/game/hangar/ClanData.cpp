/*
 * Mirrors the clan record between static fields and the device preferences. Load fills the fields
 * and enables Save, and Create, Join and Leave change them and then write the whole record. Before
 * Load such changes stay in memory only.
 */
#include "game/hangar/ClanData.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/gui/Utf8.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/SocialData.h"

namespace game {

void ClanData::Load() {
    auto& p = eng::DevicePrefs();
    HasClan = p.GetInt("clan_has", 0) == 1;
    Tag = eng::utf8::Prefix(p.GetString("clan_tag", ""), TagMaxLength);
    Name = eng::utf8::Prefix(p.GetString("clan_name", ""), NameMaxLength);
    ColorIndex = p.GetInt("clan_color", 1);
    OpenJoin = p.GetInt("clan_open", 0) == 1;
    loaded = true;
}

void ClanData::Save() {
    // Keeps the initial values from overwriting a stored clan that has not been read yet.
    if (!loaded) return;
    auto& p = eng::DevicePrefs();
    p.SetInt("clan_has", HasClan ? 1 : 0);
    p.SetString("clan_tag", Tag);
    p.SetString("clan_name", Name);
    p.SetInt("clan_color", ColorIndex);
    p.SetInt("clan_open", OpenJoin ? 1 : 0);
    p.Save();
}

// Touches memory only, so the stored record survives and a later Load brings it back.
void ClanData::Reset() {
    HasClan = false;
    Tag.clear();
    Name.clear();
    ColorIndex = 0;
    OpenJoin = false;
    loaded = false;
}

eng::Color ClanData::TagColor() {
    const int last = static_cast<int>(SettingsData::Palette.size()) - 1;
    // A stored index past the end gives the last colour and a negative one the first.
    return SettingsData::Palette[static_cast<size_t>(std::clamp(ColorIndex, 0, last))].color;
}

std::string ClanData::Prefix() {
    return HasClan && !Tag.empty() ? "[" + Tag + "] " : std::string();
}

std::string ClanData::RandomTag() {
    static constexpr std::string_view kChars = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
    std::string tag;
    for (int i = 0; i < 3; ++i)
        tag += kChars[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(kChars.size())))];
    return tag;
}

bool ClanData::Create(std::string_view tag, std::string_view name, int32_t colorIndex, bool openJoin) {
    if (HasClan) return false;
    const auto t = SocialData::Clean(tag);
    const auto n = SocialData::Clean(name);
    // All checks come before the payment, so a refused clan costs nothing. Exactly CreateCost
    // coins are enough.
    if (!t || !n || GarageData::Coins < CreateCost) return false;
    GarageData::Coins -= CreateCost;
    GarageData::Save();
    HasClan = true;
    Tag = *t;
    Name = *n;
    ColorIndex = colorIndex;
    OpenJoin = openJoin;
    Save();
    return true;
}

void ClanData::Join(std::string_view tag, std::string_view name, int32_t colorIndex) {
    HasClan = true;
    Tag = std::string(tag);
    Name = std::string(name);
    ColorIndex = colorIndex;
    OpenJoin = true;
    Save();
}

// HasClan is stored as false along with empty names, so the next Load finds no clan either.
void ClanData::Leave() {
    HasClan = false;
    Tag.clear();
    Name.clear();
    Save();
}

}  // namespace game
