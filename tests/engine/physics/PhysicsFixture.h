/*
 * Builds a headless simulation for each test and places box and sphere colliders in it. The
 * helpers return the collider, from which a test reaches its object to add bodies or listeners. A
 * box given a parent takes its position in the parent's space, otherwise in world space; its
 * angles are local either way.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Sim.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

// A headless scene with its physics world and helpers to place primitive colliders.
class PhysicsFixture : public ::testing::Test {
  protected:
    // Must stay declared before the two references, which are initialised from it. With a frame as
    // long as the fixed step, one Step() is one physics step.
    Sim sim{Time::kFixedStep};
    Scene& scene = sim.GetScene();
    PhysicsWorld& world = scene.System<PhysicsWorld>();

    BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1), Vec3 euler = Vec3(0),
                     Transform* parent = nullptr) {
        SceneObject* o = scene.Create(name, parent);
        if (parent)
            o->GetTransform().SetLocalPosition(position);
        else
            o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalEulerAngles(euler);
        return o->Add<BoxCollider>(size);
    }

    SphereCollider* Ball(const std::string& name, Vec3 position, float radius) {
        SceneObject* o = scene.Create(name);
        o->GetTransform().SetPosition(position);
        return o->Add<SphereCollider>(radius);
    }
};

}  // namespace eng
