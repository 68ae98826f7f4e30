#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/BattleRunner.h"

namespace sim {

// battles.csv: one row per battle, in job order.
std::string CsvHeader();
std::string CsvRow(const BattleResult& r);
// Reads one row written by CsvRow; false on a malformed row.
bool ParseCsvRow(const std::string& line, BattleResult& out);
void WriteCsv(const std::filesystem::path& file, std::vector<BattleResult> results);
// Rows of a battles.csv; false (and `error`) when it is missing or not one of ours.
bool ReadCsv(const std::filesystem::path& file, std::vector<BattleResult>& out, std::string& error);

// The 95 % Wilson score interval of `wins` out of `n` (z = 1.96); [0, 1] for n = 0.
struct Interval {
    double lo = 0, hi = 1;
};
Interval Wilson(int wins, int n);

// One series: a tank in a mode, or a mode played in its own tank (tank = "-").
struct Series {
    std::string tank;
    std::string mode;
    int battles = 0;  // finished battles: win, loss or cap
    int wins = 0, losses = 0, caps = 0, failed = 0;
    double meanGameTime = 0;
    double damageDealt = 0, damageTaken = 0;  // sums over the finished battles: the player's own
    long shots = 0, hits = 0;
    double WinRate() const { return battles ? static_cast<double>(wins) / battles : 0; }
    Interval Ci() const { return Wilson(wins, battles); }
    double MeanDamageDealt() const { return battles ? damageDealt / battles : 0; }
    double MeanDamageTaken() const { return battles ? damageTaken / battles : 0; }
    // Mean damage dealt over mean damage taken (a battle without a hit taken has no ratio of its
    // own, so battles are not averaged one by one); none when nothing was taken.
    std::optional<double> DamageRatio() const {
        if (damageTaken <= 0) return std::nullopt;
        return damageDealt / damageTaken;
    }
    std::optional<double> HitsPerShot() const {
        if (shots <= 0) return std::nullopt;
        return static_cast<double>(hits) / shots;
    }
};
struct Summary {
    std::vector<Series> perTankMode;  // rows of summary.csv
    std::vector<Series> perTank;      // every mode where the player picks the tank
    std::vector<Series> perMode;      // every tank
    double medianTankRate = 0;        // median of the per-tank win rates
};
Summary Summarise(const std::vector<BattleResult>& results);
void WriteSummaryCsv(const std::filesystem::path& file, const Summary& s);

}  // namespace sim
