/*
 * Starts the local game on a loaded scene unless the online arena takes over or a GameManager is
 * already there. The manager and its screens share one object that survives scene clears, so going
 * between hangar and battle does not rebuild them.
 */
#include "game/flow/GameBootstrap.h"

#include "engine/app/StatsOverlay.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/hangar/HangarUI.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/DamageNumbers.h"
#include "game/hud/GameHUD.h"
#include "game/hud/ModulePanel.h"
#include "game/input/GamepadControls.h"
#include "game/input/PlayerActions.h"
#include "game/input/TouchControls.h"
#include "game/net/NetGame.h"
#include "game/world/RobotBossModel.h"

namespace game {

void GameBootstrap::Boot(eng::Scene& scene) {
    // The boss battle's walking mech is the game's own model.
    RobotBossModel::Register(scene.GetTemplates());
    // True means the online side has taken charge of this scene, so no local game is built.
    if (NetGame::OnSceneReloaded(scene)) return;
    if (scene.Find<GameManager>()) return;
    BuildGameState(scene, true);
}

void GameBootstrap::BuildGameState(eng::Scene& scene, bool quickChat) {
    eng::SceneObject* o = scene.Create("GameManager");
    o->SetKeepOnClear(true);
    auto* gm = o->Add<GameManager>();
    // Each screen draws only in its own state.
    o->Add<GameHUD>();
    o->Add<HangarUI>();
    o->Add<ModulePanel>();
    o->Add<TouchControls>();
    if (quickChat) o->Add<ChatHUD>();
    o->Add<DamageNumbers>();
    o->Add<GamepadControls>();
    auto* stats = o->Add<eng::StatsOverlay>();
    stats->togglePressed = [](const eng::Input& in) { return PlayerActions::Pressed(in, Action::FrameStats); };
    // Comes last because it enters the hangar at once, and the screens should be attached by then.
    gm->BeginGame();
}

}  // namespace game
