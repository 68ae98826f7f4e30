/*
 * Keeps a mesh's derived data in step with its vertices and indices. Setters store the new array,
 * recompute normals and bounds where positions or triangles changed, then end in Changed, which
 * bumps the version, evens out array lengths and rechecks the indices. Changed must come last,
 * since it judges the final arrays.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace eng {

Mesh::Mesh(std::vector<Vec3> v, std::vector<Vec2> uv, std::vector<uint32_t> idx)
    : vertices(std::move(v)), uvs(std::move(uv)), indices(std::move(idx)) {
    RecalculateNormals();
    RecalculateBounds();
    Changed();
}

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices = std::move(v);
    RecalculateNormals();
    RecalculateBounds();
    Changed();
}

void Mesh::SetUVs(std::vector<Vec2> uv) {
    uvs = std::move(uv);
    Changed();
}

void Mesh::SetTriangles(std::vector<uint32_t> idx) {
    indices = std::move(idx);
    RecalculateNormals();
    RecalculateBounds();
    Changed();
}

// Call this after SetVertices and SetTriangles, as both overwrite the normals with computed ones.
void Mesh::SetNormals(std::vector<Vec3> n) {
    normals = std::move(n);
    Changed();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    const size_t n = vertices.size();
    // Testing i + 2 ignores an incomplete last triangle: seven indices give two faces.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Indices can outlive a shrunken vertex list; skipping them keeps the reads in bounds, and
        // Changed then marks the mesh invalid.
        if (a >= n || b >= n || c >= n) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        const Vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& v : normals) {
        const float len = glm::length(v);
        // Vertices used by no face, or only by zero-area ones, sum to zero; they get +Y instead of
        // a division by zero.
        v = len > 1e-12f ? v / len : Vec3(0, 1, 0);
    }
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds{};
        return;
    }
    bounds.min = bounds.max = vertices[0];
    for (const Vec3& v : vertices) {
        bounds.min = glm::min(bounds.min, v);
        bounds.max = glm::max(bounds.max, v);
    }
}

void Mesh::Changed() {
    ++version;
    if (uvs.size() != vertices.size()) uvs.resize(vertices.size(), Vec2(0));
    if (normals.size() != vertices.size()) normals.resize(vertices.size(), Vec3(0, 1, 0));
    const size_t n = vertices.size();
    valid = indices.size() % 3 == 0 &&
            std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

}  // namespace eng
