// The battle modes of GameManager: set-ups, spawn helpers, survival waves and the kill outcome.
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/ConvoyTruck.h"
#include "game/flow/Flag.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Loc.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/Wreck.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"
#include "game/world/RobotBossFactory.h"
#include "game/world/SceneFactory.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {

constexpr eng::Color kBlast{1, 0.4f, 0.1f, 1};
constexpr float kBlastSize = 3.5f;

// Keeps x and z and puts y at the terrain height there plus lift. The y passed in is ignored,
// which is why the set-ups can write 0 for it.
Vec3 Ground(Vec3 flat, float lift = GameManager::SpawnLift) {
    return Vec3(flat.x, MapBuilder::Height(flat.x, flat.z) + lift, flat.z);
}

// Point on a circle around the world origin, with a in radians from +X towards +Z: Ring(42, pi /
// 2) is about (0, 0, 42). Its y is a placeholder until Ground replaces it.
Vec3 Ring(float r, float a) {
    return Vec3(r * std::cos(a), 0, r * std::sin(a));
}

}  // namespace

// Lays a flat disc just above the terrain. The height is sampled at the centre only and the y of
// pos is not used.
eng::SceneObject* GameManager::BaseMarker(eng::Scene& scene, Vec3 pos, eng::Color color) {
    eng::SceneObject* o = eng::CreatePrimitive(scene, eng::PrimitiveType::Cylinder, "BaseMarker", false);
    eng::Transform& t = o->GetTransform();
    t.SetPosition(Vec3(pos.x, MapBuilder::Height(pos.x, pos.z) + 0.08f, pos.z));
    t.SetLocalScale(Vec3(12, 0.06f, 12));
    o->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive(color, 1.3f));
    return o;
}

// Routes a death to a member function of this manager. The callback holds a weak reference, so a
// tank that dies after the manager has gone triggers nothing. A null h is ignored, which lets
// callers pass the result of Get<Health>() unchecked.
void GameManager::OnDied(Health* h, void (GameManager::*handler)(Health&)) {
    if (!h) return;
    h->AddDied([self = eng::Ref<GameManager>(this), handler](Health& dead) {
        if (GameManager* gm = self.Get()) (gm->*handler)(dead);
    });
}

// Every set-up that RunSetup can start calls this, except survival, which goes on by waves
// instead.
void GameManager::StartCountdown(float seconds) {
    timed = true;
    timeLeft = seconds;
}

// Has no default branch: a mode without a case here spawns nothing and starts no countdown.
void GameManager::RunSetup() {
    switch (currentGame) {
        case GameMode::Survival:
            NextWave();
            break;
        case GameMode::TeamBattle:
            SetupTeamBattle();
            break;
        case GameMode::Hide:
            SetupHide();
            break;
        case GameMode::Boss:
            SetupBoss();
            break;
        case GameMode::Hunt:
            SetupHunt();
            break;
        case GameMode::Destroy:
            SetupDestroy();
            break;
        case GameMode::CaptureFlag:
            SetupCaptureFlag();
            break;
        case GameMode::Convoy:
            SetupConvoy();
            break;
    }
}

// --- spawn helpers ---------------------------------------------------------------------------

eng::SceneObject* GameManager::SpawnAI(Vec3 flatPos, Team team, std::optional<std::string> name) {
    // The index relies on Range leaving out its upper bound, since size() itself would be past the
    // end. By the same rule up below runs from 0 to 5.
    const TankStats* stats =
        TankStats::All[static_cast<size_t>(eng::Random::Range(0, int(TankStats::All.size())))];
    const int up = eng::Random::Range(0, 6);
    eng::SceneObject* t =
        SceneFactory::BuildAITank(GetScene(), Ground(flatPos), team, *stats, up, std::move(name));
    // This hook carries the score, the wreck and the victory check. A tank spawned without it
    // would still count as alive if registered, but its death would never end the battle.
    OnDied(t->Get<Health>(), &GameManager::OnAITankDied);
    return t;
}

// Rabbits stand on the enemy team, so OnAITankDied scores them and destroying the last one wins,
// although they never shoot.
eng::SceneObject* GameManager::SpawnRabbit(Vec3 flatPos) {
    eng::SceneObject* t = SceneFactory::BuildAITank(GetScene(), Ground(flatPos), Team::Enemy, TankStats::X47,
                                                    2, Loc::T("Заяц", "Rabbit", "兔子"));
    if (auto* ai = t->Get<EnemyAI>()) ai->noFire = true;
    OnDied(t->Get<Health>(), &GameManager::OnAITankDied);
    return t;
}

