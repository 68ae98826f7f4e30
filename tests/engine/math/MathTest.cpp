/*
 * Pins the conventions and edge cases of the math functions that other code can build on: angles
 * in degrees, +X right, +Y up and +Z forward, with positive yaw turning right and positive pitch
 * turning down. Expected values come from tables or from a second route to the same result, such
 * as a product of AngleAxis rotations. Rotations are often compared by the angle between them,
 * because q and -q are one rotation and several Euler triples can describe it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

namespace eng::math {
namespace {

// The tolerance is absolute and applies to each component, which suits vectors of about unit
// length; larger ones may need a larger eps.
void ExpectVecNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// Angle difference modulo 360.
float AngleDiff(float a, float b) {
    // DeltaAngle goes the short way round, so 359.99 and 0 are 0.01 apart, not 359.99.
    return std::fabs(DeltaAngle(a, b));
}

TEST(MathConventions, YawTurnsForwardToRight) {
    ExpectVecNear(Rotate(Euler(0, 90, 0), kForward), kRight);
    ExpectVecNear(Rotate(Euler(0, -90, 0), kForward), -kRight);
    ExpectVecNear(Rotate(Euler(0, 180, 0), kForward), -kForward);
}

TEST(MathConventions, PitchTurnsForwardDown) {
    ExpectVecNear(Rotate(Euler(90, 0, 0), kForward), -kUp);
    ExpectVecNear(Rotate(Euler(-90, 0, 0), kForward), kUp);
}

TEST(MathConventions, RollLeavesForward) {
    ExpectVecNear(Rotate(Euler(0, 0, 90), kForward), kForward);
    // Roll is about +Z: +X towards +Y.
    ExpectVecNear(Rotate(Euler(0, 0, 90), kRight), kUp);
}

TEST(MathConventions, EulerOrderIsZThenXThenY) {
    Quat q = Euler(30, 40, 50);
    // A quaternion product applies its rightmost factor first: roll about Z, then pitch about X,
    // then yaw about Y.
    Quat expected = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward);
    EXPECT_LT(Angle(q, expected), 1e-3f);
    EXPECT_LT(Angle(Euler(Vec3(30, 40, 50)), expected), 1e-3f);
}

TEST(MathConventions, Heading) {
    // The arguments are x and z, and the angle is measured from +Z, so (0, 1) is 0 and (1, 0) is
    // 90.
    EXPECT_NEAR(Heading(0, 1), 0, 1e-5);
    EXPECT_NEAR(Heading(1, 0), 90, 1e-5);
    EXPECT_NEAR(Heading(-1, 0), -90, 1e-5);
    // Straight back is both 180 and -180, so either sign passes.
    EXPECT_NEAR(std::fabs(Heading(0, -1)), 180, 1e-5);
    EXPECT_NEAR(Heading(1, 1), 45, 1e-5);
    for (float yaw : {-170.f, -45.f, 0.f, 10.f, 90.f, 135.f}) {
        Vec3 d = HeadingDir(yaw);
        EXPECT_NEAR(Heading(d.x, d.z), yaw, 1e-4);
        // A yaw rotation carries +Z onto the heading's direction.
        ExpectVecNear(Rotate(Euler(0, yaw, 0), kForward), d);
    }
}

TEST(MathEuler, RoundTripTable) {
    // Each x lies less than 90 degrees from level (350 is -10, 271 is -89). Beyond that a second
    // triple describes the same rotation, and comparing angle by angle could fail on a correct
    // answer.
    const Vec3 table[] = {
        {0, 0, 0},      {10, 20, 30},   {45, 0, 0},     {0, 45, 0},    {0, 0, 45},      {350, 10, 5},
        {80, 200, 300}, {280, 90, 180}, {30, 359, 1},   {1, 2, 3},     {300, 300, 300}, {89, 45, 10},
        {271, 10, 20},  {0, 180, 0},    {60, 120, 240}, {15, 270, 90},
    };
    for (Vec3 e : table) {
        Vec3 back = EulerAngles(Euler(e));
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        EXPECT_LT(AngleDiff(back.x, e.x), 2e-2f);
        EXPECT_LT(AngleDiff(back.y, e.y), 2e-2f);
        EXPECT_LT(AngleDiff(back.z, e.z), 2e-2f);
        for (float c : {back.x, back.y, back.z}) {
            // The range is half-open: a full turn has to come back as 0, never as 360.
            EXPECT_GE(c, 0.0f);
            EXPECT_LT(c, 360.0f);
        }
    }
}

TEST(MathEuler, NegativeAndLargeAnglesComeBackWrapped) {
    Vec3 back = EulerAngles(Euler(-10, -20, -30));
    EXPECT_NEAR(back.x, 350, 1e-2);
    EXPECT_NEAR(back.y, 340, 1e-2);
    EXPECT_NEAR(back.z, 330, 1e-2);
    // 725 is two full turns and 5 degrees.
    back = EulerAngles(Euler(0, 725, 0));
    EXPECT_NEAR(back.y, 5, 1e-2);
}

TEST(MathEuler, GimbalLockStillSameRotation) {
    // With pitch at 90 or -90, yaw and roll turn about the same axis and only their combination
    // can be recovered. EulerAngles puts all of it in yaw and leaves roll at 0: (90, 30, 20) is
    // the same rotation as (90, 10, 0). So the rebuilt rotation is compared, not the angles.
    for (Vec3 e : {Vec3(90, 30, 20), Vec3(-90, 10, 70), Vec3(90, 0, 0), Vec3(270, 123, 0)}) {
        Quat q = Euler(e);
        Vec3 back = EulerAngles(q);
        EXPECT_LT(Angle(Euler(back), q), 0.1f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(back.z, 0.0f, 1e-3f);
    }
}

TEST(MathEuler, RandomRotationsRoundTripAsRotations) {
    // A cheap deterministic walk over many rotations (no Rng, to keep this test self-contained).
    for (int i = 0; i < 500; ++i) {
        Vec3 e(std::fmod(i * 37.3f, 360.f), std::fmod(i * 91.7f, 360.f), std::fmod(i * 13.9f, 360.f));
        Quat q = Euler(e);
        // Here x also goes past 90 (i = 3 gives 111.9), where another triple fits equally well, so
        // only the rotation has to survive.
        EXPECT_LT(Angle(Euler(EulerAngles(q)), q), 0.05f) << i;
    }
}

TEST(MathLookRotation, ForwardAndUp) {
    const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0.2f, -0.9f, 0.1f}};
    for (Vec3 f : dirs) {
        Quat q = LookRotation(f);
        ExpectVecNear(Rotate(q, kForward), glm::normalize(f));
        Vec3 up = Rotate(q, kUp);
        // +Y is as close to world up as it can be: in the plane of forward and up, above the horizon.
        EXPECT_GT(up.y, 0.0f);
        EXPECT_NEAR(Dot(up, glm::normalize(f)), 0.0f, 1e-5f);
        // Up cross forward has no y component, so a right axis equal to it means no roll. None of
        // the directions is vertical, which would make the product zero.
        ExpectVecNear(Rotate(q, kRight), Normalized(Cross(kUp, f)));
    }
    // Quat takes w first, so (1, 0, 0, 0) is the identity.
    EXPECT_LT(Angle(LookRotation(kForward), Quat(1, 0, 0, 0)), 1e-3f);
    EXPECT_LT(Angle(LookRotation(kRight), Euler(0, 90, 0)), 1e-3f);
}

TEST(MathLookRotation, DegenerateCases) {
    // A zero vector has no direction; the answer is the identity rather than NaNs.
    EXPECT_LT(Angle(LookRotation(Vec3(0)), Quat(1, 0, 0, 0)), 1e-3f);
    // Straight down: like pitching 90 degrees, +Y ends up on +Z.
    Quat down = LookRotation(-kUp);
    ExpectVecNear(Rotate(down, kForward), -kUp);
    ExpectVecNear(Rotate(down, kUp), kForward);
    Quat upq = LookRotation(kUp);
    ExpectVecNear(Rotate(upq, kForward), kUp);
    // Forward parallel to a custom up along X.
    Quat q = LookRotation(kRight, kRight);
    // Up cross forward is zero here, so the roll is arbitrary. Only the forward direction and the
    // unit length are pinned.
    ExpectVecNear(Rotate(q, kForward), kRight);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
}

TEST(MathQuat, FromToRotation) {
    // Two pairs are exactly opposite, where the cross product gives no axis and any perpendicular
    // one will do, so only the landing direction is checked. Inputs need not have unit length.
    const Vec3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},
                             {{0, 0, 1}, {0, 0, -1}},
                             {{1, 2, 3}, {-1, 0.5f, 2}},
                             {{1, 0, 0}, {-1, 0, 0}},
                             {{0, 2, 0}, {0, 1, 0}}};
    for (auto& p : pairs)
        ExpectVecNear(Rotate(FromToRotation(p[0], p[1]), glm::normalize(p[0])), glm::normalize(p[1]));
}

TEST(MathQuat, AngleSlerpRotateTowards) {
    Quat a = Quat(1, 0, 0, 0);
    Quat b = Euler(0, 90, 0);
    EXPECT_NEAR(Angle(a, b), 90, 1e-3);
    EXPECT_NEAR(Angle(a, -b), 90, 1e-3);  // q and -q are one rotation
    EXPECT_NEAR(Angle(a, Euler(0, 180, 0)), 180, 1e-3);
    EXPECT_NEAR(Angle(a, Euler(0, 270, 0)), 90, 1e-3);
    // The cosine of half this angle rounds to 1 in float, so taking the angle from acos alone
    // would give 0 and miss the tolerance.
    EXPECT_NEAR(Angle(a, Euler(0, 0.01f, 0)), 0.01f, 1e-4);

    struct Case {
        float t;
        float yaw;
    };
    // t is clamped to 0..1: -1 stays at the start and 2 stops at the end.
    for (Case c : {Case{0, 0}, Case{0.25f, 22.5f}, Case{0.5f, 45}, Case{1, 90}, Case{-1, 0}, Case{2, 90}}) {
        Quat s = Slerp(a, b, c.t);
        EXPECT_NEAR(Angle(s, Euler(0, c.yaw, 0)), 0, 1e-2) << c.t;
    }
    // Shorter arc: from 0 to 270 goes through 315, not 135.
    EXPECT_NEAR(Angle(Slerp(a, Euler(0, 270, 0), 0.5f), Euler(0, 315, 0)), 0, 1e-2);

    struct Towards {
        float maxDeg;
        float yaw;
    };
    // A step larger than the remaining angle lands on the target: 200 still ends at 90.
    for (Towards c : {Towards{10, 10}, Towards{45, 45}, Towards{90, 90}, Towards{200, 90}, Towards{0, 0}}) {
        EXPECT_NEAR(Angle(RotateTowards(a, b, c.maxDeg), Euler(0, c.yaw, 0)), 0, 1e-2) << c.maxDeg;
    }
}

TEST(MathAngles, DeltaAngleTable) {
    struct Case {
        float cur, tgt, want;
    };
    // The result lies in (-180, 180], so a half turn is +180 whichever way it is asked for. Whole
    // turns drop out: from -720 to 30 is 750, which leaves 30.
    for (Case c : {Case{0, 10, 10}, Case{10, 0, -10}, Case{350, 10, 20}, Case{10, 350, -20},
                   Case{0, 180, 180}, Case{180, 0, 180}, Case{0, 190, -170}, Case{-720, 30, 30},
                   Case{0, -180, 180}, Case{45, 45, 0}, Case{0, 540, 180}}) {
        EXPECT_NEAR(DeltaAngle(c.cur, c.tgt), c.want, 1e-3) << c.cur << " -> " << c.tgt;
        float d = DeltaAngle(c.cur, c.tgt);
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathAngles, MoveTowardsAngleTable) {
    struct Case {
        float cur, tgt, step, want;
    };
    // The result goes on from cur without wrapping: 720 towards 10 by 5 is 725. Once the target is
    // within the step it is returned as given, so 350 towards 10 by 30 gives 10, not 370.
    for (Case c : {Case{0, 90, 10, 10}, Case{350, 10, 5, 355}, Case{10, 350, 5, 5}, Case{350, 10, 30, 10},
                   Case{0, 90, 100, 90}, Case{0, -90, 10, -10}, Case{720, 10, 5, 725}}) {
        EXPECT_NEAR(MoveTowardsAngle(c.cur, c.tgt, c.step), c.want, 1e-3) << c.cur << " -> " << c.tgt;
    }
    EXPECT_EQ(MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(MoveTowards(0.0f, 1.0f, 5.0f), 1.0f);
    EXPECT_EQ(MoveTowards(1.0f, -1.0f, 0.5f), 0.5f);
}

TEST(MathScalar, RepeatClampLerp) {
    EXPECT_FLOAT_EQ(Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(Repeat(360, 360), 0);
    // -1e-9 + 360 rounds to exactly 360 in float, which would break the range [0, 360).
    EXPECT_LT(Repeat(-1e-9f, 360), 360.0f);
    EXPECT_EQ(Clamp(5, 0, 1), 1);
    EXPECT_EQ(Clamp01(-2), 0);
    EXPECT_EQ(Lerp(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(InverseLerp(0, 10, 5), 0.5f);
    // An empty range would divide by zero; it gives 0 instead.
    EXPECT_EQ(InverseLerp(3, 3, 5), 0.0f);
    EXPECT_EQ(InverseLerp(0, 10, 20), 1.0f);
    ExpectVecNear(Lerp(Vec3(0), Vec3(2, 4, 6), 0.5f), Vec3(1, 2, 3));
}

TEST(MathScalar, RoundHalfEvenTable) {
    struct Case {
        double in, want;
    };
    // Two values defeat the shortcut of adding 0.5 and taking the floor. 0.49999999999999994 is
    // the largest double below 0.5, and its sum rounds up to 1. 4503599627370497 is 2^52 + 1,
    // where doubles are whole numbers and the sum rounds to the next one up.
    for (Case c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-0.5, 0}, Case{-1.5, -2},
                   Case{-2.5, -2}, Case{-3.5, -4}, Case{2.4, 2}, Case{2.6, 3}, Case{-2.4, -2}, Case{-2.6, -3},
                   Case{0.49999999999999994, 0}, Case{-0.49999999999999994, 0}, Case{1e300, 1e300},
                   Case{4503599627370497.0, 4503599627370497.0}, Case{0, 0}, Case{7, 7}, Case{-7, -7}}) {
        EXPECT_EQ(RoundHalfEven(c.in), c.want) << c.in;
    }
    EXPECT_EQ(RoundHalfEvenToInt(2.5), 2);
    EXPECT_EQ(RoundHalfEvenToInt(-3.5), -4);
    // Casting such values straight to int is undefined behaviour, so out-of-range input saturates
    // and NaN gives 0.
    EXPECT_EQ(RoundHalfEvenToInt(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundHalfEvenToInt(-1e20), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundHalfEvenToInt(NAN), 0);
}

TEST(MathSmoothDamp, ReachesNinetyPercentInTwiceTheTimeWithoutOvershoot) {
    for (float smoothTime : {0.1f, 0.3f, 1.0f}) {
        for (float dt : {1 / 120.f, 1 / 60.f, 1 / 30.f}) {
            // SmoothDamp reads and updates rate, so one variable has to last from step to step;
            // resetting it would restart the motion each time.
            float value = 0, rate = 0;
            float t = 0;
            float at2T = -1;
            for (int i = 0; i < 10000 && t < 6 * smoothTime; ++i) {
                value = SmoothDamp(value, 10.0f, rate, smoothTime, dt);
                t += dt;
                ASSERT_LE(value, 10.0f);
                // Taken once, at the first step that reaches twice the smooth time; the 1e-6
                // absorbs rounding in the summed t.
                if (at2T < 0 && t >= 2 * smoothTime - 1e-6f) at2T = value;
            }
            EXPECT_NEAR(at2T, 9.0f, 0.6f) << smoothTime << " " << dt;
            EXPECT_NEAR(value, 10.0f, 0.1f);
        }
    }
}

TEST(MathSmoothDamp, StopsAtTargetDownwardsAndFromMomentum) {
    float value = 10, rate = 0;
    for (int i = 0; i < 200; ++i) {
        value = SmoothDamp(value, 0.0f, rate, 0.2f, 1 / 60.f);
        ASSERT_GE(value, 0.0f);
    }
    // A big rate toward the target would carry it past; it stops there instead.
    float v = 0, r = 1000;
    v = SmoothDamp(v, 1.0f, r, 0.5f, 0.1f);
    EXPECT_EQ(v, 1.0f);
    // The rate is cleared too, or the next call would set off at the old speed.
    EXPECT_EQ(r, 0.0f);
    // Tiny smooth time is clamped, not a division by zero.
    float v2 = 0, r2 = 0;
    v2 = SmoothDamp(v2, 1.0f, r2, 0.0f, 1 / 60.f);
    EXPECT_TRUE(std::isfinite(v2));
    EXPECT_LE(v2, 1.0f);
}

TEST(MathVec, Basics) {
    // A vector this short has no dependable direction, so it becomes zero instead of being scaled
    // up to length 1.
    EXPECT_EQ(Normalized(Vec3(1e-6f, 0, 0)), Vec3(0));
    ExpectVecNear(Normalized(Vec3(3, 0, 4)), Vec3(0.6f, 0, 0.8f));
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90, 1e-4);
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(-1, 0, 0)), 180, 1e-4);
    EXPECT_EQ(Angle(Vec3(0), Vec3(1, 0, 0)), 0);
    // The normal need not have unit length: (0, 2, 0) removes just the y part.
    ExpectVecNear(ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 2, 0)), Vec3(1, 0, 3));
    ExpectVecNear(MoveTowards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
    ExpectVecNear(MoveTowards(Vec3(0), Vec3(1, 0, 0), 3), Vec3(1, 0, 0));
    EXPECT_NEAR(Distance(Vec3(1, 1, 1), Vec3(1, 4, 5)), 5, 1e-5);
    ExpectVecNear(Cross(kUp, kForward), kRight);
}

TEST(MathVec, TRS) {
    Mat4 m = TRS(Vec3(1, 2, 3), Euler(0, 90, 0), Vec3(2, 2, 2));
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), yaw turns
    // it to (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3). Without w = 1 the translation would
    // not apply.
    Vec4 p = m * Vec4(0, 0, 1, 1);
    ExpectVecNear(Vec3(p), Vec3(3, 2, 3));
}

TEST(MathColor, Lerp) {
    Color c = Color::Lerp(Color(0, 0, 0, 0), Color(1, 0.5f, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    // t is clamped to 1; otherwise the channels would reach 3.
    EXPECT_EQ(Color::Lerp(Color(0, 0, 0), Color(1, 1, 1), 3.0f), Color(1, 1, 1));
}

}  // namespace
}  // namespace eng::math
