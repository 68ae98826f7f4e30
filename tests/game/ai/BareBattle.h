// Computer-tank tests play on a bare battle: a game state in a running battle and nothing left
// over from other tests (registered tanks, bushes, speed patches, weather).
#pragma once

#include "../flow/GameManagerPeer.h"
#include "engine/core/Scene.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
#include "game/world/MapBuilder.h"
#include "game/world/Weather.h"

namespace game::aitest {

inline void OpenBareBattle(eng::Scene& scene) {
    TankRegistry::Clear();
    MapBuilder::Bushes.clear();
    MapBuilder::SpeedPatches.clear();
    Weather::Current = WeatherKind::Clear;
    GameManagerTestPeer::BareBattle(scene);
}

inline void CloseBareBattle(eng::Scene& scene) {
    scene.Clear();
    scene.DestroyNow(scene.FindObject("GameManager"));
    TankRegistry::Clear();
    SettingsData::AIDifficulty = Difficulty::Normal;
}

}  // namespace game::aitest
