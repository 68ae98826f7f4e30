#pragma once

#include <gtest/gtest.h>

#include "../BootedGame.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hud/GameHUD.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/world/SceneFactory.h"

namespace game::testing {

// The game booted as at start-up (game state, HUD, module panel, chat on "GameManager") on a real
// preference file, stepped headless on a 1280 x 720 screen.
class HudBattle : public BootedGame {
protected:
    HudBattle() : BootedGame(0.05f) {}
    void SetUp() override {
        BootedGame::SetUp();
        GameBootstrap::Boot(sim.GetScene());
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        hud = GameHUD::Instance();
        ASSERT_NE(hud, nullptr);
    }
    // Starts a battle of `mode` and takes away the computer tanks its set-up brought, so that a test
    // places exactly the tanks it looks at.
    void StartBattle(GameManager::GameMode mode = GameManager::GameMode::TeamBattle) {
        gm->RequestBattle(mode);
        sim.Step();
        ASSERT_TRUE(gm->IsPlaying());
        eng::SceneObject* player = &gm->PlayerTransform()->Object();
        for (Health* h : sim.GetScene().FindAll<Health>())
            if (&h->Object() != player) sim.GetScene().DestroyNow(&h->Object());
    }
    eng::Vec3 PlayerPos() const { return gm->PlayerTransform()->Position(); }
    // A computer tank of `team` at `offset` from the player's tank.
    Health* TankAt(Team team, eng::Vec3 offset) {
        eng::SceneObject* o = team == Team::Enemy
                                  ? SceneFactory::BuildEnemy(sim.GetScene(), PlayerPos() + offset)
                                  : SceneFactory::BuildAITank(sim.GetScene(), PlayerPos() + offset, team,
                                                              TankStats::T34, 0, "Союзник");
        return o->Get<Health>();
    }

    GameManager* gm = nullptr;
    GameHUD* hud = nullptr;
};

}  // namespace game::testing
