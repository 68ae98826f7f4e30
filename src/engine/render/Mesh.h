#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/render/GpuResource.h"

namespace eng {

// Triangles in object space. Winding: a triangle (a, b, c) faces the side from which it looks
// clockwise, so its face normal is Cross(b - a, c - a) (the left-handed frame's convention);
// back faces are culled. A mesh holds only CPU data; a renderer uploads it lazily and again
// after every change (Version).
class Mesh {
public:
    Mesh() = default;
    // Normals and bounds are computed. `uvs` is empty or one per vertex.
    Mesh(std::vector<Vec3> vertices, std::vector<Vec2> uvs, std::vector<uint32_t> indices);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Setting vertices keeps the triangles only if they still fit; call SetTriangles after.
    void SetVertices(std::vector<Vec3> vertices);
    void SetUVs(std::vector<Vec2> uvs);
    void SetTriangles(std::vector<uint32_t> indices);
    // Explicit normals (one per vertex) replace the computed ones, e.g. for smooth primitives.
    void SetNormals(std::vector<Vec3> normals);
    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    void RecalculateBounds();

    const std::vector<Vec3>& Vertices() const { return vertices; }
    const std::vector<Vec3>& Normals() const { return normals; }
    // One per vertex (zeros when none were given).
    const std::vector<Vec2>& UVs() const { return uvs; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    const Bounds& GetBounds() const { return bounds; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

    // False when an index points past the vertices or the index count is not a multiple of 3;
    // such a mesh is not drawn (the renderer logs it once).
    bool Valid() const { return valid; }
    // Bumped on every change, so a renderer knows when to upload again.
    uint64_t Version() const { return version; }

    GpuResource* Gpu() const { return gpu.get(); }
    void SetGpu(std::unique_ptr<GpuResource> g) const { gpu = std::move(g); }

private:
    void Changed();

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    Bounds bounds;
    bool valid = true;
    uint64_t version = 1;
    mutable std::unique_ptr<GpuResource> gpu;
};

}  // namespace eng
