/*
 * Turns a command line into validated options, the options into a numbered job list, and jobs back
 * into the arguments that reproduce them. ParseSimArgs fills the options that BuildJobs expands
 * and ShardJobs then slices, while JobArguments and ReplayArguments go the opposite way and write
 * text the parser reads. BattleSeed ties the two directions together, since a battle is known by a
 * seed that depends on its own parameters and not on its place in the list. No function here keeps
 * state between calls, so processes given equal options work out equal jobs.
 */
#include "sim/SimJobs.h"

#include <charconv>
#include <fmt/format.h>
#include <thread>

#include "game/hangar/GarageData.h"
#include "game/tank/TankStats.h"

namespace sim {
namespace {

// Unsigned arithmetic wraps, so overflow is well defined here. Each step can be undone (the
// multipliers are odd), so two different inputs never give the same output.
uint64_t Mix(uint64_t x) {
    // splitmix64's finaliser: every input bit reaches every output bit.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Empty pieces are dropped: "a,,b," gives a and b, and an empty string gives an empty list.
// Callers therefore check the number of pieces themselves.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(sep, start);
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The whole string must be the number: "12x", "+5" and " 5" all fail, as does a value too large
// for T. `out` changes only on success, so a default survives a bad argument.
template <typename T>
bool ParseNumber(const std::string& s, T& out, T min, T max) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < min || v > max) return false;
    out = v;
    return true;
}

bool ParseSeconds(const std::string& s, double& out) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Written as !(v > 0) so that NaN, which fails every comparison, is refused too; the upper
    // limit also refuses infinity.
    if (s.empty() || end != s.c_str() + s.size() || !(v > 0) || v > 1e6) return false;
    out = v;
    return true;
}

// The match is exact and case-sensitive, against the id, the display name or the plain decimal
// index ("7" but not "07"). When several tanks match, the lowest index wins.
std::optional<int> ParseTank(const std::string& name) {
    const auto& all = game::TankStats::All;
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        if (name == all[i]->id || name == all[i]->display || name == std::to_string(i)) return i;
    return std::nullopt;
}

std::string ModeList(const SimOptions& o) {
    std::string s;
    for (GameMode m : o.modes) s += (s.empty() ? "" : ",") + std::string(game::GameManager::GameModeName(m));
    return s;
}

}  // namespace

// Mixing after each field makes the order count, so tank 1 in mode 2 and tank 2 in mode 1 get
// different chains. Changing the fields, their order or the mixing changes every seed, and seeds
// recorded by earlier runs would no longer belong to their battles.
uint64_t BattleSeed(uint64_t runSeed, int tank, GameMode mode, int battle) {
    uint64_t h = Mix(runSeed);
    // Going through 32 bits keeps a negative tank from being sign-extended: -1, which BuildJobs
    // passes for a mode's own tank, enters as 4294967295, which no catalogue index reaches.
    h = Mix(h ^ static_cast<uint64_t>(static_cast<uint32_t>(tank)));
    h = Mix(h ^ static_cast<uint64_t>(mode));
    h = Mix(h ^ static_cast<uint64_t>(battle));
    // 53 bits: exact in every tool that reads the CSV as floating point numbers.
    return h >> 11;
}

// Hunt depends on the role: the rabbit gets the mode's tank, the hunter keeps the selected one.
bool ModePicksTank(GameMode mode, bool huntAsRabbit) {
    return mode == GameMode::Destroy || (mode == GameMode::Hunt && huntAsRabbit);
}

// An index outside the catalogue gives "?" instead of reading past the list.
std::string TankName(int tank) {
    if (tank < 0 || tank >= static_cast<int>(game::TankStats::All.size())) return "?";
    return game::TankStats::All[tank]->id;
}

std::string DifficultyName(int difficulty) {
    static const char* const names[] = {"easy", "normal", "hard"};
    return difficulty >= 0 && difficulty <= 2 ? names[difficulty] : "?";
}