eng::SceneObject* GameManager::SpawnBoss(Vec3 flatPos) {
    const Vec3 pos = Ground(flatPos);
    eng::SceneObject* boss = RobotBossFactory::Build(GetScene(), pos, Team::Enemy, kBossHealth);
    // When the factory yields no robot, an ordinary tank of random type stands in. Both its
    // maximum and its current hit points are raised, so that it starts at full health with the
    // same total as the robot.
    if (!boss) {
        const TankStats* stats =
            TankStats::All[static_cast<size_t>(eng::Random::Range(0, int(TankStats::All.size())))];
        boss = SceneFactory::BuildAITank(GetScene(), pos, Team::Enemy, *stats, 5);
        if (Health* h = boss->Get<Health>()) {
            h->maxHealth = kBossHealth;
            h->current = kBossHealth;
        }
    }
    // Either kind of boss gets the common handler, so Boss mode needs no victory check of its own.
    OnDied(boss->Get<Health>(), &GameManager::OnAITankDied);
    return boss;
}

// Random point between the two radii, already placed on the ground, unlike the result of Ring. The
// radius itself is drawn evenly, so points lie denser towards the inner edge.
Vec3 GameManager::RingPos(float minR, float maxR) {
    const float a = eng::Random::Range(0.0f, 2 * math::kPi);
    const float r = eng::Random::Range(minR, maxR);
    return Ground(Vec3(r * std::cos(a), 0, r * std::sin(a)));
}

void GameManager::SpawnSurvivalEnemy() {
    eng::SceneObject* t = SceneFactory::BuildEnemy(GetScene(), RingPos(16, 45));
    OnDied(t->Get<Health>(), &GameManager::OnSurvivalEnemyDied);
}

// --- survival --------------------------------------------------------------------------------

void GameManager::NextWave() {
    wave += 1;
    // Set before spawning because it serves twice: as the bound of the loop below and as the count
    // that OnSurvivalEnemyDied takes down to 0.
    enemiesAlive = 1;
    for (int i = 0; i < enemiesAlive; ++i) SpawnSurvivalEnemy();
}

void GameManager::OnSurvivalEnemyDied(Health& h) {
    score += 100;
    kills += 1;
    enemiesAlive -= 1;
    // The position is read before the object is handed over to become a wreck.
    Explosion::SpawnAt(GetScene(), h.GetTransform().Position(), kBlast, kBlastSize);
    Wreck::Make(h.Object());
    // A kill after the battle has ended still scores and leaves a wreck, but pays nothing and
    // schedules no wave.
    if (enemiesAlive > 0 || gameOver) return;
    // Paid once per cleared wave, the same amount as coins and as XP: a multiplier of 2 gives 200
    // of each.
    const int c = 100 * GarageData::RewardMult();
    GarageData::AddCoins(c);
    GarageData::AddXp(c);
    Invoke("NextWave", 2.5, [this] { NextWave(); });
}

// --- the other modes -------------------------------------------------------------------------

void GameManager::SetupTeamBattle() {
    // Allies stand at x = -10, 0 and 10, and the enemies below at x = -15, -5, 5 and 15, so both
    // rows are centred on x = 0.
    for (int i = 0; i < 3; ++i) SpawnAI(Vec3(i * 10.0f - 10, 0, -16), Team::Player, PlatoonName(i));
    for (int i = 0; i < 4; ++i) SpawnAI(Vec3(i * 10.0f - 15, 0, 28), Team::Enemy, std::nullopt);
    StartCountdown(300);
}

void GameManager::SetupHide() {
    for (int i = 0; i < 4; ++i) SpawnAI(Ring(42, i * math::kPi / 2), Team::Enemy, std::nullopt);
    StartCountdown(180);
}

void GameManager::SetupBoss() {
    playerIsBoss = eng::Random::Value() < 0.5f;
    // As the boss, the player gets the boss's hit points and faces five enemies spaced 72 degrees
    // apart. Otherwise four allies start between the player's side and the boss at z = 32.
    if (playerIsBoss) {
        if (Health* h = playerHealth.Get()) {
            h->maxHealth = kBossHealth;
            h->current = kBossHealth;
        }
        for (int i = 0; i < 5; ++i) SpawnAI(Ring(40, i * 0.4f * math::kPi), Team::Enemy, std::nullopt);
    } else {
        for (int i = 0; i < 4; ++i) SpawnAI(Vec3(i * 10.0f - 15, 0, 12), Team::Player, PlatoonName(i));
        SpawnBoss(Vec3(0, 0, 32));
    }
    StartCountdown(300);
}

void GameManager::SetupHunt() {
    // Both roles put five tanks on the enemy team, so one victory check serves either. Only the
    // second branch disarms them.
    if (HuntAsRabbit) {
        for (int i = 0; i < 5; ++i) SpawnAI(Ring(40, i * 0.4f * math::kPi), Team::Enemy, std::nullopt);
    } else {
        for (int i = 0; i < 5; ++i) SpawnRabbit(Ring(35, i * 0.4f * math::kPi));
    }
    StartCountdown(180);
}

