#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"

namespace sim {

using GameMode = game::GameManager::GameMode;

// Who drives the player's tank in a simulated battle.
enum class Pilot { Passive, Autopilot };

// What a run of the balance simulator plays: every battle is one job of this list.
struct SimOptions {
    std::vector<int> tanks;       // catalogue indices
    std::vector<GameMode> modes;
    int battles = 10;             // per tank and mode (per mode where the mode picks the tank)
    uint64_t seed = 1;
    int level = 0;                // upgrade level of the player's tank, 0 to MaxUpgrade
    int difficulty = 1;           // computer tanks of both sides: 0 easy, 1 normal, 2 hard
    bool huntAsRabbit = false;    // the hunt's role: hunter (false) or the hunted tank
    Pilot pilot = Pilot::Autopilot;
    double gameTimeCap = 600;     // seconds of game time before a battle is stopped as "cap"
    double wallLimit = 120;       // seconds of real time before a battle is killed as "hang"
    int jobs = 0;                 // worker processes; 0 = one per core
    int shard = 0, shards = 1;    // this run plays the jobs with index % shards == shard
    std::string out = "sim-out";
    std::vector<int> crashJobs, hangJobs;  // test hooks: these job indices crash or hang
    bool quiet = false;
    std::optional<uint64_t> replay;  // run only the battle of this seed, in this process
    // How a replay is shown: a window of this size (no window with replayHeadless), paced at
    // `speed` seconds of game time per second; its last frame written to `screenshot` if named.
    bool replayHeadless = false;
    int windowWidth = 1280, windowHeight = 720;
    double speed = 1;
    std::string screenshot;
};

struct SimJob {
    int index = 0;   // position in the whole (unsharded) list
    int tank = 0;    // catalogue index the player drives (the mode's own tank where it picks one)
    bool perModeOnly = false;  // the mode decides the tank: reported per mode, not per tank
    GameMode mode = GameMode::TeamBattle;
    int battle = 0;  // n-th battle of this tank and mode
    uint64_t seed = 0;
};

// The whole job list in a fixed order (mode, then tank, then battle); a pure function of the
// options, so every shard of a run sees the same list.
std::vector<SimJob> BuildJobs(const SimOptions& o);
// The jobs of this shard.
std::vector<SimJob> ShardJobs(const std::vector<SimJob>& all, int shard, int shards);
// A battle's seed: a hash of the run's seed, the tank, the mode and the battle's number.
uint64_t BattleSeed(uint64_t runSeed, int tank, GameMode mode, int battle);
// Whether the mode puts the player into a tank of its own, whatever the garage selects.
bool ModePicksTank(GameMode mode, bool huntAsRabbit);
std::string TankName(int tank);
std::string DifficultyName(int difficulty);

struct ParsedSim {
    SimOptions options;
    bool ok = true;
    bool help = false;
    std::string error;
    std::vector<std::string> mergeDirs;  // `bronya-sim merge DIR...`
    bool merge = false;
};
ParsedSim ParseSimArgs(const std::vector<std::string>& args);
std::string SimUsage(const std::string& program);
// The name of every option the parser takes, --help included, in the usage's order (the manual
// page is checked against these).
std::vector<std::string> SimOptionNames();
// The options that decide the job list and every battle, as a command line (what a report
// records, and what shards must agree on to be merged).
std::string JobArguments(const SimOptions& o);
// The arguments that replay one job, in a window, of the run whose JobArguments are `jobArgs`.
std::string ReplayArguments(const std::string& jobArgs, const SimJob& job);

}  // namespace sim
