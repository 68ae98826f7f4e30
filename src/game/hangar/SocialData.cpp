/*
 * Keeps the friend, invite, sent, blocked and platoon lists in memory and stores each as one
 * string of names joined by ';'. Load must come first, since Save does nothing before it.
 * Functions that add a name pass it through Clean, which keeps the separator out of the stored
 * text, while plain removals compare the name exactly as given. Changes are saved at once, all
 * five lists together.
 */
#include "game/hangar/SocialData.h"

#include <algorithm>

#include "engine/gui/Utf8.h"
#include "engine/prefs/DevicePrefs.h"

namespace game {
namespace {

// Marks that the starting invites were handled, so they do not return once the player has answered
// them.
constexpr const char* kSeedKey = "soc_seed1";

// Also true for an empty piece, which lets ReadList drop what "a;;b" or an empty string would
// yield. The range from tab to carriage return covers the line breaks.
bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// True when the name was there.
bool Remove(std::vector<std::string>& list, std::string_view name) {
    const auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

std::vector<std::string> ReadList(const char* key) {
    std::vector<std::string> out;
    const std::string text = eng::DevicePrefs().GetString(key, "");
    size_t start = 0;
    // The <= lets the piece after the last ';' be taken even when empty. For "a;b" the pieces
    // start at 0 and 2, then start becomes 4, past the size of 3, and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view piece(text.data() + start, end - start);
        if (!IsBlank(piece))
            out.emplace_back(eng::utf8::Prefix(piece, SocialData::NameMaxLength));  // untrimmed
        start = end + 1;
    }
    return out;
}

// Nothing is escaped here, so a name holding ';' would come back as two.
void WriteList(const char* key, const std::vector<std::string>& list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) text += ';';
        text += list[i];
    }
    eng::DevicePrefs().SetString(key, text);
}

}  // namespace

void SocialData::Load() {
    Friends = ReadList("soc_friends");
    Invites = ReadList("soc_invites");
    Sent = ReadList("soc_sent");
    Blocked = ReadList("soc_blocked");
    Platoon = ReadList("soc_platoon");
    // Set before the seeding below, whose Save would otherwise return without writing.
    loaded = true;
    auto& p = eng::DevicePrefs();
    if (p.GetInt(kSeedKey, 0) == 0) {
        if (Invites.empty()) Invites = {"Vasya_T34", "StalnoyKaput"};
        p.SetInt(kSeedKey, 1);
        Save();
    }
}

void SocialData::Save() {
    if (!loaded) return;
    WriteList("soc_friends", Friends);
    WriteList("soc_invites", Invites);
    WriteList("soc_sent", Sent);
    WriteList("soc_blocked", Blocked);
    WriteList("soc_platoon", Platoon);
    eng::DevicePrefs().Save();
}

void SocialData::Reset() {
    Friends.clear();
    Invites.clear();
    Sent.clear();
    Blocked.clear();
    Platoon.clear();
    loaded = false;
}

// Trims both ends but keeps inner spaces: " Tank 7 " gives "Tank 7", while "a;b" gives nothing.
// The trimming runs first, so a tab at an end is dropped but one in the middle refuses the name.
std::optional<std::string> SocialData::Clean(std::string_view name) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!name.empty() && space(name.front())) name.remove_prefix(1);
    while (!name.empty() && space(name.back())) name.remove_suffix(1);
    if (name.empty() || !Storable(name)) return std::nullopt;
    return std::string(name);
}

bool SocialData::Storable(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, the bytes of Cyrillic or Chinese letters are negative and would
        // pass for control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return c == ';' || u < 0x20 || u == 0x7f;
    });
}

void SocialData::AddFriend(std::string_view name) {
    const auto n = Clean(name);
    if (!n || Contains(Blocked, *n) || Contains(Friends, *n)) return;
    Friends.push_back(*n);
    // A friend added by hand may also have an invite waiting; it is settled here.
    Remove(Invites, *n);
    Save();
}

void SocialData::RemoveFriend(std::string_view name) {
    // Writes the store only when the name was really in the list.
    if (Remove(Friends, name)) Save();
}

void SocialData::SendInvite(std::string_view name) {
    const auto n = Clean(name);
    // Names already sent, already friends or blocked are ignored silently.
    if (!n || Contains(Sent, *n) || Contains(Friends, *n) || Contains(Blocked, *n)) return;
    Sent.push_back(*n);
    Save();
}

void SocialData::CancelSent(std::string_view name) {
    if (Remove(Sent, name)) Save();
}

void SocialData::AcceptInvite(std::string_view name) {
    const std::string copy(name);  // the name may live in the list it is removed from
    Remove(Invites, copy);
    AddFriend(copy);
}

void SocialData::DeclineInvite(std::string_view name) {
    if (Remove(Invites, name)) Save();
}

// From here on AddFriend and SendInvite refuse the name, until Unblock takes it off the list.
void SocialData::Block(std::string_view name) {
    const auto n = Clean(name);
    if (!n) return;
    Remove(Friends, *n);
    Remove(Invites, *n);
    if (!Contains(Blocked, *n)) Blocked.push_back(*n);
    Save();
}

void SocialData::Unblock(std::string_view name) {
    if (Remove(Blocked, name)) Save();
}

void SocialData::InviteToPlatoon(std::string_view name) {
    const auto n = Clean(name);
    // A full platoon or a repeated name leaves the list unchanged, without a message.
    if (!n || Contains(Platoon, *n) || static_cast<int>(Platoon.size()) >= PlatoonMax) return;
    Platoon.push_back(*n);
    Save();
}

void SocialData::KickFromPlatoon(std::string_view name) {
    if (Remove(Platoon, name)) Save();
}

}  // namespace game
