#pragma once

namespace eng {
class SceneObject;
}

namespace game {

// What is left of a destroyed tank: a silent, burnt-black hulk that settles under gravity and is
// cleared away after 45 s.
class Wreck {
public:
    static constexpr float kLife = 45;  // seconds

    static void Make(eng::SceneObject& tank);
};

}  // namespace game
