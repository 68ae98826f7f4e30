#pragma once

// Private to the physics layer: a sphere moving in a straight line against one triangle, worked
// out exactly in place of Bullet's iterative convex cast.

#include <LinearMath/btVector3.h>

namespace eng::physics_detail {

struct SphereTouch {
    btScalar fraction = 1;  // along the path, 0 to 1
    btVector3 normal;       // unit, from the triangle towards the sphere's centre
    btVector3 point;        // on the triangle
};

// Where a sphere of `radius` whose centre moves from `from` to `from + path` first touches the
// triangle `t`, as Bullet's cast reports it: false when it never does within the path, and false
// too when it starts touching but moves away (a sphere that starts touching and moves closer
// touches at fraction 0).
bool SweepSphereTriangle(const btVector3& from, const btVector3& path, btScalar radius, const btVector3* t,
                         SphereTouch& touch);

}  // namespace eng::physics_detail
