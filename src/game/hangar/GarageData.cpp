/*
 * Fills static fields from the device preferences in Load and lets the purchase, exchange,
 * research and selection methods work on them. Methods that can refuse check everything first,
 * then change the fields and end in Save, which rewrites the whole state and not just the changed
 * key. Load also applies one-time corrections through RunMigrations. Stored upgrade levels stay
 * raw in memory and are clamped by UpgradeLevel when read.
 */
#include "game/hangar/GarageData.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "engine/gui/Utf8.h"
#include "engine/math/Math.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/tank/TankStats.h"

namespace game {
namespace {

constexpr const char* kDefaultName = "Игрок";
// Highest researched position per branch; -1 means not even the first tank. Must match the
// initialiser of frontier in the header, because Reset restores from here.
constexpr std::array<int32_t, GarageData::Branches> kFrontierDefaults{0, 0, 0, -1, 0};

// Currency arithmetic saturates at the 32-bit range, so a hand-edited balance near the limit
// cannot overflow.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Widening before the addition is what lets Saturate work: 2147483647 + 1000 exists in 64 bits and
// is then cut back to 2147483647.
void Add(int32_t& balance, int64_t amount) {
    balance = Saturate(int64_t{balance} + amount);
}

bool ValidBranch(int branch) {
    return branch >= 0 && branch < GarageData::Branches;
}

// One piece of the premium list: a decimal 32-bit integer, optionally signed and surrounded by
// blanks.
bool ParsePiece(std::string_view s, int32_t& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so a plus is taken off by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole piece must be consumed: "12x" parses as 12 but stops early and is rejected, as is
    // a number beyond 32 bits.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string JoinPremium(const std::set<int32_t>& owned) {
    std::string text;
    for (int32_t i : owned) {
        if (!text.empty()) text += ';';
        text += std::to_string(i);
    }
    return text;
}

}  // namespace

int GarageData::TankCount() {
    return static_cast<int>(TankStats::All.size());
}

int GarageData::CrewPercent() {
    // Training adds up in float steps of 0.05, so the product can miss a whole number slightly;
    // rounding keeps 15% from showing as 14.
    return eng::math::RoundHalfEvenToInt(CrewSkill * 100.0);
}

int GarageData::SelectedIndex() {
    // Needs a catalogue with at least one tank, since std::clamp is undefined when the upper bound
    // is below the lower.
    return std::clamp(Selected, 0, TankCount() - 1);
}

int GarageData::RewardMult() {
    return TankStats::All[SelectedIndex()]->premium ? 2 : 1;
}

int GarageData::Frontier(int branch) {
    return ValidBranch(branch) ? frontier[branch] : -1;
}

void GarageData::Load() {
    auto& p = eng::DevicePrefs();
    Coins = p.GetInt("coins", 1500);
    Xp = p.GetInt("xp", 1500);
    Gold = p.GetInt("gold", 2000);
    WinStreak = p.GetInt("winstreak", 0);
    CrewSkill = std::clamp(p.GetFloat("crewskill", 0.0f), 0.0f, CrewSkillMax);
    // A NaN passes through std::clamp because its comparisons are both false, hence the separate
    // test.
    if (!(CrewSkill == CrewSkill)) CrewSkill = 0;  // NaN from a hand-edited file
    Selected = std::clamp(p.GetInt("selTank", 0), 0, TankCount() - 1);
    PlayerName = eng::utf8::Prefix(p.GetString("pname", kDefaultName), NameMaxLength);
    for (int b = 0; b < Branches; ++b)
        frontier[b] = p.GetInt("front" + std::to_string(b), kFrontierDefaults[b]);
    // The array has kUpgradeSlots (64) entries and the loop below has no bounds check, so the
    // catalogue must not outgrow it.
    upgrade.fill(0);
    for (int i = 0; i < TankCount(); ++i) upgrade[i] = p.GetInt("upg" + std::to_string(i), 0);

    ownedPrem.clear();
    const std::string prem = p.GetString("prem_owned", "");
    // For "20;23" start goes 0, 3, 6 and the loop ends. A trailing separator yields one empty
    // piece, which ParsePiece refuses.
    for (size_t start = 0; !prem.empty() && start <= prem.size();) {
        size_t end = prem.find(';', start);
        if (end == std::string::npos) end = prem.size();
        int32_t v = 0;
        if (ParsePiece(std::string_view(prem).substr(start, end - start), v)) ownedPrem.insert(v);
        start = end + 1;
    }

    // Must be set before the migrations, whose Save calls would otherwise return without writing.
    loaded = true;
    RunMigrations();
}

// Each step has its own flag in the store and so runs once. A new store passes through all of them
// too, but their values equal Load's defaults.
void GarageData::RunMigrations() {
    auto& p = eng::DevicePrefs();
    for (const char* flag : {"ecoReset2", "ecoReset3"}) {
        if (p.GetInt(flag, 0) != 0) continue;
        Coins = 1500;
        Xp = 1500;
        Gold = 2000;
        p.SetInt(flag, 1);
        Save();
    }
    if (p.GetInt("grantStarters1", 0) == 0) {
        // Raises a locked branch to its first tank and keeps progress: -1 becomes 0, 2 stays 2.
        for (int b = 0; b < 3; ++b) frontier[b] = std::max(frontier[b], 0);
        p.SetInt("grantStarters1", 1);
        Save();
    }
    if (p.GetInt("grantFlame1", 0) == 0) {
        frontier[4] = std::max(frontier[4], 0);
        ownedPrem.clear();  // bought premium tanks are forgotten; their upgrade levels stay
        p.SetInt("grantFlame1", 1);
        Save();
    }
}

void GarageData::Save() {
    if (!loaded) return;
    auto& p = eng::DevicePrefs();
    p.SetInt("coins", Coins);
    p.SetInt("xp", Xp);
    p.SetInt("gold", Gold);
    p.SetInt("winstreak", WinStreak);
    p.SetFloat("crewskill", CrewSkill);
    p.SetInt("selTank", Selected);
    // Only the stored copy gets the default name. PlayerName stays empty in memory, so a field
    // cleared for retyping is not refilled at once.
    p.SetString("pname", PlayerName.empty() ? kDefaultName : PlayerName);
    for (int b = 0; b < Branches; ++b) p.SetInt("front" + std::to_string(b), frontier[b]);
    for (int i = 0; i < TankCount(); ++i) p.SetInt("upg" + std::to_string(i), upgrade[i]);
    p.SetString("prem_owned", JoinPremium(ownedPrem));
    p.Save();
}

void GarageData::Reset() {
    Coins = Xp = Gold = WinStreak = 0;
    CrewSkill = 0;
    Selected = 0;
    PlayerName = kDefaultName;
    upgrade.fill(0);
    ownedPrem.clear();
    frontier = kFrontierDefaults;
    loaded = false;
}

int GarageData::UpgradeLevel(int tank) {
    return std::clamp(upgrade[std::clamp(tank, 0, TankCount() - 1)], 0, MaxUpgrade);
}

int GarageData::UpgradeCost(int tank) {
    // Price of the next level: 1000 at level 0, 5000 at level 4. A maxed tank still yields 6000,
    // so check IsMaxed first.
    return Saturate(1000 * (int64_t{UpgradeLevel(tank)} + 1));
}

bool GarageData::BuyUpgrade(int tank) {
    if (tank < 0 || tank >= TankCount() || IsMaxed(tank)) return false;
    const int cost = UpgradeCost(tank);
    if (Coins < cost) return false;
    Coins -= cost;
    // Counts from the clamped level, so a stored -7 becomes 1 and not -6.
    upgrade[tank] = UpgradeLevel(tank) + 1;
    Save();
    return true;
}

bool GarageData::IsResearched(int tank) {
    if (tank < 0 || tank >= TankCount()) return false;
    if (TankStats::All[tank]->premium) return OwnsPremium(tank);
    // With frontier 1, branch 2 has tanks 8 and 9 researched. Tanks that are not premium must lie
    // below BranchTanks, or Branch would index past the array.
    return frontier[Branch(tank)] >= Pos(tank);
}

bool GarageData::CanResearchNext(int branch) {
    if (!ValidBranch(branch)) return false;
    const int f = frontier[branch];
    // Position 3 is the branch's last tank. Below that, the newest tank must be fully upgraded,
    // except that a locked branch opens without this condition.
    if (f > 2) return false;
    if (f < 0) return true;
    return IsMaxed(Index(branch, f));
}

bool GarageData::CanAffordResearch() {
    return Coins >= ResearchCostCoins && Xp >= ResearchCostXp;
}

int GarageData::NextIndex(int branch) {
    // Branch 2 at frontier 1 gives 8 + 2 = 10. A finished branch is clamped to position 2 and so
    // keeps naming its last tank.
    return Index(std::clamp(branch, 0, Branches - 1), std::clamp(Frontier(branch), -1, 2) + 1);
}

bool GarageData::ResearchNext(int branch) {
    if (!CanResearchNext(branch) || !CanAffordResearch()) return false;
    Coins -= ResearchCostCoins;
    Xp -= ResearchCostXp;
    // A corrupt frontier far below -1 still opens the branch's first tank, never an index
    // outside the branch.
    frontier[branch] = std::max(frontier[branch] + 1, 0);
    Selected = Index(branch, frontier[branch]);
    Save();
    return true;
}

void GarageData::Select(int tank) {
    if (!IsResearched(tank)) return;
    Selected = tank;
    Save();
}

void GarageData::AddCrewSkill() {
    CrewSkill = std::min(CrewSkill + 0.05f, CrewSkillMax);
    Save();
}

void GarageData::AddCoins(int amount) {
    Add(Coins, amount);
    Save();
}

void GarageData::AddXp(int amount) {
    Add(Xp, amount);
    Save();
}

void GarageData::AddGold(int amount) {
    Add(Gold, amount);
    Save();
}

bool GarageData::ExchangeCoinsToXp(int coins) {
    if (coins <= 0 || Coins < coins) return false;
    Coins -= coins;
    // Multiplied in 64 bits: 600000000 coins would give 2400000000 XP, which Add limits to the
    // 32-bit maximum.
    Add(Xp, int64_t{coins} * XpPerCoin);
    Save();
    return true;
}

bool GarageData::ExchangeXpToCoins(int xp) {
    if (xp < XpPerCoin || Xp < xp) return false;
    // Only whole coins are paid out: 10 XP buys 2 coins and costs 8, and the other 2 stay.
    const int n = xp / XpPerCoin;
    Add(Coins, n);
    Xp -= n * XpPerCoin;
    Save();
    return true;
}

bool GarageData::GoldToCoins(int gold) {
    if (gold <= 0 || Gold < gold) return false;
    Gold -= gold;
    Add(Coins, int64_t{gold} * 1000);
    Save();
    return true;
}

bool GarageData::GoldToXp(int gold) {
    if (gold <= 0 || Gold < gold) return false;
    Gold -= gold;
    Add(Xp, int64_t{gold} * 1000);
    Save();
    return true;
}

bool GarageData::BuyPremium(int tank) {
    if (tank < 0 || tank >= TankCount()) return false;
    const TankStats& s = *TankStats::All[tank];
    if (!s.premium || OwnsPremium(tank)) return false;
    if (Gold < s.goldPrice) return false;
    Gold -= s.goldPrice;
    ownedPrem.insert(tank);
    // A premium tank arrives fully upgraded, so BuyUpgrade refuses it afterwards.
    upgrade[tank] = MaxUpgrade;
    Selected = tank;
    Save();
    return true;
}

}  // namespace game
