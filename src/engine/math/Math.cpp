/*
 * Supplies stateless scalar, vector and quaternion helpers that take and return degrees, using
 * radians only internally. Normalized is the common gate for directions: it returns an exact zero
 * vector for tiny input, and AngleAxis, LookRotation and FromToRotation test for that and answer
 * identity. Euler builds a rotation from three AngleAxis turns and EulerAngles takes it apart
 * again, while RotateTowards combines Angle and Slerp. The one value carried from call to call is
 * SmoothDamp's rate, which the caller owns.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <numbers>

namespace eng {

Color Color::Lerp(Color x, Color y, float t) {
    t = math::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

namespace math {

namespace {
constexpr double kRad2DegD = 180.0 / std::numbers::pi;
}  // namespace

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero. Reversed ends still work: (10, 0, 4) gives -6 / -10 = 0.6.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Repeat(float t, float length) {
    // Written as a negated test so that a NaN length also returns 0.
    if (!(length > 0.0f)) return 0.0f;
    // floor, unlike truncation, brings negatives into range: Repeat(-30, 360) has floor -1, so -30
    // + 360 = 330.
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on `length` (or a hair below zero) for values just under a
    // multiple of it; keep the documented half-open range.
    if (r >= length || r < 0.0f) r = 0.0f;
    return r;
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which the next
    // line turns into -20. Exactly 180 stays positive.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    float d = target - current;
    if (std::fabs(d) <= maxDelta) return target;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The goal is restated as current + d so that the step crosses 0/360 the short way. The result
    // is not wrapped: from 350 towards 10 with a step of 15 it is 365.
    return MoveTowards(current, current + d, maxDelta);
}

// Works up from the floor. For -2.5 the floor is -3 and the difference 0.5; -3 is odd, so the
// result is -2.
double RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(v);
    double diff = v - f;  // in [0, 1]; exact except for tiny negatives, where a tie still rounds right
    if (diff < 0.5) return f;
    if (diff > 0.5) return f + 1.0;
    // An exact half: pick the even neighbour.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

int RoundHalfEvenToInt(double v) {
    // NaN would slip past both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    double r = RoundHalfEven(v);
    // Saturate before casting, since converting an out-of-range double to int is undefined.
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

float SmoothDamp(float current, float target, float& rate, float smoothTime, float dt) {
    float T = std::max(0.0001f, smoothTime);
    float omega = 2.0f / T;
    float x = omega * dt;
    // The polynomial approximates exp(x), so e stands in for the decay exp(-x) and stays in (0, 1]
    // for any non-negative dt.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float c = current - target;
    // From 0 to 10 with rate 0, smoothTime 1 and dt 0.5: omega is 2, x is 1, e about 0.368, c and
    // tmp both -10, giving a result near 2.63 and a rate near 7.37.
    float tmp = (rate + omega * c) * dt;
    rate = (rate - omega * tmp) * e;
    float result = target + (c + tmp) * e;
    if ((target > current && result > target) || (target <= current && result <= target)) {
        result = target;
        rate = 0.0f;
    }
    return result;
}

float Heading(float dx, float dz) {
    // x comes first, so +Z is 0 and +X is 90. The range is -180 to 180, not the 0 to 360 of
    // EulerAngles.
    return std::atan2(dx, dz) * kRad2Deg;
}

Vec3 HeadingDir(float yawDegrees) {
    float r = yawDegrees * kDeg2Rad;
    return {std::sin(r), 0.0f, std::cos(r)};
}

float Length(Vec3 v) {
    return glm::length(v);
}
float Distance(Vec3 a, Vec3 b) {
    return glm::length(b - a);
}
float Dot(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}

Vec3 Normalized(Vec3 v) {
    float len = glm::length(v);
    if (len < 1e-5f) return Vec3(0.0f);
    return v / len;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    // Dividing by the squared length lets the normal have any length: v (3, 4, 0) with normal (0,
    // 2, 0) loses normal * 8 / 4 and becomes (3, 0, 0).
    float sq = glm::dot(planeNormal, planeNormal);
    if (sq < 1e-12f) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

float Angle(Vec3 a, Vec3 b) {
    if (glm::dot(a, a) < 1e-20f || glm::dot(b, b) < 1e-20f) return 0.0f;
    // atan2 of |a x b| and a . b is accurate for small and near-180 angles alike.
    glm::dvec3 da(a), db(b);
    return static_cast<float>(std::atan2(glm::length(glm::cross(da, db)), glm::dot(da, db)) * kRad2DegD);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float dist = glm::length(d);
    // The zero test still matters when maxDistance is negative, where the first test fails and d /
    // dist would divide by zero.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + d / dist * maxDistance;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = Normalized(axis);
    if (n == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z) {
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

namespace {

// Narrowing to float can round up to 360: -1e-9 becomes 359.999999999, then 360.0f, hence the
// range test after the cast.
float WrapDegrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r);
    if (!(f < 360.0f) || f <= 0.0f) f = 0.0f;  // also turns -0 into 0
    return f;
}

}  // namespace

Vec3 EulerAngles(Quat qf) {
    glm::dquat q(qf);
    double len = glm::length(q);
    if (len < 1e-12) return Vec3(0.0f);
    q /= len;
    glm::dmat3 m = glm::mat3_cast(q);  // m[col][row]
    auto M = [&](int row, int col) { return m[col][row]; };
    // For the Y * X * Z product, row 1 column 2 is -sin(pitch). Rounding may push it just past 1,
    // where asin would return NaN.
    double s = std::clamp(-M(1, 2), -1.0, 1.0);
    double x, y, z;
    x = std::asin(s);
    if (std::fabs(s) < 0.9999995) {
        // Both arguments carry the same factor cos(pitch), which cancels in atan2. It nears zero
        // close to +-90, so the other branch takes over at about 89.94 degrees.
        y = std::atan2(M(0, 2), M(2, 2));
        z = std::atan2(M(1, 0), M(1, 1));
    } else {
        // Gimbal lock: pitch is +-90 and only y +- z is defined; put it all in y.
        z = 0.0;
        y = std::atan2(-M(2, 0), M(0, 0));
    }
    constexpr double k = kRad2DegD;
    return {WrapDegrees(x * k), WrapDegrees(y * k), WrapDegrees(z * k)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalized(forward);
    if (f == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    Vec3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-5f) {
        // Forward parallel to up (or up zero): behave like pitching the identity's +Z onto
        // forward, so right stays +X; if forward is along X, fall back to world up.
        right = kRight - f * glm::dot(f, kRight);
        if (glm::length(right) < 1e-3f) right = glm::cross(kUp, f);
    }
    right = glm::normalize(right);
    // Recomputed rather than taken from `up`, which need not be perpendicular to f; the matrix
    // columns must be orthonormal for quat_cast.
    Vec3 u = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(Mat3(right, u, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = Normalized(from), b = Normalized(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-7f) return Quat(1, 0, 0, 0);
    // Here 1 + d and the cross product both approach zero, so the general formula below would have
    // nothing left to normalise.
    if (d <= -1.0f + 1e-6f) {
        // Opposite: half a turn about any axis perpendicular to `from`.
        Vec3 axis = glm::cross(kRight, a);
        if (glm::length(axis) < 1e-3f) axis = glm::cross(kUp, a);
        axis = glm::normalize(axis);
        return Quat(0, axis.x, axis.y, axis.z);
    }
    Vec3 c = glm::cross(a, b);
    // (1 + cos, sin * axis) is a multiple of the half-angle quaternion. At 90 degrees d is 0 and c
    // has length 1, so normalising gives w = 0.707, the cosine of 45.
    Quat q(1.0f + d, c.x, c.y, c.z);
    return glm::normalize(q);
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    a = glm::normalize(a);
    b = glm::normalize(b);
    float d = glm::dot(a, b);
    // q and -q are the same rotation; flipping one picks the shorter arc.
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // Nearly equal inputs make sin(theta) tiny, so blend linearly instead of dividing by it.
    if (d > 0.9995f) return glm::normalize(a + (b - a) * t);
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

float Angle(Quat a, Quat b) {
    glm::dquat da = glm::normalize(glm::dquat(a)), db = glm::normalize(glm::dquat(b));
    glm::dquat r = glm::conjugate(da) * db;
    double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // fabs treats q and -q alike, and atan2 keeps precision at small angles where acos would lose
    // it.
    double angle = 2.0 * std::atan2(v, std::fabs(r.w)) * kRad2DegD;
    return static_cast<float>(std::min(angle, 180.0));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // 90 degrees apart with a limit of 30 gives t = 1/3. A negative limit is clamped to 0 by
    // Slerp, so it does not turn away.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 Rotate(Quat q, Vec3 v) {
    return q * v;
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(glm::normalize(rotation));
    // Scaling the columns applies scale before rotation, along the object's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

}  // namespace math
}  // namespace eng
