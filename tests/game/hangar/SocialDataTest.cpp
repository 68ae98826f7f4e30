/*
 * Checks the player's social lists: friends, received and sent invitations, platoon and blocked
 * names. They are static lists in SocialData, each kept in the preferences file as one string with
 * semicolons between the names. Load has to come first, since Save writes nothing before it; after
 * that the calls that change a list store it themselves, which is why the tests read the file or
 * restart without calling Save.
 */
#include <gtest/gtest.h>

#include "../TempPrefs.h"
#include "game/hangar/SocialData.h"

namespace game {
namespace {

using List = std::vector<std::string>;

class SocialDataTest : public testing::TempPrefs {
protected:
    // A new start of the game on the same file.
    void Restart() {
        // The lists in memory are dropped before the file is opened again, so whatever Load brings
        // back was really stored.
        SocialData::Reset();
        Reopen();
        SocialData::Load();
    }
};

// The soc_seed1 mark, not an empty list, tells a first start from a later one. A player who has
// declined both invitations has an empty list too, and must not be sent them again.
TEST_F(SocialDataTest, InvitationsAreSeededOnTheFirstStartOnly) {
    SocialData::Load();
    EXPECT_EQ(SocialData::Invites, (List{"Vasya_T34", "StalnoyKaput"}));
    EXPECT_EQ(ReadFile()["soc_seed1"], 1);
    EXPECT_EQ(ReadFile()["soc_invites"], "Vasya_T34;StalnoyKaput");
    SocialData::DeclineInvite("Vasya_T34");
    SocialData::DeclineInvite("StalnoyKaput");
    Restart();
    EXPECT_TRUE(SocialData::Invites.empty());
}

// The file has invitations but no mark: nothing is added to them, yet the mark is set, so later
// starts do not seed either.
TEST_F(SocialDataTest, SeedingLeavesStoredInvitationsAlone) {
    WriteFile(R"({"soc_invites": "Kolya"})");
    SocialData::Load();
    EXPECT_EQ(SocialData::Invites, List{"Kolya"});
    EXPECT_EQ(ReadFile()["soc_seed1"], 1);
}

TEST_F(SocialDataTest, StoredListsDropBlankPiecesAndKeepTheRestAsStored) {
    // The friends string splits into "a", "", "   " and "b", and the two blank pieces are dropped.
    // Loading does not trim, so " c " keeps its spaces, unlike a name passed to AddFriend. The
    // mark is present to keep seeding out of the result.
    WriteFile(R"({"soc_seed1": 1, "soc_friends": "a;;   ;b", "soc_blocked": " c ;", "soc_platoon": ""})");
    SocialData::Load();
    EXPECT_EQ(SocialData::Friends, (List{"a", "b"}));
    EXPECT_EQ(SocialData::Blocked, List{" c "});
    EXPECT_TRUE(SocialData::Platoon.empty());
}

TEST_F(SocialDataTest, FriendsInvitesAndBlocking) {
    WriteFile(R"({"soc_seed1": 1, "soc_invites": "Petya;Masha"})");
    SocialData::Load();
    SocialData::AddFriend("  Ivan  ");
    // The first call stored the trimmed "Ivan", so this one is a duplicate and is ignored.
    SocialData::AddFriend("Ivan");
    SocialData::AddFriend("ivan");  // names are case-sensitive
    EXPECT_EQ(SocialData::Friends, (List{"Ivan", "ivan"}));

    // Accepting moves the name from the invitations to the friends.
    SocialData::AcceptInvite("Petya");
    EXPECT_EQ(SocialData::Friends, (List{"Ivan", "ivan", "Petya"}));
    EXPECT_EQ(SocialData::Invites, List{"Masha"});

    SocialData::SendInvite("Ivan");  // already a friend
    SocialData::SendInvite("Olga");
    SocialData::SendInvite("Olga");
    EXPECT_EQ(SocialData::Sent, List{"Olga"});

    SocialData::InviteToPlatoon("Olga");
    SocialData::Block("Olga");
    // Masha's invitation is still waiting, and blocking her removes it.
    SocialData::Block("Masha");
    EXPECT_EQ(SocialData::Blocked, (List{"Olga", "Masha"}));
    EXPECT_TRUE(SocialData::Invites.empty());
    EXPECT_EQ(SocialData::Sent, List{"Olga"}) << "blocking leaves the sent list";
    EXPECT_EQ(SocialData::Platoon, List{"Olga"}) << "and the platoon";
    SocialData::AddFriend("Olga");
    SocialData::SendInvite("Masha");
    EXPECT_EQ(SocialData::Friends.size(), 3u) << "a blocked name cannot be added";
    EXPECT_EQ(SocialData::Sent, List{"Olga"}) << "nor invited";

    // Unblocking only lifts the ban; Olga has to be added again to become a friend.
    SocialData::Unblock("Olga");
    SocialData::AddFriend("Olga");
    EXPECT_EQ(SocialData::Friends.back(), "Olga");
    Restart();
    EXPECT_EQ(SocialData::Friends, (List{"Ivan", "ivan", "Petya", "Olga"}));
    EXPECT_EQ(SocialData::Blocked, List{"Masha"});
}

TEST_F(SocialDataTest, NamesThatWouldBreakTheListsAreRefused) {
    SocialData::Load();
    // A semicolon inside a name would split it in two on the next load. Control characters are
    // refused inside a name, but spaces and tabs around it are trimmed first, so the padded name
    // at the end is accepted.
    for (const char* bad : {"", "   ", "a;b", ";", "tab\there", "new\nline", "bell\a"}) {
        EXPECT_FALSE(SocialData::Clean(bad).has_value()) << bad;
        SocialData::AddFriend(bad);
        SocialData::SendInvite(bad);
        SocialData::InviteToPlatoon(bad);
        SocialData::Block(bad);
    }
    EXPECT_TRUE(SocialData::Friends.empty());
    EXPECT_TRUE(SocialData::Sent.empty());
    EXPECT_TRUE(SocialData::Platoon.empty());
    EXPECT_TRUE(SocialData::Blocked.empty());
    EXPECT_EQ(SocialData::Clean(" \tТанкист_1 "), "Танкист_1");
}

TEST_F(SocialDataTest, ThePlatoonHoldsThreeDistinctNames) {
    SocialData::Load();
    // The second A is refused as a duplicate and D as a fourth name. Kicking B frees a place, and
    // D then joins at the end instead of taking B's position.
    for (const char* n : {"A", "B", "A", "C", "D"}) SocialData::InviteToPlatoon(n);
    EXPECT_EQ(SocialData::Platoon, (List{"A", "B", "C"}));
    EXPECT_EQ(ReadFile()["soc_platoon"], "A;B;C");
    SocialData::KickFromPlatoon("B");
    SocialData::InviteToPlatoon("D");
    EXPECT_EQ(SocialData::Platoon, (List{"A", "C", "D"}));
}

TEST_F(SocialDataTest, SaveBeforeLoadWritesNothing) {
    // The list is filled directly, so the explicit Save is the only call that could write it.
    SocialData::Friends = {"x"};
    SocialData::Save();
    EXPECT_FALSE(ReadFile().contains("soc_friends"));
}

}  // namespace
}  // namespace game
