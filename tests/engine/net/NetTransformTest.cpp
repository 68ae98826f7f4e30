#include <gtest/gtest.h>

#include <cmath>

#include "NetLoop.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

using namespace nettest;

struct TwoClients : ::testing::Test {
    Peer server, a, b;
    void SetUp() override {
        ASSERT_TRUE(Listen(server));
        ASSERT_TRUE(Join(a, server));
        ASSERT_TRUE(Join(b, server, {&a}));
        ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return b.TankOf(1) && a.TankOf(2); }));
    }
    Transform& Mine() { return a.TankOf(1)->GetTransform(); }
    Transform& Seen() { return b.TankOf(1)->GetTransform(); }
    void Frame() { Pump({&server, &a, &b}, 1); }
};

TEST_F(TwoClients, OwnerMotionReachesOthersSmoothly) {
    // Drive 6 m/s along +x while turning, for two seconds of frames.
    std::vector<float> seen;
    for (int i = 0; i < 120; ++i) {
        Mine().SetPositionAndRotation({0.1f * i, 0, 0}, math::Euler(0, 1.5f * i, 0));
        Frame();
        seen.push_back(Seen().Position().x);
    }
    // Receivers interpolate: after the start, every frame moves a little, never back, never a leap.
    int moving = 0;
    for (size_t i = 40; i < seen.size(); ++i) {
        const float step = seen[i] - seen[i - 1];
        EXPECT_GE(step, -0.002f) << i;
        EXPECT_LT(step, 0.3f) << i;
        if (step > 0.01f) moving++;
    }
    EXPECT_GT(moving, 60);
    // About 100 ms behind: 6 m/s × ~0.1 s, give or take a tick.
    EXPECT_NEAR(seen.back(), 11.9f - 0.6f, 0.5f);
    // Once it stops, everyone settles on the owner's pose (to the centimetre and a fraction of a degree).
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return math::Distance(Seen().Position(), Mine().Position()) < 0.011f; }));
    Pump({&server, &a, &b}, 10);
    EXPECT_LT(math::Angle(Seen().Rotation(), Mine().Rotation()), 0.1f);
    EXPECT_LT(math::Distance(server.TankOf(1)->GetTransform().Position(), Mine().Position()), 0.011f);
    // The owner's own copy is never pulled back by the network.
    EXPECT_FLOAT_EQ(Mine().Position().x, 11.9f);
}

TEST_F(TwoClients, ServerRefusesATeleportAndCorrectsTheOwner) {
    NetworkTransform* onServer = server.TankOf(1)->Get<NetworkTransform>();
    onServer->poseCheck = [](const NetPose& last, const NetPose& next, float) {
        return math::Distance(last.position, next.position) < 5;
    };
    int corrections = 0;
    a.TankOf(1)->Get<NetworkTransform>()->onCorrected = [&](const NetPose&) { corrections++; };
    Mine().SetPosition({2, 0, 0});
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return std::fabs(Seen().Position().x - 2) < 0.011f; }));

    Mine().SetPosition({80, 0, 0});
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return corrections == 1; }));
    EXPECT_NEAR(Mine().Position().x, 2, 0.011f);
    EXPECT_GE(server.net->Counters().refusedPoses, 1u);
    Pump({&server, &a, &b}, 30);
    EXPECT_NEAR(Seen().Position().x, 2, 0.011f);  // the teleport was never relayed
    EXPECT_NEAR(server.TankOf(1)->GetTransform().Position().x, 2, 0.011f);

    // Honest driving on from the corrected pose is accepted again.
    Mine().SetPosition({4, 0, 0});
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return std::fabs(Seen().Position().x - 4) < 0.011f; }));
    EXPECT_EQ(corrections, 1);

    // The server may also place the tank itself (a respawn): the owner adopts it.
    onServer->SendCorrection({-6, 1, 10}, math::Euler(0, 90, 0));
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return corrections == 2; }));
    EXPECT_NEAR(Mine().Position().z, 10, 0.011f);
    ASSERT_TRUE(PumpUntil({&server, &a, &b}, [&] { return std::fabs(Seen().Position().z - 10) < 0.011f; }));
}

TEST_F(TwoClients, ABystandersPoseAndPosesForOthersObjectsAreIgnored) {
    // b moves a's tank locally: b has no authority over it, so nothing leaves b, and the next
    // interpolation step puts it back.
    Seen().SetPosition({50, 0, 0});
    Pump({&server, &a, &b}, 20);
    EXPECT_LT(std::fabs(server.TankOf(1)->GetTransform().Position().x), 0.011f);
    EXPECT_LT(std::fabs(Seen().Position().x), 0.011f);
}

}  // namespace
}  // namespace eng
