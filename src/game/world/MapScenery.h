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

// The five scenery layouts of a battle map and the scatters every map gets. Each piece is made
// of primitives with generated colours; its random draws are taken from the shared generator in
// the documented order, which is what makes a seeded map identical on every peer.
class MapScenery {
public:
    // Layout 0 .. 4: forest and factory, city, rocks, containers, desert.
    static void BuildLayout(eng::Scene& scene, int layout);
    static void ScatterBushes(eng::Scene& scene);
    static void ScatterBarrels(eng::Scene& scene);
    static void ScatterAmmoCrates(eng::Scene& scene);
    static void ScatterMud(eng::Scene& scene);

    // The pieces, at their base position on the ground.
    static eng::SceneObject* Tree(eng::Scene& scene, eng::Vec3 basePos);
    static eng::SceneObject* Wallpiece(eng::Scene& scene, eng::Vec3 basePos);
    static eng::SceneObject* Chimney(eng::Scene& scene, eng::Vec3 basePos);
    static eng::SceneObject* Rubble(eng::Scene& scene, eng::Vec3 basePos);
    static eng::SceneObject* Building(eng::Scene& scene, eng::Vec3 basePos);
    static eng::SceneObject* Boulder(eng::Scene& scene, eng::Vec3 basePos);
    static eng::SceneObject* House(eng::Scene& scene, eng::Vec3 basePos);
    static eng::SceneObject* Cactus(eng::Scene& scene, eng::Vec3 basePos);
    static eng::SceneObject* Bush(eng::Scene& scene, eng::Vec3 basePos);
    static void Pyramid(eng::Scene& scene, eng::Vec3 basePos, float baseSize, float height);
    static void Mesa(eng::Scene& scene);

private:
    static void BuildForest(eng::Scene& scene);
    static void BuildFactory(eng::Scene& scene);
    static void City(eng::Scene& scene);
    static void Rocks(eng::Scene& scene);
    static void Containers(eng::Scene& scene);
    static void Desert(eng::Scene& scene);
    static void Foliage(eng::Scene& scene, eng::Transform& parent, eng::Vec3 localPos, float size);

    // A root primitive placed in world space, keeping or removing the collider it comes with.
    static eng::SceneObject* Piece(eng::Scene& scene, eng::PrimitiveType type, const std::string& name,
                                   eng::Vec3 position, eng::Quat rotation, eng::Vec3 scale, eng::Color color,
                                   bool keepCollider);
};

}  // namespace game
