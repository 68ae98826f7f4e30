#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

using namespace physics_detail;

namespace {

bool Positive(float v) {
    return std::isfinite(v) && v > 0;
}

// Bullet keeps a collision margin inside box shapes; it must stay well below the half extents or
// small boxes lose their corners.
std::unique_ptr<btCollisionShape> MakeBox(Vec3 half) {
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(const CapsuleCollider& c, Vec3 scale) {
    const int axis = std::clamp(c.Direction(), 0, 2);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = c.Radius() * across;
    const float cylinder = std::max(c.Height() * along - 2 * radius, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

}  // namespace

bool PhysicsWorld::Impl::BuildShape(ColliderEntry& e, Vec3 scale) {
    Collider& c = *e.collider;
    const char* refused = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    switch (c.GetShape()) {
        case Collider::Shape::Box: {
            const Vec3 size = static_cast<BoxCollider&>(c).Size();
            if (Positive(size.x) && Positive(size.y) && Positive(size.z))
                shape = MakeBox(size * scale * 0.5f);
            else
                refused = "box size";
            break;
        }
        case Collider::Shape::Sphere: {
            const float r = static_cast<SphereCollider&>(c).Radius();
            if (Positive(r))
                shape = std::make_unique<btSphereShape>(r * std::max({scale.x, scale.y, scale.z}));
            else
                refused = "sphere radius";
            break;
        }
        case Collider::Shape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            if (Positive(cap.Radius()) && std::isfinite(cap.Height()))
                shape = MakeCapsule(cap, scale);
            else
                refused = "capsule radius";
            break;
        }
        case Collider::Shape::Mesh: {
            const auto& mesh = static_cast<MeshCollider&>(c).Mesh();
            if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
                refused = "mesh (empty)";
                break;
            }
            if (e.mesh != mesh) {
                const size_t n = mesh->vertices.size();
                bool ok = std::all_of(mesh->indices.begin(), mesh->indices.end(),
                                      [n](uint32_t i) { return i < n; }) &&
                          std::all_of(mesh->vertices.begin(), mesh->vertices.end(),
                                      [](Vec3 v) { return Finite(v); });
                if (!ok) {
                    refused = "mesh (index out of range or non-finite vertex)";
                    break;
                }
                e.shape = nullptr;
                e.ownShape.reset();
                e.meshBase.reset();
                btIndexedMesh part;
                part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
                part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
                part.m_triangleIndexStride = 3 * sizeof(uint32_t);
                part.m_numVertices = static_cast<int>(n);
                part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
                part.m_vertexStride = sizeof(Vec3);
                part.m_indexType = PHY_INTEGER;
                part.m_vertexType = PHY_FLOAT;
                e.meshArray = std::make_unique<btTriangleIndexVertexArray>();
                e.meshArray->addIndexedMesh(part, PHY_INTEGER);
                e.meshBase = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true, true);
                e.mesh = mesh;
            }
            if (glm::all(glm::lessThan(glm::abs(scale - Vec3(1)), Vec3(1e-6f)))) {
                e.ownShape.reset();
                e.shape = e.meshBase.get();
            } else {
                e.ownShape = std::make_unique<btScaledBvhTriangleMeshShape>(e.meshBase.get(), ToBt(scale));
                e.shape = e.ownShape.get();
            }
            e.builtScale = scale;
            e.shape->setUserPointer(&e);
            return true;
        }
    }
    if (!shape) {
        Log::WarnOnce(std::string("physics.shape.") + refused, "physics: collider on '{}' refused: bad {}",
                      c.Object().Name(), refused);
        e.ownShape.reset();
        e.shape = nullptr;
        return false;
    }
    e.ownShape = std::move(shape);
    e.shape = e.ownShape.get();
    e.shape->setUserPointer(&e);
    e.builtScale = scale;
    return true;
}

}  // namespace eng
