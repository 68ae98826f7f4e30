/*
 * Builds the box, sphere and cylinder meshes from formulas and hands out shared copies of them.
 * Each Make function fills a Builder with vertices and clockwise triangles, then turns it into a
 * Mesh. Get and Lods keep the results in static locals, built on the first call, so later callers
 * receive the same pointers and their objects can share a batch.
 */
#include "engine/render/Primitives.h"

#include <cmath>

namespace eng {
namespace {

// Collects a mesh's parts. The three vertex arrays grow together in Add, so one index addresses
// position, normal and texture coordinate alike.
struct Builder {
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;

    uint32_t Add(Vec3 p, Vec3 n, Vec2 uv) {
        vertices.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    // A quad a-b-c-d listed clockwise as seen from the side it faces.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    // Moves the arrays out, so a Builder makes one mesh and is spent.
    std::shared_ptr<Mesh> Make() {
        auto mesh = std::make_shared<Mesh>(std::move(vertices), std::move(uvs), std::move(indices));
        mesh->SetNormals(std::move(normals));
        return mesh;
    }
};

std::shared_ptr<Mesh> MakeBox() {
    Builder b;
    // Each face: its normal and two in-plane axes u (right) and v (up) as seen from outside,
    // so that (u, v, n) is left-handed and corners walk clockwise.
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    // Corners are not shared between faces, because each face needs its own flat normal: 6 faces
    // give 24 vertices and 36 indices.
    for (const Face& f : faces) {
        const Vec3 c = f.n * 0.5f;
        const uint32_t a = b.Add(c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        const uint32_t tl = b.Add(c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        const uint32_t tr = b.Add(c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        const uint32_t br = b.Add(c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        b.Quad(a, tl, tr, br);
    }
    return b.Make();
}

std::shared_ptr<Mesh> MakeSphere(int seg = Primitives::kSegments, int rings = Primitives::kRings) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float polar = math::kPi * r / rings;  // 0 at the top
        // The last column repeats the positions of the first with u = 1 instead of 0, so the
        // texture does not run backwards across the closing segment.
        for (int s = 0; s <= seg; ++s) {
            const float az = 2 * math::kPi * s / seg;
            const Vec3 n(std::sin(polar) * std::sin(az), std::cos(polar), std::sin(polar) * std::cos(az));
            b.Add(n * 0.5f, n, {float(s) / seg, 1 - float(r) / rings});
        }
    }
    // Quads at a pole have two corners in the same place, so one of their triangles has no area
    // and is left out. 16 segments and 12 rings give 16 * (2 * 12 - 2) = 352 triangles.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
            const uint32_t top = r * (seg + 1) + s, bottom = top + seg + 1;
            // Azimuth grows from +Z towards +X, so seen from outside top, bottom, bottom+1,
            // top+1 walks clockwise.
            if (r != 0) b.indices.insert(b.indices.end(), {top, bottom + 1, top + 1});
            if (r != rings - 1) b.indices.insert(b.indices.end(), {top, bottom, bottom + 1});
        }
    return b.Make();
}

std::shared_ptr<Mesh> MakeCylinder(int seg = Primitives::kSegments) {
    Builder b;
    for (int s = 0; s <= seg; ++s) {
        const float az = 2 * math::kPi * s / seg;
        const Vec3 n(std::sin(az), 0, std::cos(az));
        b.Add(n * 0.5f + Vec3(0, 1, 0), n, {float(s) / seg, 1});
        b.Add(n * 0.5f - Vec3(0, 1, 0), n, {float(s) / seg, 0});
    }
    for (int s = 0; s < seg; ++s) {
        // The side vertices alternate top and bottom, so segment 1 uses 2, 3, 4 and 5.
        const uint32_t t0 = 2 * s, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        b.Quad(b0, b1, t1, t0);
    }
    // The caps get a ring of their own, since their normals point along Y and not outwards. With a
    // half height of 1, the normal is also the cap's centre.
    for (float y : {1.0f, -1.0f}) {
        const Vec3 n(0, y, 0);
        const uint32_t centre = b.Add(n, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(b.vertices.size());
        for (int s = 0; s <= seg; ++s) {
            const float az = 2 * math::kPi * s / seg;
            const Vec3 dir(std::sin(az), 0, std::cos(az));
            b.Add(dir * 0.5f + n, n, {0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f});
        }
        // Growing azimuth runs clockwise seen from above and anticlockwise from below, so the
        // bottom cap swaps the two rim vertices.
        for (int s = 0; s < seg; ++s) {
            const uint32_t i = first + s;
            if (y > 0)
                b.indices.insert(b.indices.end(), {centre, i, i + 1});
            else
                b.indices.insert(b.indices.end(), {centre, i + 1, i});
        }
    }
    return b.Make();
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Get(PrimitiveType type) {
    static const std::shared_ptr<Mesh> box = MakeBox();
    static const std::shared_ptr<Mesh> sphere = MakeSphere();
    static const std::shared_ptr<Mesh> cylinder = MakeCylinder();
    switch (type) {
        case PrimitiveType::Box:
            return box;
        case PrimitiveType::Sphere:
            return sphere;
        case PrimitiveType::Cylinder:
            return cylinder;
    }
    // Reached only by a value outside the enum.
    return box;
}

const std::vector<MeshRenderer::Lod>& Primitives::Lods(PrimitiveType type) {
    static const std::vector<MeshRenderer::Lod> none;
    // The full meshes touch 0.5 along X and Z, and the coarser ones have their vertices on the
    // same circle, so they stay within the bounds used for culling.
    static const std::vector<MeshRenderer::Lod> sphere{{kNearLod, MakeSphere(10, 8)}, {kFarLod, MakeSphere(8, 6)}};
    static const std::vector<MeshRenderer::Lod> cylinder{{kNearLod, MakeCylinder(10)}, {kFarLod, MakeCylinder(8)}};
    switch (type) {
        case PrimitiveType::Sphere:
            return sphere;
        case PrimitiveType::Cylinder:
            return cylinder;
        default:
            return none;
    }
}

}  // namespace eng
