#include "game/flow/GameBootstrap.h"

#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/hangar/HangarUI.h"

namespace game {

void GameBootstrap::Boot(eng::Scene& scene) {
    if (scene.Find<GameManager>()) return;
    eng::SceneObject* o = scene.Create("GameManager");
    o->SetKeepOnClear(true);
    auto* gm = o->Add<GameManager>();
    // The battle HUD, module panel, touch controls and quick chat join this object at their
    // places in this order as they are built; each draws only in its own state.
    o->Add<HangarUI>();
    gm->BeginGame();
}

}  // namespace game
