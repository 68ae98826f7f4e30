#pragma once

#include <functional>
#include <string>

#include "sim/ShotTally.h"
#include "sim/SimJobs.h"

namespace eng {
class Platform;
class Scene;
}  // namespace eng

namespace sim {

// The result of one battle, as one row of battles.csv.
struct BattleResult {
    SimJob job;
    std::string tank;  // id of the tank the player drove (the mode's own where it picks one)
    int level = 0;
    int difficulty = 1;   // 0 easy, 1 normal, 2 hard
    std::string pilot;    // "passive" or "autopilot"
    std::string weather;  // Clear, Fog, Night, Rain
    int layout = -1;      // scenery layout of the map, 0 to 4
    // win, loss, cap (the game-time cap came first), crash, hang
    std::string outcome;
    double gameTime = 0;          // seconds of game time played
    double damageTaken = 0;       // hit points the player's tank lost (not more than it had)
    double sideDamageDealt = 0;   // hit points the enemy side lost (to the player and allies)
    int enemiesDestroyed = 0;
    int alliesLost = 0;           // allied computer tanks (and the convoy truck) destroyed
    double playerHealthLeft = 0;  // fraction of the player's hit points left at the end
    ShotCounts own;               // what the player's own weapons did
    std::string detail;           // why a battle failed
};

std::string PilotName(Pilot p);
// Id of the tank the player drives in this job.
std::string DrivenTank(const SimJob& job, bool huntAsRabbit);

// Plays one battle in this process from a clean in-memory garage: the job's tank at `level`,
// the job's seed, fixed steps of 0.02 s, until the battle ends or `gameTimeCap` seconds of game
// time have passed. Reads and writes no file. Uses the process's static game state, so it runs
// once per process (a worker).
//
// A watched battle is drawn on `watch.platform` (a window) as it is played, the same battle step
// for step: `afterStep` runs after every step, paces the battle and returns false to stop it
// where it is (the outcome is then "stopped"). Once it ends it stays on the screen for
// `linger` seconds of game time more, which change nothing in the result.
struct BattleWatch {
    eng::Platform* platform = nullptr;
    std::function<bool(eng::Scene&)> afterStep;
    double linger = 0;
};
BattleResult RunBattle(const SimJob& job, const SimOptions& o, const BattleWatch* watch = nullptr);

}  // namespace sim
