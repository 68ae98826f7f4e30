#pragma once

#include "TempPrefs.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "game/flow/TankRegistry.h"

namespace game::testing {

// A headless game on the temporary preference file: the tank registry starts and ends empty, and
// at the end the scene and the "GameManager" object go. A test boots the game itself
// (GameBootstrap::Boot) once it has set up what the boot should find.
class BootedGame : public TempPrefs {
protected:
    explicit BootedGame(float frameTime = 1.0f / 60.0f) : sim(frameTime) {}
    void SetUp() override {
        TempPrefs::SetUp();
        TankRegistry::Clear();
    }
    void TearDown() override {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        TempPrefs::TearDown();
    }

    eng::Sim sim;
};

}  // namespace game::testing
