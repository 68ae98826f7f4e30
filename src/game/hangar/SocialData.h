#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The player's social lists, kept on the device only: friends, received and sent invitations,
// blocked names and the platoon (whose names label the allied computer tanks). Names are compared
// exactly. Every operation that changes a list saves at once; Save does nothing until Load ran.
class SocialData {
public:
    static constexpr int PlatoonMax = 3;
    static constexpr int NameMaxLength = 16;  // characters of a player's name, as the friends tab takes

    static inline std::vector<std::string> Friends;
    static inline std::vector<std::string> Invites;
    static inline std::vector<std::string> Sent;
    static inline std::vector<std::string> Blocked;
    static inline std::vector<std::string> Platoon;

    // Reads the five lists and seeds the two starting invitations on the first start only.
    static void Load();
    static void Save();
    // Back to the state before Load (empty lists, Save inert again).
    static void Reset();

    // True when the text holds neither ";" (the list separator on disk) nor a control character:
    // what a typed name must be to be taken at all.
    static bool Storable(std::string_view text);
    // The name without surrounding white space, or nothing when it is empty, only white space, or
    // holds ";" (the list separator on disk) or a control character, which no list accepts.
    static std::optional<std::string> Clean(std::string_view name);

    static void AddFriend(std::string_view name);
    static void RemoveFriend(std::string_view name);
    static void SendInvite(std::string_view name);
    static void CancelSent(std::string_view name);
    static void AcceptInvite(std::string_view name);
    static void DeclineInvite(std::string_view name);
    static void Block(std::string_view name);
    static void Unblock(std::string_view name);
    static void InviteToPlatoon(std::string_view name);
    static void KickFromPlatoon(std::string_view name);

private:
    static inline bool loaded = false;
};

}  // namespace game
