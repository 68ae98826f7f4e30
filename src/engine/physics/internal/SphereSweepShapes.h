#pragma once

// Private to the physics layer: exact sweeps of a sphere against the convex primitives the
// engine builds (boxes, spheres, capsules) and against the terrain's triangles, in place of
// Bullet's iterative convex cast.
//
// A sphere of radius r touches a shape when its centre reaches the shape's core grown by r plus
// the core's rounding: Bullet keeps a box's margin inside its half extents (the core is the box
// shrunk by the margin, rounded by it), a sphere is a point rounded by its radius and a capsule a
// segment rounded by its radius. The sweep is then a ray of the centre against that grown shape.

#include <btBulletCollisionCommon.h>

namespace eng::physics_detail {

struct SphereSweepHit {
    btScalar fraction = 1;  // along the path, 0 to 1
    btVector3 normal;       // unit, world space, from the shape towards the sphere's centre
    btVector3 point;        // on the shape's surface, world space
};

// Whether SweepSphereAgainst handles this shape: boxes, spheres and capsules (any axis).
bool SphereSweepHandles(const btCollisionShape& shape);

// The first touch of a sphere of `radius` whose centre moves from `from` to `to` (world space)
// with `shape` placed at `pose`, as Bullet's continuous cast reports it: false when the sphere
// never comes within touching in that stretch, or when it starts touching or overlapping the
// shape and moves away from it (or along its surface); a sphere that starts overlapping and
// moves inwards hits at fraction 0. Only for shapes SphereSweepHandles accepts.
bool SweepSphereAgainst(const btVector3& from, const btVector3& to, btScalar radius,
                        const btCollisionShape& shape, const btTransform& pose, SphereSweepHit& hit);

// The same against the triangle `t`, all in the triangle's frame: the sphere's centre moves from
// `from` to `from + path`, and the hit's normal and point come in that frame too. A sphere whose
// centre starts on the triangle itself leaves by the face it comes from.
bool SweepSphereTriangle(const btVector3& from, const btVector3& path, btScalar radius, const btVector3* t,
                         SphereSweepHit& hit);

}  // namespace eng::physics_detail
