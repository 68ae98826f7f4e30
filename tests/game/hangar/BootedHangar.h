#pragma once

#include "../TempPrefs.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "game/flow/GameBootstrap.h"
#include "game/hangar/HangarUI.h"

namespace game::testing {

// The game started headless on the temporary preference file, as far as the hangar screen.
class BootedHangar : public TempPrefs {
protected:
    void TearDown() override {
        ShutDown();
        TempPrefs::TearDown();
    }
    // Starts the game on what the file holds now and draws the hangar's first frames.
    HangarUI& Boot() {
        sim.GetInput().SetScreenSize({1920, 1080});
        GameBootstrap::Boot(sim.GetScene());
        sim.Step(2);
        HangarUI* ui = sim.GetScene().Find<HangarUI>();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }
    // Ends the game: the scene and the "GameManager" object are gone.
    void ShutDown() {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
    }

    eng::Sim sim{1.0f / 60};
};

}  // namespace game::testing
