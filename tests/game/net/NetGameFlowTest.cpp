// The way into the online arena and back to the hangar, and the arena map both sides build.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include "ArenaLoop.h"
#include "../TempPrefs.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/hud/ChatHUD.h"
#include "game/input/TouchControls.h"
#include "game/net/NetArenaHud.h"
#include "game/net/NetScoreboard.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using namespace arenatest;

// Every map piece (not the client's camera, sun and screens), to a millimetre.
void Describe(const eng::SceneObject& o, std::string& out) {
    const eng::Transform& t = o.GetTransform();
    const eng::Vec3 p = t.Position(), s = t.LossyScale();
    // Rounds to whole thousandths so that the text compares exactly while smaller float
    // differences vanish: 0.5 becomes 500. Scales and colour channels go through it too.
    auto r = [](float v) { return std::lround(v * 1000.0f); };
    out += fmt::format("{}|{} {} {}|{} {} {}", o.Name(), r(p.x), r(p.y), r(p.z), r(s.x), r(s.y), r(s.z));
    // A piece with no renderer or no material writes no colour field, so a piece drawn on one side
    // only still makes the two texts differ.
    if (const auto* mr = o.Get<eng::MeshRenderer>(); mr && mr->GetMaterial()) {
        const eng::Color c = mr->GetMaterial()->GetColor();
        out += fmt::format("|{} {} {}", r(c.r), r(c.g), r(c.b));
    }
    // Only the kind of collider is written, not its shape or size.
    if (const auto* c = o.Get<eng::Collider>()) out += c->IsTrigger() ? "|trigger" : "|solid";
    out += '\n';
    // Children follow their parent depth-first, with no mark of depth. The order of siblings
    // counts: the same pieces created in another order give a different text.
    for (const eng::Transform* child : t.Children()) Describe(child->Object(), out);
}

std::string MapOf(eng::Scene& scene) {
    std::string text;
    for (const eng::SceneObject* root : scene.Roots()) {
        // Skipping a root drops its whole subtree, since Describe is what walks the children. The
        // filter looks at roots only.
        if (root->Get<eng::Camera>() || root->Get<eng::Light>() || root->Get<NetScoreboard>() ||
            root->Get<NetArenaHud>() || root->Name() == "NetworkManager" || root->Name() == "NetTouch")
            continue;
        Describe(*root, text);
    }
    return text;
}

TEST(NetArenaMap, ServerAndClientBuildTheSameArena) {
    Weather::Current = WeatherKind::Rain;  // the client keeps the last battle's weather
    ArenaPeer server(true);
    const std::string serverMap = MapOf(server.Scene());
    ArenaPeer client(false);
    // Reset after both peers are built but before the first assertion, so a failed check cannot
    // leave the rain on for later tests in the process.
    Weather::Current = WeatherKind::Clear;
    // Two empty maps would compare equal; the size check rules that out.
    EXPECT_GT(serverMap.size(), 10000u);
    EXPECT_EQ(MapOf(client.Scene()), serverMap);
    // A ray the server casts meets the ground the client shows.
    eng::RaycastHit a, b;
    // From y = 50 a ray of length 100 reaches down to y = -50.
    const eng::Vec3 from(12, 50, -30), down(0, -1, 0);
    ASSERT_TRUE(server.Scene().System<eng::PhysicsWorld>().Raycast(from, down, 100, a));
    ASSERT_TRUE(client.Scene().System<eng::PhysicsWorld>().Raycast(from, down, 100, b));
    EXPECT_FLOAT_EQ(a.point.y, b.point.y);
}

class NetGameFlow : public testing::TempPrefs {};

