#pragma once

// Vector maths with the game's conventions. GLM gives storage and the basic operations; the
// conventions live here:
//  - World axes: Y up, +Z forward, +X right (a left-handed frame).
//  - Angles are degrees at every API.
//  - Euler angles (x, y, z) apply Z first, then X, then Y to a vector (roll, pitch, yaw).
//  - A positive rotation about +Y turns +Z towards +X, so a heading is atan2(dx, dz); a positive
//    rotation about +X turns +Z downwards (nose down).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// Colour as (red, green, blue, alpha) floats in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color x, Color y, float t);
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);         // t clamped to 0..1
float InverseLerp(float a, float b, float v);  // clamped to 0..1; 0 when a == b
// t wrapped into [0, length).
float Repeat(float t, float length);
// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowards(float current, float target, float maxDelta);
// Like MoveTowards, but along the shorter way round the circle.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double v);
int RoundHalfEvenToInt(double v);

// Critically damped smoothing step toward `target` with no speed limit. `rate` is the caller's
// rate state for this value. smoothTime is clamped to at least 0.0001 s. The result never
// overshoots the target (it stops there and the rate becomes 0). A step change is about 90 %
// done after twice the smoothing time.
float SmoothDamp(float current, float target, float& rate, float smoothTime, float dt);

// Heading in degrees of a horizontal direction: atan2(dx, dz).
float Heading(float dx, float dz);
// Unit horizontal direction of a heading: (sin yaw, 0, cos yaw).
Vec3 HeadingDir(float yawDegrees);

float Length(Vec3 v);
float Distance(Vec3 a, Vec3 b);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
// Unit vector, or zero for a vector shorter than 1e-5.
Vec3 Normalized(Vec3 v);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
// Unsigned angle between two vectors in degrees (0 when either is zero).
float Angle(Vec3 a, Vec3 b);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped to 0..1

// Quaternions. Euler angles in degrees, applied Z, then X, then Y.
Quat Euler(float x, float y, float z);
Quat Euler(Vec3 degrees);
// Euler angles of a rotation, each in [0, 360).
Vec3 EulerAngles(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose +Z looks along `forward` and whose +Y is as close to `up` as possible.
// Identity for a zero forward; a forward parallel to up picks a stable perpendicular.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
Quat FromToRotation(Vec3 from, Vec3 to);
Quat Slerp(Quat a, Quat b, float t);  // t clamped to 0..1, shorter arc
// Angle in degrees between two rotations (0 .. 180).
float Angle(Quat a, Quat b);
// Rotates from `from` toward `to` by at most maxDegrees.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
Vec3 Rotate(Quat q, Vec3 v);

// Transformation matrix of translation, rotation and scale (applied scale, rotate, translate).
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace math
}  // namespace eng
