#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/render/Primitives.h"

namespace eng {
class Scene;
class SceneObject;
class Transform;
}  // namespace eng

namespace game {

// Builders of the game's procedural objects. Every model is assembled from coloured primitives:
// a box is a cube of edge 1, a sphere has diameter 1, a cylinder diameter 1 and height 2 along Y,
// so scale (a, b, c) gives width a, depth c and height 2b. Rotated 90 degrees about X a cylinder
// lies along Z (a barrel), about Z along X (a road wheel).
class SceneFactory {
public:
    // One purely visual primitive under `parent`: no collider, no rigid body, never hit by ray
    // queries. Placed by local position, then local Euler angles (degrees), then local scale, and
    // drawn with its own Mats::Lit(color).
    static eng::SceneObject* Part(eng::PrimitiveType type, eng::Transform& parent, eng::Vec3 localPos,
                                  eng::Vec3 localScale, eng::Vec3 localEuler, eng::Color color,
                                  const std::string& name);
    // Destroys `o` (and its children) at the end of the frame; nothing when it is null.
    static void Kill(eng::SceneObject* o);

    // The battle world: every old light goes, the map is built from the shared generator, then
    // the sun, lit by the current weather.
    static void BuildEnvironment(eng::Scene& scene);
    // The main camera of a battle (made when missing) with its audio listener, following `tank`.
    static void BuildCamera(eng::Scene& scene, eng::Transform* tank, eng::Transform* sight);
    // The hangar island: ground, eleven trees, nine clouds below the rim, its sun and camera.
    static void BuildHangar(eng::Scene& scene);
    static void BuildTree(eng::Scene& scene, eng::Vec3 pos, float scale);
    static void BuildCloud(eng::Scene& scene, eng::Vec3 pos);
};

}  // namespace game
