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
    static void Boot(eng::Scene& scene);
};

}  // namespace game
