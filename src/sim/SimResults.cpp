/*
 * Turns battle results into CSV rows and back, and totals them into win rates by tank, by mode and
 * by pair of the two. The format has no quoting: a row is cut at its commas, so header, writer and
 * parser must keep the same 30 columns in the same order. Summarise adds each result to its
 * running totals, then lists the totals in job order. The summary writer prints those with their
 * Wilson bounds.
 */
#include "sim/SimResults.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <sstream>

namespace sim {
namespace {

// Keeps empty fields: "a,,b" gives three and an empty line gives one. A row with an empty detail
// therefore still has its full field count.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> f;
    std::string cur;
    for (char c : line) {
        if (c == ',') {
            f.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    f.push_back(cur);
    return f;
}

// A free text made safe for one CSV field.
std::string Clean(std::string s) {
    // Each of these becomes one space: a comma would add a field and a line break would split the
    // row for the reader.
    for (char& c : s)
        if (c == ',' || c == '\n' || c == '\r' || c == '"') c = ' ';
    return s;
}

// Succeeds when strtod uses up the whole text, so "" and "12x" fail. `out` is overwritten even
// then.
bool ToDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}
// Goes through double, so "2.9" gives 2 and whole numbers are exact up to 2^53. The 64-bit seed is
// parsed with stoull instead.
bool ToLong(const std::string& s, long long& out) {
    double d = 0;
    if (!ToDouble(s, d)) return false;
    out = static_cast<long long>(d);
    return true;
}

bool ToInt(const std::string& s, int& out) {
    long long n = 0;
    if (!ToLong(s, n)) return false;
    out = static_cast<int>(n);
    return true;
}

// Sorts its own copy. An even count averages the middle two: 0.2, 0.4, 0.5, 0.6 gives 0.45.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A crash or hang raises just the failed count, so it weighs on neither the win rate nor the
// means.
void Add(Series& s, const BattleResult& r) {
    if (r.outcome == "crash" || r.outcome == "hang") {
        ++s.failed;
        return;
    }
    // Needs the count from before this battle, so it must precede the increment: a mean of 100
    // over 2 battles and a new 160 give (200 + 160) / 3 = 120.
    s.meanGameTime = (s.meanGameTime * s.battles + r.gameTime) / (s.battles + 1);
    ++s.battles;
    s.damageDealt += r.own.damageDealt;
    s.damageTaken += r.damageTaken;
    s.shots += r.own.shots;
    s.hits += r.own.hits;
    s.wins += r.outcome == "win";
    s.losses += r.outcome == "loss";
    s.caps += r.outcome == "cap";
}

}  // namespace

// ReadCsv compares this text exactly, so changing a column name makes it reject files written
// before.
std::string CsvHeader() {
    return "job,tank,per_mode,level,difficulty,mode,battle,seed,pilot,weather,layout,outcome,game_time,damage_taken,"
           "side_damage_dealt,enemies_destroyed,allies_lost,player_health_left,damage_dealt,kills,shots,hits,"
           "penetrations,ricochets,non_penetrations,module_hits,modules_broken,crew_knocked_out,crew_lost,detail";
}

// Returns the row without its line end. Decimals are rounded here, game time to two places for
// example, so a result read back can differ slightly from the one written.
std::string CsvRow(const BattleResult& r) {
    const ShotCounts& s = r.own;
    return fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{:.2f},{:.1f},{:.1f},{},{},{:.3f},{:.1f},{},{},{},{},{},{},{},{},{},{},{}",
                       r.job.index, r.tank, r.job.perModeOnly ? 1 : 0, r.level, DifficultyName(r.difficulty),
                       game::GameManager::GameModeName(r.job.mode), r.job.battle, r.job.seed, r.pilot, r.weather,
                       r.layout, r.outcome, r.gameTime, r.damageTaken, r.sideDamageDealt, r.enemiesDestroyed,
                       r.alliesLost, r.playerHealthLeft, s.damageDealt, s.kills, s.shots, s.hits, s.penetrations,
                       s.ricochets, s.nonPenetrations, s.moduleHits, s.modulesBroken, s.crewKnockedOut, s.crewLost,
                       Clean(r.detail));
}

