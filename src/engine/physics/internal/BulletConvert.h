/*
 * Converts vectors, quaternions and poses between the engine's types and Bullet's component by
 * component, and tests engine values for NaN and infinity.
 */
#pragma once

// Private to the physics layer: conversions between the engine's maths types and Bullet's.

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/math/Math.h"

namespace eng::physics_detail {

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
    // Quat takes w first and btQuaternion takes it last, so identity goes from (0, 0, 0, 1) to (1,
    // 0, 0, 0).
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

inline bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace eng::physics_detail
