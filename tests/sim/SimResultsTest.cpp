// The balance simulator's statistics, job list and CSV rows.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "sim/SimJobs.h"
#include "sim/SimReport.h"
#include "sim/SimResults.h"

namespace sim {
namespace {

// Covers the empty sample, both ends and the middle of the range. With 0 of 0 battles the interval
// is the whole 0 to 1 instead of a division by zero, and 10 of 10 mirrors 0 of 10: 1 - 0.2775 =
// 0.7225.
TEST(SimWilson, MatchesTheTable) {
    // Reference values of the 95 % Wilson score interval (z = 1.96).
    struct Case {
        int wins, n;
        double lo, hi;
    } cases[] = {
        {0, 0, 0.0, 1.0},          {0, 10, 0.0, 0.2775},     {10, 10, 0.7225, 1.0},
        {5, 10, 0.2366, 0.7634},   {1, 4, 0.0456, 0.6994},   {50, 100, 0.4038, 0.5962},
        {81, 263, 0.2553, 0.3662}, {999, 1000, 0.9944, 0.9998},
    };
    for (const Case& c : cases) {
        const Interval ci = Wilson(c.wins, c.n);
        // The table is rounded to four decimals, so the tolerance is half a unit of the last one.
        EXPECT_NEAR(ci.lo, c.lo, 5e-5) << c.wins << " of " << c.n;
        EXPECT_NEAR(ci.hi, c.hi, 5e-5) << c.wins << " of " << c.n;
    }
}

TEST(SimJobs, SeedsAreDistinctAndShardsSplitTheListExactly) {
    ParsedSim p = ParseSimArgs({"--tanks", "all", "--modes", "all", "--battles", "5", "--seed", "7"});
    ASSERT_TRUE(p.ok) << p.error;
    // 22 * 7 + 1 = 155 pairings at 5 battles each make 775 jobs. A new tank or mode changes this
    // count.
    const std::vector<SimJob> all = BuildJobs(p.options);
    // 22 tanks in seven modes, Destroy once (it brings its own tank).
    EXPECT_EQ(all.size(), (22u * 7 + 1) * 5);
    std::set<uint64_t> seeds;
    for (const SimJob& j : all) seeds.insert(j.seed);
    EXPECT_EQ(seeds.size(), all.size());
    EXPECT_EQ(BuildJobs(p.options)[17].seed, all[17].seed) << "the list is a function of the options";
    std::set<int> seen;
    // Shards count from 0. A failed insert means two shards share a job, and the size check after
    // the loop catches a job that no shard took. 775 does not divide by 3, so uneven shards are
    // covered too.
    for (int s = 0; s < 3; ++s)
        for (const SimJob& j : ShardJobs(all, s, 3)) EXPECT_TRUE(seen.insert(j.index).second);
    EXPECT_EQ(seen.size(), all.size());
}

TEST(SimJobs, RefusesBadArguments) {
    // Apart from the fault under test each list is meant to parse, so a newly required option has
    // to be added here or the rows would be refused for the wrong reason.
    const std::vector<std::vector<std::string>> bad = {
        {"--modes", "all"},                                        // no tanks
        {"--tanks", "all", "--modes", "Nope"},                     // unknown mode
        {"--tanks", "tiger9", "--modes", "all"},                   // unknown tank
        {"--tanks", "all", "--modes", "all", "--level", "6"},      // above the top level
        {"--tanks", "all", "--modes", "all", "--shard", "2/2"},    // shard out of range
        {"--tanks", "all", "--modes", "all", "--battles", "0"},
        {"--tanks", "all", "--modes", "all", "--cap", "-1"},
        {"--tanks", "all", "--modes", "all", "--hunt-role", "fox"},
        {"--tanks", "all", "--modes", "all", "--difficulty", "insane"},
        {"merge"},                                                 // nothing to merge
    };
    // The message shows just the last argument, so the first and third rows both report "all".
    for (const auto& args : bad) EXPECT_FALSE(ParseSimArgs(args).ok) << args.back();
}

TEST(SimJobs, EveryNamedOptionIsOneTheParserTakesAndTheUsageShows) {
    const std::vector<std::string> names = SimOptionNames();
    const std::string usage = SimUsage("bronya-sim");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    EXPECT_EQ(usage.rfind("usage: bronya-sim ", 0), 0u) << usage;
    // A value each option accepts (flags take none).
    const std::map<std::string, std::string> value = {
        {"--tanks", "t34"},     {"--modes", "Hunt"},     {"--battles", "2"},    {"--seed", "3"},
        {"--level", "1"},       {"--difficulty", "hard"}, {"--hunt-role", "rabbit"}, {"--pilot", "passive"},
        {"--cap", "30"},        {"--wall-limit", "9"},   {"--jobs", "2"},       {"--shard", "1/3"},
        {"--out", "x"},         {"--replay", "5"},       {"--window", "640x360"}, {"--speed", "2"},
        {"--screenshot", "a.png"}, {"--test-crash", "1"}, {"--test-hang", "2"},
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The spaces around the name make it match as a whole word, not as the front of a longer
        // option.
        EXPECT_NE(usage.find("  " + name + " "), std::string::npos);
        // The base arguments include a replay because some options are refused without one. Names
        // already in the base, such as --tanks, end up given twice, so the parser has to accept a
        // repeat.
        std::vector<std::string> args = {"--tanks", "t34", "--modes", "Hunt", "--replay", "5", name};
        if (value.count(name)) args.push_back(value.at(name));
        const ParsedSim p = ParseSimArgs(args);
        EXPECT_TRUE(p.ok || p.help) << p.error;
    }
    EXPECT_FALSE(ParseSimArgs({"--tanks", "t34", "--modes", "Hunt", "--frobnicate", "1"}).ok);
    // The replay's own options go with a replay, and a screenshot needs its window.
    EXPECT_FALSE(ParseSimArgs({"--tanks", "t34", "--modes", "Hunt", "--headless"}).ok);
    EXPECT_FALSE(ParseSimArgs({"--tanks", "t34", "--modes", "Hunt", "--replay", "5", "--headless", "--screenshot", "a.png"}).ok);
    EXPECT_FALSE(ParseSimArgs({"--tanks", "t34", "--modes", "Hunt", "--replay", "5", "--window", "20x20"}).ok);
    EXPECT_FALSE(ParseSimArgs({"--tanks", "t34", "--modes", "Hunt", "--replay", "5", "--speed", "0"}).ok);
}

TEST(SimResults, RowsReadBackAndSummariseWithFlags) {
    std::vector<BattleResult> rows;
    // The first `wins` battles of a tank are its wins. The index runs on across calls, while the
    // seeds start again for each tank.
    auto add = [&](std::string tank, int wins, int n) {
        for (int i = 0; i < n; ++i) {
            BattleResult r;
            r.job.index = static_cast<int>(rows.size());
            r.job.mode = GameMode::TeamBattle;
            // Larger than 32 bits can hold, so a reader that narrows the seed would change the
            // row.
            r.job.seed = 1234567890123ULL + i;
            r.tank = tank;
            r.pilot = "passive";
            r.weather = "Fog";
            r.layout = 2;
            r.outcome = i < wins ? "win" : "loss";
            r.gameTime = 12.34;
            r.damageTaken = tank == "weak" ? 0 : 250.5;
            // Distinct numbers in every column, so a swapped or dropped one shows in the round trip.
            r.own = {.shots = 20 + i, .hits = 11, .penetrations = 5, .ricochets = 3, .nonPenetrations = 2,
                     .moduleHits = 4, .modulesBroken = 1, .crewKnockedOut = 6, .kills = 7,
                     .damageDealt = 500.5 + i, .crewLost = 8};
            rows.push_back(r);
        }
    };
    add("strong", 38, 40);
    add("middle", 20, 40);
    add("mid2", 21, 40);
    add("weak", 2, 40);
    for (const BattleResult& r : rows) {
        BattleResult back;
        ASSERT_TRUE(ParseCsvRow(CsvRow(r), back));
        // Comparing text alone would miss a column that the writer leaves out, since both rows
        // would lack it; the field checks on rows[3] below cover that.
        EXPECT_EQ(CsvRow(back), CsvRow(r));
    }
    BattleResult back;
    // rows[3] is the fourth "strong" battle, i = 3, hence 20 + 3 = 23 shots and 500.5 + 3 = 503.5
    // damage.
    ASSERT_TRUE(ParseCsvRow(CsvRow(rows[3]), back));
    const ShotCounts& c = back.own;
    EXPECT_EQ(std::vector<int>({c.shots, c.hits, c.penetrations, c.ricochets, c.nonPenetrations, c.moduleHits,
                                c.modulesBroken, c.crewKnockedOut, c.kills, c.crewLost}),
              std::vector<int>({23, 11, 5, 3, 2, 4, 1, 6, 7, 8}));
    EXPECT_DOUBLE_EQ(c.damageDealt, 503.5);
    // Cuts the row at its last field equal to 8, the value crewLost has here, and leaves a lone
    // comma in its place. Without a match rfind gives npos and substr would keep the whole row.
    EXPECT_FALSE(ParseCsvRow(CsvRow(rows[3]).substr(0, CsvRow(rows[3]).rfind(",8,")) + ",", back))
        << "a row short of a column";
    const Summary s = Summarise(rows);
    ASSERT_EQ(s.perTank.size(), 4u);
    // The rates are 0.95, 0.5, 0.525 and 0.05. With an even number of tanks the median is the mean
    // of the middle two, 0.5125.
    EXPECT_NEAR(s.medianTankRate, (20 + 21) / 80.0, 1e-9);
    EXPECT_EQ(Flag(s.perTank[0], s.medianTankRate), 1);
    EXPECT_EQ(Flag(s.perTank[1], s.medianTankRate), 0);
    EXPECT_EQ(Flag(s.perTank[3], s.medianTankRate), -1);
    EXPECT_EQ(s.perMode.size(), 1u);
    EXPECT_EQ(s.perMode[0].wins, 38 + 20 + 21 + 2);
    // Mean dealt over mean taken: 500.5 + 19.5 on average against 250.5; none without a hit taken.
    ASSERT_TRUE(s.perTank[0].DamageRatio());
    EXPECT_NEAR(*s.perTank[0].DamageRatio(), 520.0 / 250.5, 1e-9);
    // "weak" took no damage, so the ratio is an empty optional rather than a division by zero.
    EXPECT_FALSE(s.perTank[3].DamageRatio()) << s.perTank[3].tank;
    ASSERT_TRUE(s.perTank[0].HitsPerShot());
    // Total hits over total shots, 440 / 1580 or about 0.278. Averaging the battles' own rates
    // would give about 0.307, as battles with few shots would weigh more.
    EXPECT_NEAR(*s.perTank[0].HitsPerShot(), 11.0 * 40 / (40 * 20 + 39 * 40 / 2), 1e-9);
}

}  // namespace
}  // namespace sim
