#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace eng {

class Collider;
class SceneObject;

// Collision layers: every collider is on one layer (0..31); queries take a mask of the layers they
// see, all by default.
inline constexpr uint32_t kAllLayers = ~0u;
inline constexpr uint32_t LayerBit(int layer) {
    return 1u << (layer & 31);
}

// Whether a query reports trigger colliders.
enum class QueryTriggers { Include, Ignore };

// One hit of a ray, a sphere cast or a body sweep. `distance` is along the query direction from
// its origin (for sweeps: how far the shape travelled before touching). `normal` is the surface
// normal of the collider that was hit, pointing away from it.
struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the collider's own scene object
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

// Triangle mesh for a MeshCollider, in the collider object's local space: three indices per
// triangle, counter-clockwise or not (rays hit both faces).
struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

}  // namespace eng
