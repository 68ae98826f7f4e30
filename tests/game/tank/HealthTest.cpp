/*
 * Tests how Health takes damage, tells its listeners, registers its tank and shows damage numbers.
 * TakeDamage lowers the health, runs the damaged handlers in the order they were added, then
 * creates a DamagePopup if the scene has a DamageNumbers interface; the hit that brings health to
 * zero or below also runs the died handlers. The fixture puts that interface in its own scene, and
 * the handlers write to locals so that calls and their order can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Sim.h"
#include "game/flow/TankRegistry.h"
#include "game/hud/DamageNumbers.h"
#include "game/hud/DamagePopup.h"
#include "game/tank/Health.h"

namespace game {
namespace {

class HealthTest : public ::testing::Test {
protected:
    // The battle interface's numbers, as the game has them on its game-state object.
    void SetUp() override { sim.GetScene().Create("Interface")->Add<DamageNumbers>(); }
    void TearDown() override { TankRegistry::Clear(); }
    Health* Make(Team team, float hp) {
        eng::SceneObject* o = sim.GetScene().Create("Tank");
        o->GetTransform().SetPosition({3, 1, 4});
        auto* h = o->Add<Health>();
        h->Init(team, hp);
        return h;
    }
    std::vector<DamagePopup*> Popups() { return sim.GetScene().FindAll<DamagePopup>(); }
    eng::Sim sim;
};

TEST_F(HealthTest, UninitialisedStartsFullAndRegisters) {
    // Init is not called here and no step runs, so the defaults and the registration must be in
    // place as soon as Add returns.
    auto* h = sim.GetScene().Create("Truck")->Add<Health>();
    EXPECT_EQ(h->maxHealth, 100);
    EXPECT_EQ(h->current, 100);
    ASSERT_EQ(TankRegistry::Tanks().size(), 1u);
    EXPECT_EQ(TankRegistry::Tanks()[0].Get(), h);
}

TEST_F(HealthTest, HandlersRunInOrderBeforeTheNumberAndDiedOnce) {
    Health* h = Make(Team::Enemy, 300);
    std::vector<std::string> log;
    h->AddDamaged([&](Health& x) {
        log.push_back("damaged1 " + std::to_string(int(x.current)) + " " + std::to_string(int(x.LastDamage)) +
                      " popups " + std::to_string(Popups().size()));
    });
    h->AddDamaged([&](Health& x) { log.push_back("damaged2"); });
    h->AddDied([&](Health& x) { log.push_back("died " + std::to_string(int(x.current))); });
    const int second = h->AddDied([&](Health&) { log.push_back("died2"); });
    // AddDied returns the id that RemoveDied takes; died2 must then be missing from the log.
    h->RemoveDied(second);

    h->TakeDamage(100);
    h->TakeDamage(500);  // overkill: the handler sees -300, then current is clamped to 0
    h->TakeDamage(50);   // dead: ignored, no number
    // The first hit leaves 300 - 100 = 200 and sees no popup yet; the second sees 200 - 500 = -300
    // and the one popup of the first hit, while the died handler reads the clamped 0.
    EXPECT_EQ(log, (std::vector<std::string>{"damaged1 200 100 popups 0", "damaged2",
                                             "damaged1 -300 500 popups 1", "damaged2", "died 0"}));
    EXPECT_EQ(h->current, 0);
    EXPECT_EQ(h->LastDamage, 500);
    const auto popups = Popups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1]->amount, 500);
    // The number starts 2 m above the tank, which Make puts at (3, 1, 4).
    EXPECT_EQ(popups[1]->startWorld, eng::Vec3(3, 3, 4));
    EXPECT_EQ(popups[1]->color, eng::Color(1, 0.85f, 0.25f, 1));
}

TEST_F(HealthTest, ExactKillAndShownNumbers) {
    Health* h = Make(Team::Player, 2.5f);
    int died = 0;
    h->AddDied([&](Health&) { died++; });
    h->TakeDamage(2.5f);
    EXPECT_EQ(h->current, 0);
    EXPECT_EQ(died, 1);
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0]->amount, 2);
    EXPECT_EQ(Popups()[0]->color, eng::Color(1, 0.3f, 0.2f, 1));

    // Halves round to the even neighbour, so 1.5 and 2.5 both show 2; the health itself lost the
    // full 2.5 above.
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {149.6f, 150}};
    for (auto [amount, shown] : cases) EXPECT_EQ(Health::ShownNumber(amount), shown) << amount;
}

TEST_F(HealthTest, PopupsExpireOnTheScaledClock) {
    Make(Team::Enemy, 100)->TakeDamage(10);
    sim.GetScene().GetTime().SetTimeScale(0);
    sim.StepSeconds(3);
    EXPECT_EQ(Popups().size(), 1u) << "frozen while paused";
    sim.GetScene().GetTime().SetTimeScale(1);
    sim.StepSeconds(1.1);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(HealthTest, ADiedHandlerMayDestroyTheHolder) {
    Health* h = Make(Team::Enemy, 10);
    bool later = false;
    // The holder is destroyed inside its own TakeDamage, which must touch neither the object nor
    // its handler list afterwards. From then on h dangles, so the checks read just the local flag
    // and the registry.
    h->AddDied([&](Health& x) { sim.GetScene().DestroyNow(&x.Object()); });
    h->AddDied([&](Health&) { later = true; });
    h->TakeDamage(20);
    EXPECT_FALSE(later) << "handlers stop once the holder is gone";
    EXPECT_TRUE(TankRegistry::Tanks().empty());
}

TEST_F(HealthTest, WithoutTheInterfaceTheRulesRunAndNothingIsShown) {
    eng::Sim server;
    eng::SceneObject* o = server.GetScene().Create("Tank");
    auto* h = o->Add<Health>();
    h->Init(Team::Enemy, 100);
    int damaged = 0, died = 0;
    h->AddDamaged([&](Health&) { ++damaged; });
    h->AddDied([&](Health&) { ++died; });
    h->TakeDamage(60);
    h->TakeDamage(60);
    EXPECT_EQ(damaged, 2);
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(server.GetScene().FindAll<DamagePopup>().empty()) << "no interface, no numbers";
    EXPECT_TRUE(Popups().empty()) << "nor in another scene's interface";

    // The interface going away stops its numbers.
    Make(Team::Enemy, 100)->TakeDamage(5);
    ASSERT_EQ(Popups().size(), 1u);
    sim.GetScene().DestroyNow(sim.GetScene().FindObject("Interface"));
    // The second tank adds no number, and the first one's popup outlives the interface, so the
    // count stays 1.
    Make(Team::Enemy, 100)->TakeDamage(5);
    EXPECT_EQ(Popups().size(), 1u);
}

}  // namespace
}  // namespace game
