#include "game/input/GamepadControls.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/input/PlayerActions.h"
#include "game/weapons/TurretController.h"

namespace game {

void GamepadControls::OnCreate() {
    PlayerActions::SetGamepad(&source);
}

void GamepadControls::OnDestroy() {
    PlayerActions::SetGamepad(nullptr);
}

void GamepadControls::Update() {
    source.frameTime = GetTime().DeltaTime();
    GameManager* gm = GameManager::Instance();
    const eng::Transform* player = gm ? gm->PlayerTransform() : nullptr;
    const TurretController* gun = player ? player->Object().Get<TurretController>() : nullptr;
    source.sightOn = gun && gun->IsSighting();
    // A pad pulled out mid-battle must not leave the tank driving on its last stick position
    // with nobody at the controls.
    if (GetInput().Pad().DisconnectedThisFrame() && gm && gm->IsPlaying()) gm->Pause();
}

}  // namespace game