void GameManager::SetupDestroy() {
    for (int i = 0; i < 8; ++i) SpawnAI(Ring(38, i * math::kPi / 4), Team::Enemy, std::nullopt);
    StartCountdown(120);
}

// The bases face each other at z = -50 and z = 50, and the flag starts on the far one. Capturing
// it pays 300, while destroying all enemies also wins, through OnAITankDied, at its default of
// 150.
void GameManager::SetupCaptureFlag() {
    ctfOwnBase = Vec3(0, 0, -50);
    BaseMarker(GetScene(), Vec3(0, 0, -50), kGreenBase);
    BaseMarker(GetScene(), Vec3(0, 0, 50), kRedBase);
    for (int i = 0; i < 3; ++i) SpawnAI(Vec3(i * 10.0f - 10, 0, -42), Team::Player, PlatoonName(i));
    for (int i = 0; i < 4; ++i) SpawnAI(Vec3(i * 10.0f - 15, 0, 42), Team::Enemy, std::nullopt);
    eng::SceneObject* o = GetScene().Create("EnemyFlag");
    auto* flag = o->Add<Flag>();
    flag->homePos = Vec3(0, MapBuilder::Height(0, 50), 50);
    flag->captureBase = ctfOwnBase;
    flag->OnCaptured = [self = eng::Ref<GameManager>(this)] {
        if (GameManager* gm = self.Get()) gm->EndBattle(true, 300, Loc::T("ФЛАГ ЗАХВАЧЕН!", "FLAG CAPTURED!", "夺旗成功!"));
    };
    StartCountdown(240);
}

void GameManager::SetupConvoy() {
    ConvoyTruck* truck =
        ConvoyTruck::Build(GetScene(), Vec3(0, MapBuilder::Height(0, -55) + 0.5f, -55), Vec3(0, 0, 55), 4000);
    const eng::Ref<GameManager> self(this);
    truck->OnArrived = [self] {
        if (GameManager* gm = self.Get()) gm->EndBattle(true, 300, Loc::T("КОНВОЙ ДОСТАВЛЕН!", "CONVOY DELIVERED!", "车队已送达!"));
    };
    // The truck has its own death callback instead of OnAITankDied, because losing it ends the
    // battle at once as a defeat without coins.
    if (Health* h = truck->Get<Health>()) {
        h->AddDied([self](Health&) {
            if (GameManager* gm = self.Get()) gm->EndBattle(false, 0, Loc::T("КОНВОЙ УНИЧТОЖЕН", "CONVOY DESTROYED", "车队被摧毁"));
        });
    }
    BaseMarker(GetScene(), Vec3(0, 0, 55), kGreenBase);
    SpawnAI(Vec3(-8, 0, -48), Team::Player, PlatoonName(0));
    SpawnAI(Vec3(8, 0, -48), Team::Player, PlatoonName(1));
    // Five enemies on an ellipse centred at z = 15, reaching 28 along x and 18 along z. The first
    // one stands at (28, 15).
    for (int i = 0; i < 5; ++i) {
        const float a = i * 0.4f * math::kPi;
        SpawnAI(Vec3(28 * std::cos(a), 0, 18 * std::sin(a) + 15), Team::Enemy, std::nullopt);
    }
    StartCountdown(240);
}

// --- outcome of a kill -----------------------------------------------------------------------

void GameManager::OnAITankDied(Health& h) {
    // Allies add no score, but their deaths pass through the rest of the handler too.
    if (h.team == Team::Enemy) {
        score += 100;
        kills += 1;
    }
    Explosion::SpawnAt(GetScene(), h.GetTransform().Position(), kBlast, kBlastSize);
    Wreck::Make(h.Object());
    // CountAlive skips holders at 0 hit points, so this relies on the victim's health having been
    // taken down before the callback runs. Testing gameOver first keeps a later kill from ending
    // the battle twice.
    if (gameOver || TankRegistry::CountAlive(Team::Enemy) != 0) return;
    int coins = 150;
    switch (currentGame) {
        case GameMode::TeamBattle:
            coins = 200;
            break;
        case GameMode::Hide:
            coins = 150;
            break;
        case GameMode::Boss:
            coins = 250;
            break;
        case GameMode::Hunt:
        case GameMode::Destroy:
            coins = 300;
            break;
        // Flag and convoy battles land here and keep the 150 set above.
        default:
            break;
    }
    EndBattle(true, coins, Loc::T("ПОБЕДА!", "VICTORY!", "胜利!"));
}

}  // namespace game
