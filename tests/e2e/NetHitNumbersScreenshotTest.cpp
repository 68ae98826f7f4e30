// The online arena in the game's window: the player's tank hits another client's on a loopback
// server in this process and the hit's damage rises over it, as in a single-player battle. The PNG
// goes to $BRONYA_SCREENSHOT_DIR when set, else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "../game/GuiProbe.h"
#include "ArenaWindow.h"
#include "game/hud/DamagePopup.h"
#include "game/net/NetGame.h"
#include "game/net/NetTankController.h"

namespace game {
namespace {

constexpr int kW = 1280, kH = 720;

class NetHitNumbersScreenshot : public e2e::ArenaWindowTest {
protected:
    NetHitNumbersScreenshot() : ArenaWindowTest(kW, kH, "arenahits") {}
};

TEST_F(NetHitNumbersScreenshot, TheDamageOfAHitRisesOverTheTankHit) {
    ASSERT_TRUE(StartServerAndOther());
    ASSERT_TRUE(JoinFromWindow());
    eng::Scene& scene = sim->GetScene();
    NetTankController* target = nullptr;
    for (NetTankController* t : scene.FindAll<NetTankController>())
        if (t->IsSpawned() && !t->IsOwner()) target = t;
    ASSERT_TRUE(target);
    Frames(90);  // the camera settles behind the tank

    testing::GuiProbe probe(*sim);
    const eng::Vec3 m = Own()->muzzle->GetTransform().Position();
    ASSERT_TRUE(Own()->RequestFire(m, target->GetTransform().Position() + eng::Vec3(0, 0.3f, 0) - m));
    for (int i = 0; i < 120 && scene.FindAll<DamagePopup>().empty(); ++i) Frames(1);
    ASSERT_EQ(scene.FindAll<DamagePopup>().size(), 1u);
    Frames(12);
    const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
    const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
    std::filesystem::create_directories(out);
    ASSERT_TRUE(platform->Screenshot((out / "arena-hit-number.png").string()));
    // Own tank's shot damage as the server dealt it, drawn on screen.
    const std::string shown = std::to_string(scene.FindAll<DamagePopup>()[0]->amount);
    const testing::Record* number = probe.Find(testing::Record::Kind::Text, shown, 0, true);
    ASSERT_TRUE(number) << probe.Listing();
    EXPECT_TRUE(number->floating);
    EXPECT_GT(number->rect.x, 0);
    EXPECT_LT(number->rect.Right(), kW);
}

}  // namespace
}  // namespace game
