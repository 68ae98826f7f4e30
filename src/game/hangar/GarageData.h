#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace game {

// The player's persistent garage: currencies, win streak, crew training, chosen tank, name,
// upgrade levels, research progress and bought premium tanks, kept in the device preference
// store. Tanks are named by their index in TankStats::All. Every state-changing operation saves
// at once; Save does nothing until Load has run, so the initial values can never overwrite a
// save. Operations with a success result change nothing when they return false.
class GarageData {
public:
    static constexpr int MaxUpgrade = 5;
    static constexpr int CoinsPerWave = 100;
    static constexpr int CoinsPerTeamBattle = 200;
    static constexpr int BranchTanks = 20;  // indices 0..19 form the research branches
    static constexpr int Branches = 5;
    static constexpr int XpPerCoin = 4;
    static constexpr int ResearchCostCoins = 10000;
    static constexpr int ResearchCostXp = 10000;
    static constexpr float CrewSkillMax = 0.5f;
    static constexpr int kUpgradeSlots = 64;
    static constexpr int NameMaxLength = 16;  // characters of PlayerName, as the hangar's field takes

    // Read directly by the game. Other parts may assign Coins, WinStreak and PlayerName directly
    // and then call Save.
    static inline int32_t Coins = 0;
    static inline int32_t Xp = 0;
    static inline int32_t Gold = 0;
    static inline int32_t WinStreak = 0;
    static inline float CrewSkill = 0;   // 0 to CrewSkillMax
    static inline int32_t Selected = 0;  // tank index taken into battle
    static inline std::string PlayerName = "Игрок";

    static void Load();
    static void Save();
    // Back to the state before Load (initial values, Save inert again).
    static void Reset();

    static int TankCount();
    static int CrewPercent();
    static int RewardMult();
    // Selected clamped into the catalogue, for readers that index with it.
    static int SelectedIndex();

    static int Branch(int tank) { return tank / 4; }
    static int Pos(int tank) { return tank % 4; }
    static int Index(int branch, int pos) { return branch * 4 + pos; }
    static int Frontier(int branch);

    // The stored level clamped into 0 to MaxUpgrade: a hand-edited save cannot push a tank's
    // values, costs or texts beyond what the upgrades give.
    static int UpgradeLevel(int tank);
    static bool IsMaxed(int tank) { return UpgradeLevel(tank) >= MaxUpgrade; }
    static int UpgradeCost(int tank);
    static bool BuyUpgrade(int tank);

    static bool IsResearched(int tank);
    static bool CanResearchNext(int branch);
    static bool CanAffordResearch();
    // The tank research would open next, always one of the branch's own four.
    static int NextIndex(int branch);
    static bool ResearchNext(int branch);
    static void Select(int tank);

    static void AddCrewSkill();
    static void AddCoins(int amount);
    static void AddXp(int amount);
    static void AddGold(int amount);
    static bool ExchangeCoinsToXp(int coins);
    static bool ExchangeXpToCoins(int xp);
    static bool GoldToCoins(int gold);
    static bool GoldToXp(int gold);

    static bool OwnsPremium(int tank) { return ownedPrem.count(tank) > 0; }
    static bool BuyPremium(int tank);
    static const std::set<int32_t>& OwnedPremium() { return ownedPrem; }

private:
    static void RunMigrations();

    static inline std::array<int32_t, kUpgradeSlots> upgrade{};
    static inline std::set<int32_t> ownedPrem;
    static inline std::array<int32_t, Branches> frontier{0, 0, 0, -1, 0};
    static inline bool loaded = false;
};

}  // namespace game
