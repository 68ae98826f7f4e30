#pragma once

#include <memory>

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

enum class PrimitiveType { Box, Sphere, Cylinder };

// The shared primitive meshes, centred on the origin: the box is a cube of edge 1, the sphere has
// diameter 1, the cylinder has diameter 1 and height 2 along Y. Every caller gets the same mesh,
// which is what lets the renderer draw hundreds of parts in one instanced call.
class Primitives {
public:
    static std::shared_ptr<Mesh> Get(PrimitiveType type);
    static std::shared_ptr<Mesh> Box() { return Get(PrimitiveType::Box); }
    static std::shared_ptr<Mesh> Sphere() { return Get(PrimitiveType::Sphere); }
    static std::shared_ptr<Mesh> Cylinder() { return Get(PrimitiveType::Cylinder); }

    // Coarser tessellations of the round primitives for the distance (none for the box).
    static const std::vector<MeshRenderer::Lod>& Lods(PrimitiveType type);
    static constexpr float kNearLod = 30, kFarLod = 70;  // metres from the camera

    // Tessellation of the round primitives.
    static constexpr int kSegments = 16;  // around the axis
    static constexpr int kRings = 12;     // pole to pole on the sphere
};

}  // namespace eng