// On false, `r` may be partly filled, so callers must discard it.
bool ParseCsvRow(const std::string& line, BattleResult& r) {
    const auto f = Fields(line);
    if (f.size() != 30) return false;
    long long n = 0;
    if (!ToLong(f[0], n)) return false;
    r.job.index = static_cast<int>(n);
    r.tank = f[1];
    r.job.perModeOnly = f[2] == "1";
    if (!ToLong(f[3], n)) return false;
    r.level = static_cast<int>(n);
    // Stays -1 when none of the three level names matches, which rejects the row.
    r.difficulty = -1;
    for (int level = 0; level <= 2; ++level)
        if (f[4] == DifficultyName(level)) r.difficulty = level;
    if (r.difficulty < 0) return false;
    auto mode = game::GameManager::ParseGameMode(f[5]);
    if (!mode) return false;
    r.job.mode = *mode;
    if (!ToLong(f[6], n)) return false;
    r.job.battle = static_cast<int>(n);
    // stoull throws on text that is no number or is too large; here that means a malformed row.
    try {
        r.job.seed = std::stoull(f[7]);
    } catch (...) {
        return false;
    }
    r.pilot = f[8];
    r.weather = f[9];
    if (!ToLong(f[10], n)) return false;
    r.layout = static_cast<int>(n);
    r.outcome = f[11];
    ShotCounts& s = r.own;
    if (!ToDouble(f[12], r.gameTime) || !ToDouble(f[13], r.damageTaken) || !ToDouble(f[14], r.sideDamageDealt) ||
        !ToInt(f[15], r.enemiesDestroyed) || !ToInt(f[16], r.alliesLost) || !ToDouble(f[17], r.playerHealthLeft) ||
        !ToDouble(f[18], s.damageDealt))
        return false;
    // Pairs a field's position with the counter it fills, following the column order of CsvRow.
    for (auto [at, count] : {std::pair{19, &s.kills}, {20, &s.shots}, {21, &s.hits}, {22, &s.penetrations},
                             {23, &s.ricochets}, {24, &s.nonPenetrations}, {25, &s.moduleHits},
                             {26, &s.modulesBroken}, {27, &s.crewKnockedOut}, {28, &s.crewLost}})
        if (!ToInt(f[at], *count)) return false;
    r.detail = f[29];
    return true;
}

void WriteCsv(const std::filesystem::path& file, std::vector<BattleResult> results) {
    std::sort(results.begin(), results.end(),
              [](const BattleResult& a, const BattleResult& b) { return a.job.index < b.job.index; });
    // Rows go to a neighbouring file, so an existing `file` stays in place until the rename
    // replaces it.
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary);
        out << CsvHeader() << '\n';
        for (const BattleResult& r : results) out << CsvRow(r) << '\n';
    }
    std::filesystem::rename(tmp, file);
}

// Appends to `out` without clearing it; rows before a malformed one stay there even though the
// result is false.
bool ReadCsv(const std::filesystem::path& file, std::vector<BattleResult>& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != CsvHeader()) {
        error = file.string() + ": not a battles.csv of this version";
        return false;
    }
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        BattleResult r;
        if (!ParseCsvRow(line, r)) {
            error = fmt::format("{}:{}: malformed row", file.string(), lineNo);
            return false;
        }
        out.push_back(r);
    }
    return true;
}

// Unlike wins / n plus or minus a margin, this stays sensible for few battles: 5 wins of 10 give
// about 0.237 to 0.763.
Interval Wilson(int wins, int n) {
    if (n <= 0) return {};
    constexpr double z = 1.959963984540054;
    const double p = static_cast<double>(wins) / n;
    const double z2n = z * z / n;
    const double centre = (p + z2n / 2) / (1 + z2n);
    // The z2n / (4 * n) term keeps the width above zero when p is 0 or 1: 0 wins of 10 still reach
    // up to about 0.278.
    const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4 * n)) / (1 + z2n);
    // At 0 or n wins the ends are exactly 0 and 1; rounding must not lift them off.
    return {wins == 0 ? 0.0 : std::max(0.0, centre - half), wins == n ? 1.0 : std::min(1.0, centre + half)};
}

