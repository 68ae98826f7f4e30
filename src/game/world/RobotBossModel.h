#pragma once

namespace eng {
class Scene;
class SceneObject;
class Templates;
}  // namespace eng

namespace game {

// The game's own boss template: a two-legged walking mech about 5 m tall, built from primitives
// facing +Z with its feet at the origin: a red armoured hull with cockpit glass on a brown
// pelvis, arms with guns, legs with knees and feet. Every material is named ("Mech_Red",
// "Mech_Brown", "Mech_Glass", "Mech_Steel") so that the boss factory's repainting colours it.
// The joints are empty pivots ("Hips", "Torso", "HipL", "KneeL", "AnkleL", "ShoulderL", and the
// R side) driven by the MechAnimator on the root.
class RobotBossModel {
public:
    static eng::SceneObject* Build(eng::Scene& scene);
    // Registers Build under the boss factory's template name (again after a reload is fine).
    static void Register(eng::Templates& templates);
};

}  // namespace game
