#pragma once

#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace eng {
class MeshRenderer;
class Scene;
class SceneObject;
}  // namespace eng

namespace game {

enum class Team : int32_t;

// The boss mech's body around the optional named template "RobotBoss" (the engine's template
// registry): the model normalised to TargetHeight, stripped of its own physics, repainted with
// the game's materials and wrapped in a root with capsule, rigid body, hit points, muzzle and
// BossMech. Without the template it logs a warning and builds nothing.
class RobotBossFactory {
public:
    static constexpr float TargetHeight = 5;  // metres
    static constexpr const char* TemplateName = "RobotBoss";
    static constexpr const char* MissingWarning =
        "RobotBossFactory: Resources/RobotBoss.prefab не найден — запусти меню «Vorlund ▸ Import Robot Boss "
        "Prefab». Ставлю танк-босс.";

    // The root "RobotBoss" at pos, or null when the template is missing.
    static eng::SceneObject* Build(eng::Scene& scene, eng::Vec3 pos, Team team, float maxHealth);
    // Union of the renderers' world bounds; a 1 m box at fallbackCenter when there are none.
    static eng::Bounds ComputeBounds(const std::vector<eng::MeshRenderer*>& renderers,
                                     eng::Vec3 fallbackCenter);
    // Repaints by the material's name: red, brown (also "broun"), glass or black, else grey.
    static void FixMaterials(const std::vector<eng::MeshRenderer*>& renderers);
};

}  // namespace game