// With two tanks, three battles, one ordinary mode and one that picks its tank, the list has 2 * 3
// + 3 = 9 jobs. A tank listed twice gets its series twice, with equal seeds.
std::vector<SimJob> BuildJobs(const SimOptions& o) {
    std::vector<SimJob> jobs;
    for (GameMode mode : o.modes) {
        std::vector<int> tanks = o.tanks;
        const bool own = ModePicksTank(mode, o.huntAsRabbit);
        // The mode's own tank replaces the selection: one series per mode. Its tank column names
        // the garage's selection that was ignored (the first listed), marked per-mode.
        if (own) tanks = {o.tanks.empty() ? 0 : o.tanks.front()};
        for (int tank : tanks)
            for (int b = 0; b < o.battles; ++b) {
                SimJob j;
                // Taken before the push, so the index equals the job's position; ShardJobs divides
                // the list by it.
                j.index = static_cast<int>(jobs.size());
                j.tank = tank;
                j.perModeOnly = own;
                j.mode = mode;
                j.battle = b;
                // The fixed -1 keeps the seeds of such a mode independent of the ignored tank
                // selection, so changing --tanks leaves its battles as they were.
                j.seed = BattleSeed(o.seed, own ? -1 : tank, mode, b);
                jobs.push_back(j);
            }
    }
    return jobs;
}

// Deals the jobs out in turn: of 7 jobs in 3 shards, shard 0 gets 0, 3 and 6, shard 1 gets 1 and
// 4, shard 2 gets 2 and 5. Jobs keep their index from the whole list. `shards` must be at least 1,
// which the parser ensures.
std::vector<SimJob> ShardJobs(const std::vector<SimJob>& all, int shard, int shards) {
    std::vector<SimJob> out;
    for (const SimJob& j : all)
        if (j.index % shards == shard) out.push_back(j);
    return out;
}

// Defaults are written out and tanks go by id, so two command lines that mean the same jobs give
// the same text. Options that only affect how the run is carried out, such as --jobs, --shard,
// --out and --wall-limit, are left out. ReplayArguments relies on --battles coming straight after
// the two lists.
std::string JobArguments(const SimOptions& o) {
    std::string tanks;
    for (int t : o.tanks) tanks += (tanks.empty() ? "" : ",") + TankName(t);
    return fmt::format("--tanks {} --modes {} --battles {} --seed {} --level {} --difficulty {} --hunt-role {} --pilot {} --cap {}",
                       tanks, ModeList(o), o.battles, o.seed, o.level, DifficultyName(o.difficulty), o.huntAsRabbit ? "rabbit" : "hunter",
                       o.pilot == Pilot::Passive ? "passive" : "autopilot", o.gameTimeCap);
}

// Swaps the run's lists for the job's single tank and mode, as the parser demands for a replay,
// and keeps the other options because they shape the battle too. The tail starts with its own
// space, hence none between the second and third placeholders.
std::string ReplayArguments(const std::string& jobArgs, const SimJob& job) {
    // Everything after the tank and mode lists, which come first.
    const size_t rest = jobArgs.find(" --battles ");
    return fmt::format("--tanks {} --modes {}{} --replay {}", TankName(job.tank), game::GameManager::GameModeName(job.mode),
                       rest == std::string::npos ? "" : jobArgs.substr(rest), job.seed);
}

