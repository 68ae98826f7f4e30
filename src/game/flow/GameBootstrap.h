#pragma once

namespace eng {
class Scene;
}

namespace game {

// The start-up hook: registered with the engine to run once the first scene has loaded (and
// again after every reload).
class GameBootstrap {
public:
    // Creates the "GameManager" object with its components and begins the game, unless a game
    // state already exists in the scene.
    // The online arena's boot or way back comes first (NetGame::OnSceneReloaded).
    static void Boot(eng::Scene& scene);
    // The "GameManager" object with its screens, then BeginGame; quick chat only when asked
    // (the way back from the online arena comes without it).
    static void BuildGameState(eng::Scene& scene, bool quickChat);
};

}  // namespace game