// Works in two passes: the first fills maps keyed by name, the second walks the results by job
// index to put the series in order.
Summary Summarise(const std::vector<BattleResult>& results) {
    std::map<std::pair<std::string, std::string>, Series> cells;
    std::map<std::string, Series> tanks, modes;
    std::vector<std::string> tankOrder, modeOrder, cellOrder;
    for (const BattleResult& r : results) {
        const std::string mode(game::GameManager::GameModeName(r.job.mode));
        // Battles that exist just for the per-mode figures share the "-" row of their mode,
        // whatever tank they used.
        const std::string tank = r.job.perModeOnly ? "-" : r.tank;
        Series& c = cells[{tank, mode}];
        c.tank = tank;
        c.mode = mode;
        Add(c, r);
        Series& m = modes[mode];
        m.mode = mode;
        m.tank = "all";
        Add(m, r);
        // Such battles count towards their mode but must not shift a tank's own rate.
        if (!r.job.perModeOnly) {
            Series& t = tanks[tank];
            t.tank = tank;
            t.mode = "all";
            Add(t, r);
        }
    }
    Summary s;
    // Job order: the first appearance of each series.
    std::vector<BattleResult> sorted = results;
    std::sort(sorted.begin(), sorted.end(),
              [](const BattleResult& a, const BattleResult& b) { return a.job.index < b.job.index; });
    for (const BattleResult& r : sorted) {
        const std::string mode(game::GameManager::GameModeName(r.job.mode));
        const std::string tank = r.job.perModeOnly ? "-" : r.tank;
        // Erasing the entry once copied means later battles of the same series don't list it
        // again.
        if (auto it = cells.find({tank, mode}); it != cells.end()) {
            s.perTankMode.push_back(it->second);
            cells.erase(it);
        }
        if (auto it = modes.find(mode); it != modes.end()) {
            s.perMode.push_back(it->second);
            modes.erase(it);
        }
        if (auto it = tanks.find(tank); it != tanks.end()) {
            s.perTank.push_back(it->second);
            tanks.erase(it);
        }
    }
    std::vector<double> rates;
    // A tank whose battles all failed has a rate of 0 for want of data, which would pull the
    // median down.
    for (const Series& t : s.perTank)
        if (t.battles) rates.push_back(t.WinRate());
    s.medianTankRate = Median(rates);
    return s;
}

void WriteSummaryCsv(const std::filesystem::path& file, const Summary& s) {
    std::ofstream out(file, std::ios::binary);
    out << "tank,mode,battles,wins,losses,caps,failed,win_rate,ci_low,ci_high,mean_game_time,mean_damage_dealt,"
           "mean_damage_taken,damage_ratio,hits_per_shot\n";
    // Empty where there is nothing to divide by.
    auto ratio = [](std::optional<double> x) { return x ? fmt::format("{:.4f}", *x) : std::string(); };
    // A series without finished battles prints a rate of 0 with the interval 0 to 1, and leaves
    // both ratios empty.
    auto row = [&](const Series& x) {
        const Interval ci = x.Ci();
        out << fmt::format("{},{},{},{},{},{},{},{:.4f},{:.4f},{:.4f},{:.2f},{:.1f},{:.1f},{},{}\n", x.tank, x.mode,
                           x.battles, x.wins, x.losses, x.caps, x.failed, x.WinRate(), ci.lo, ci.hi, x.meanGameTime,
                           x.MeanDamageDealt(), x.MeanDamageTaken(), ratio(x.DamageRatio()),
                           ratio(x.HitsPerShot()));
    };
    // The three groups share one table; "all" in the mode or tank column marks the totals.
    for (const Series& x : s.perTankMode) row(x);
    for (const Series& x : s.perTank) row(x);
    for (const Series& x : s.perMode) row(x);
}

}  // namespace sim