// Reads from left to right and stops at the first error, then checks the options against each
// other once all are known. A repeated option replaces its earlier value, except the two test
// hooks, which collect theirs.
ParsedSim ParseSimArgs(const std::vector<std::string>& args) {
    ParsedSim r;
    SimOptions& o = r.options;
    // Returns a copy of the result as filled so far, so after an error the options may be half set
    // and only `error` is meaningful.
    auto fail = [&](std::string why) {
        r.ok = false;
        r.error = std::move(why);
        return r;
    };
    size_t i = 0;
    // "merge" counts only as the first argument.
    if (!args.empty() && args[0] == "merge") {
        r.merge = true;
        i = 1;
    }
    bool tanksGiven = false, modesGiven = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            r.help = true;
            return r;
        }
        // Has to come before the check for a following value, or the last folder would be refused
        // for having none.
        if (r.merge && a.rfind("--", 0) != 0) {
            r.mergeDirs.push_back(a);
            continue;
        }
        // Options without a value are dealt with before the next argument is consumed; otherwise a
        // closing --quiet would be told it needs one.
        if (a == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (a == "--headless") {
            o.replayHeadless = true;
            continue;
        }
        if (i + 1 >= args.size()) return fail(a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected '" + a + "'");
        const std::string& v = args[++i];
        if (a == "--tanks") {
            tanksGiven = true;
            o.tanks.clear();
            if (v == "all") {
                for (int t = 0; t < static_cast<int>(game::TankStats::All.size()); ++t) o.tanks.push_back(t);
                continue;
            }
            for (const std::string& n : Split(v, ',')) {
                auto t = ParseTank(n);
                if (!t) return fail("--tanks: unknown tank '" + n + "'");
                o.tanks.push_back(*t);
            }
            // Reached with a value such as ",", which splits into nothing.
            if (o.tanks.empty()) return fail("--tanks: no tank given");
        } else if (a == "--modes") {
            modesGiven = true;
            o.modes.clear();
            if (v == "all") {
                o.modes.assign(game::GameManager::kGameModes.begin(), game::GameManager::kGameModes.end());
                continue;
            }
            for (const std::string& n : Split(v, ',')) {
                auto m = game::GameManager::ParseGameMode(n);
                if (!m) return fail("--modes: unknown mode '" + n + "'");
                o.modes.push_back(*m);
            }
            if (o.modes.empty()) return fail("--modes: no mode given");
        } else if (a == "--battles") {
            if (!ParseNumber(v, o.battles, 1, 1000000)) return fail("--battles: a number from 1 to 1000000");
        } else if (a == "--seed") {
            // The type is spelled out because the literal 0 is an int and would make the
            // template's deduction ambiguous.
            if (!ParseNumber<uint64_t>(v, o.seed, 0, UINT64_MAX)) return fail("--seed: a non-negative integer");
        } else if (a == "--level") {
            if (!ParseNumber(v, o.level, 0, game::GarageData::MaxUpgrade)) return fail("--level: 0 to 5");
        } else if (a == "--difficulty") {
            // -1 marks "no match yet". Comparing with DifficultyName accepts just the words
            // JobArguments writes.
            o.difficulty = -1;
            for (int d = 0; d <= 2; ++d)
                if (v == DifficultyName(d)) o.difficulty = d;
            if (o.difficulty < 0) return fail("--difficulty: easy, normal or hard");
        } else if (a == "--pilot") {
            if (v != "autopilot" && v != "passive") return fail("--pilot: autopilot or passive");
            o.pilot = v == "passive" ? Pilot::Passive : Pilot::Autopilot;
        } else if (a == "--hunt-role") {
            if (v != "hunter" && v != "rabbit") return fail("--hunt-role: hunter or rabbit");
            o.huntAsRabbit = v == "rabbit";
        } else if (a == "--cap") {
            if (!ParseSeconds(v, o.gameTimeCap)) return fail("--cap: seconds of game time, more than 0");
        } else if (a == "--wall-limit") {
            if (!ParseSeconds(v, o.wallLimit)) return fail("--wall-limit: seconds, more than 0");
        } else if (a == "--jobs") {
            if (!ParseNumber(v, o.jobs, 1, 1024)) return fail("--jobs: 1 to 1024");
        } else if (a == "--shard") {
            const auto parts = Split(v, '/');
            // N is parsed first because it bounds I: "3/4" passes, "4/4" fails as 4 is above 4 -
            // 1.
            if (parts.size() != 2 || !ParseNumber(parts[1], o.shards, 1, 1000000) ||
                !ParseNumber(parts[0], o.shard, 0, o.shards - 1))
                return fail("--shard: I/N with 0 <= I < N");
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--replay") {
            uint64_t s = 0;
            if (!ParseNumber<uint64_t>(v, s, 0, UINT64_MAX)) return fail("--replay: a battle's seed");
            o.replay = s;
        } else if (a == "--window") {
            const auto parts = Split(v, 'x');
            if (parts.size() != 2 || !ParseNumber(parts[0], o.windowWidth, 64, 8192) ||
                !ParseNumber(parts[1], o.windowHeight, 64, 8192))
                return fail("--window: WxH, 64 to 8192 pixels per side");
        } else if (a == "--speed") {
            if (!ParseSeconds(v, o.speed) || o.speed > 100) return fail("--speed: more than 0, at most 100");
        } else if (a == "--screenshot") {
            if (v.empty()) return fail("--screenshot: a file name");
            o.screenshot = v;
        } else if (a == "--test-crash" || a == "--test-hang") {
            int n = 0;
            // Only the range is checked, not whether such a job exists, as the job list is not
            // built yet.
            if (!ParseNumber(v, n, 0, 1 << 30)) return fail(a + ": a job index");
            (a == "--test-crash" ? o.crashJobs : o.hangJobs).push_back(n);
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // Merging plays nothing, so the tank and mode requirements below do not apply to it.
    if (r.merge) {
        if (r.mergeDirs.empty()) return fail("merge: name the run folders to merge");
        return r;
    }
    if (!tanksGiven) return fail("--tanks: say which tanks (all or a list)");
    if (!modesGiven) return fail("--modes: say which modes (all or a list)");
    // The seed is a hash from which tank and mode cannot be read back, so they have to be given
    // and be unambiguous.
    if (o.replay && (o.tanks.size() != 1 || o.modes.size() != 1))
        return fail("--replay: give exactly one tank and one mode");
    if (!o.replay && (o.replayHeadless || !o.screenshot.empty()))
        return fail(std::string(o.replayHeadless ? "--headless" : "--screenshot") + " goes with --replay");
    if (o.replayHeadless && !o.screenshot.empty()) return fail("--screenshot needs a window: not with --headless");
    // 0 can only mean "not given", since --jobs starts at 1. hardware_concurrency may return 0
    // when the count is unknown, hence the minimum of one.
    if (o.jobs == 0) o.jobs = std::max(1u, std::thread::hardware_concurrency());
    return r;
}

// The text is itself a format string, so a literal brace in it would have to be doubled. The
// defaults it quotes repeat the initialisers of SimOptions and have to be changed along with them.
std::string SimUsage(const std::string& program) {
    return fmt::format(
        "usage: {0} --tanks all|LIST --modes all|LIST [options]\n"
        "       {0} merge [--out DIR] DIR...\n"
        "Plays headless battles in worker processes and writes battles.csv, summary.csv and report.html.\n"
        "The merge form joins the output folders of the shards of one run.\n"
        "  --tanks all|LIST     tanks by id, name or catalogue index, comma-separated\n"
        "  --modes all|LIST     battle modes, comma-separated (Survival, TeamBattle, ...)\n"
        "  --battles N          battles per tank and mode (default 10)\n"
        "  --seed S             run seed, each battle's seed derives from it (default 1)\n"
        "  --level L            upgrade level of the player's tank, 0 to 5 (default 0)\n"
        "  --difficulty D       computer tanks of both sides: easy, normal (default) or hard\n"
        "  --hunt-role ROLE     hunter (default) or rabbit\n"
        "  --pilot P            autopilot (default: the computer plays the player's tank) or passive\n"
        "                       (it stands and never fires)\n"
        "  --cap SECONDS        game time after which a battle stops as \"cap\" (default 600)\n"
        "  --wall-limit SECONDS real time after which a battle is killed as \"hang\" (default 120)\n"
        "  --jobs J             worker processes (default: one per core)\n"
        "  --shard I/N          play only the I-th (from 0) of N slices of the job list\n"
        "  --out DIR            output folder (default sim-out)\n"
        "  --replay SEED        play the one battle of that seed again in a window, with the same\n"
        "                       tank, mode and options as its run, and print its row\n"
        "  --window WxH         size of the replay's window (default 1280x720)\n"
        "  --speed X            the replay plays X seconds of game time a second (default 1)\n"
        "  --screenshot FILE    write the replay's last frame to FILE as PNG\n"
        "  --headless           replay without a window, as fast as it goes\n"
        "  --quiet              no progress line\n"
        "  --test-crash N       make job N crash (for the tool's own tests)\n"
        "  --test-hang N        make job N hang (for the tool's own tests)\n"
        "  --help               print this text and exit\n",
        program);
}

// Kept by hand beside the parser's chain of comparisons and the usage text; a new option has to be
// entered in all three.
std::vector<std::string> SimOptionNames() {
    return {"--tanks",  "--modes",  "--battles", "--seed",       "--level",    "--difficulty", "--hunt-role",
            "--pilot",  "--cap",    "--wall-limit", "--jobs",    "--shard",    "--out",        "--replay",
            "--window", "--speed",  "--screenshot", "--headless", "--quiet",   "--test-crash", "--test-hang",
            "--help"};
}

}  // namespace sim