TEST_F(NetGameFlow, LeavingAndComingBackMakesAFreshManagerAndNoQuickChat) {
    ArenaPeer server(true);
    // Port 0 lets the system choose a free port; the real number is read back below for the
    // client.
    ASSERT_TRUE(server.net->StartServer("127.0.0.1", 0, 8));
    NetGame::ServerIp = "127.0.0.1";
    NetGame::ServerPort = server.net->Port();

    eng::Sim sim;
    eng::Scene& scene = sim.GetScene();
    scene.OnLoaded(GameBootstrap::Boot);
    sim.Step();
    ASSERT_TRUE(GameManager::Instance());
    EXPECT_TRUE(scene.Find<ChatHUD>());
    GarageData::Coins = 4321;
    GarageData::Save();

    // Enters the arena and waits for the player's own tank. It returns null only when there is no
    // transport: a tank that never spawns is recorded as a failure, but the manager is still
    // returned.
    const auto visit = [&]() -> eng::NetworkManager* {
        NetGame::RequestClient(scene);
        sim.Step();
        EXPECT_TRUE(NetGame::Active);
        EXPECT_FALSE(scene.Find<GameManager>());
        EXPECT_TRUE(scene.FindObject("Scoreboard"));
        EXPECT_TRUE(scene.FindObject("MainCamera"));
        EXPECT_TRUE(scene.FindObject("NetTouch"));
        EXPECT_TRUE(TouchControls::NetMode);
        eng::NetworkManager* m = NetGame::Transport();
        EXPECT_TRUE(m);
        if (!m) return nullptr;
        // A lambda called on the spot, so that one return leaves both loops. The limit is five
        // seconds of real time, not a number of frames, because the packets cross a real socket.
        // Both sims are stepped here in turn, as the server answers only when it is stepped
        // itself.
        const bool spawned = [&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < until) {
                sim.Step();
                server.sim.Step();
                for (NetTankController* t : scene.FindAll<NetTankController>())
                    if (t->IsOwner()) return true;
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            return false;
        }();
        EXPECT_TRUE(spawned);
        return m;
    };
    // The counter is compared with its value here, so managers made earlier in the process do not
    // matter.
    const int before = NetGame::ManagersCreated();
    ASSERT_TRUE(visit());
    NetGame::LeaveToHangar(scene);
    sim.Step(2);
    EXPECT_FALSE(NetGame::Active);
    EXPECT_FALSE(NetGame::Transport());
    EXPECT_TRUE(scene.FindAll<eng::NetworkManager>().empty());
    ASSERT_TRUE(scene.Find<GameManager>());
    EXPECT_EQ(GameManager::Instance()->CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_FALSE(scene.Find<ChatHUD>());  // until the game is restarted
    EXPECT_FALSE(TouchControls::NetMode);
    EXPECT_EQ(GarageData::Coins, 4321);
    EXPECT_TRUE(scene.FindAll<NetTankController>().empty());

    ASSERT_TRUE(visit());
    // Two visits made two managers, and the next check finds one alive: the first was neither
    // reused nor left behind.
    EXPECT_EQ(NetGame::ManagersCreated(), before + 2);
    EXPECT_EQ(scene.FindAll<eng::NetworkManager>().size(), 1u);
    NetGame::LeaveToHangar(scene);
    sim.Step(2);
    EXPECT_TRUE(scene.Find<GameManager>());
}

TEST_F(NetGameFlow, AnUnreachableServerStillLetsThePlayerLeave) {
    eng::Sim sim;
    eng::Scene& scene = sim.GetScene();
    NetGame::ServerIp = "127.0.0.1";
    NetGame::ServerPort = 9;  // nobody listens
    // Set before Boot runs, so the game opens in the arena and not in the hangar.
    NetGame::Active = true;  // as --server starts the game
    scene.OnLoaded(GameBootstrap::Boot);
    sim.Step(3);
    EXPECT_EQ(NetArenaHud::StatusText(), "Подключение…");
    auto* hud = scene.Find<NetArenaHud>();
    ASSERT_TRUE(hud);
    sim.TapKey(eng::Key::Escape);
    EXPECT_TRUE(hud->MenuOpen());
    NetGame::LeaveToHangar(scene);  // what the menu's "Да" does
    sim.Step(2);
    EXPECT_TRUE(scene.Find<GameManager>());
    // Leaving must drop the transport even though no connection was ever made.
    EXPECT_FALSE(NetGame::Transport());
}

}  // namespace
}  // namespace game
