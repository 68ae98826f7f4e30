/*
 * Checks the built-in shapes and the data a mesh derives from its triangles. The winding of the
 * indices decides which way a face points, and the normals, bounds and validity follow from the
 * vertices and indices. Setting new vertices or triangles on a living mesh must bring normals and
 * validity up to date, so the tests change a mesh and read it again.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace eng {
namespace {

TEST(PrimitivesTest, ShapesHaveTheirSizesAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        Vec3 size;
    };
    for (const Case c : {Case{PrimitiveType::Box, {1, 1, 1}}, Case{PrimitiveType::Sphere, {1, 1, 1}},
                         Case{PrimitiveType::Cylinder, {1, 2, 1}}}) {
        const auto mesh = Primitives::Get(c.type);
        ASSERT_TRUE(mesh->Valid());
        const Bounds b = mesh->GetBounds();
        EXPECT_NEAR(b.Size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(b.Size().y, c.size.y, 1e-4f);
        EXPECT_NEAR(b.Size().z, c.size.z, 1e-4f);
        EXPECT_NEAR(glm::length(b.Center()), 0, 1e-4f);
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        for (size_t i = 0; i < idx.size(); i += 3) {
            const Vec3 a = v[idx[i]], p = v[idx[i + 1]], q = v[idx[i + 2]];
            // The cross product follows the order of the indices, so one flipped triangle gives a
            // negative dot product here.
            const Vec3 face = glm::cross(p - a, q - a);
            // Every face of a convex shape centred on the origin faces away from the centre.
            EXPECT_GT(glm::dot(face, (a + p + q) / 3.0f), 0)
                << "primitive " << int(c.type) << " triangle " << i / 3;
        }
        for (size_t i = 0; i < v.size(); ++i) EXPECT_GT(glm::dot(mesh->Normals()[i], v[i]), 0);
    }
    EXPECT_EQ(Primitives::Box(), Primitives::Box());  // shared, which makes batching possible
}

TEST(MeshTest, ComputesNormalsAndBoundsFromTheTriangles) {
    // A quad in the XZ plane, clockwise seen from above: it faces +Y.
    Mesh quad({{0, 0, 0}, {0, 0, 2}, {3, 0, 2}, {3, 0, 0}}, {}, {0, 1, 2, 0, 2, 3});
    // (0,0,2) x (3,0,2) = (0,6,0) for the first triangle, which is +Y once normalised.
    for (const Vec3& n : quad.Normals()) EXPECT_NEAR(glm::distance(n, Vec3(0, 1, 0)), 0, 1e-6f);
    EXPECT_EQ(quad.GetBounds().max, Vec3(3, 0, 2));
    EXPECT_EQ(quad.UVs().size(), 4u);
    EXPECT_EQ(quad.TriangleCount(), 2);

    const uint64_t before = quad.Version();
    // The indices stay, so the first triangle now gives (0,1,0) x (1,1,0) = (0,0,-1).
    quad.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    EXPECT_GT(quad.Version(), before);
    EXPECT_NEAR(glm::distance(quad.Normals()[0], Vec3(0, 0, -1)), 0, 1e-6f);
}

TEST(MeshTest, IndicesPastTheVerticesMakeTheMeshInvalid) {
    Mesh bad({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {}, {0, 1, 7});
    EXPECT_FALSE(bad.Valid());
    // Two indices make no whole triangle.
    bad.SetTriangles({0, 1});
    EXPECT_FALSE(bad.Valid());
    bad.SetTriangles({0, 1, 2});
    EXPECT_TRUE(bad.Valid());
}

}  // namespace
}  // namespace eng
