#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"

namespace game {

// Reaches the outcomes that the battle modes and the countdown trigger, and the fields only the
// game state itself uses. Shared by every test of the game state so that it is defined once.
class GameManagerTestPeer {
public:
    static void EndBattle(GameManager& gm, bool won, int coins, const std::string& text) {
        gm.EndBattle(won, coins, text);
    }
    static void StartCountdown(GameManager& gm, float seconds) {
        gm.timed = true;
        gm.timeLeft = seconds;
    }
    static bool PlayerIsBoss(const GameManager& gm) { return gm.playerIsBoss; }
    static eng::Vec3 CtfOwnBase(const GameManager& gm) { return gm.ctfOwnBase; }
    // A game state in a running battle on an otherwise bare scene: no map, no player, no mode.
    // The battle components that run only inside a battle of a game state then run.
    static GameManager* BareBattle(eng::Scene& scene) {
        GameManager* gm = scene.Create("GameManager")->Add<GameManager>();
        gm->currentMode = GameManager::Mode::Battle;
        return gm;
    }
};

}  // namespace game
