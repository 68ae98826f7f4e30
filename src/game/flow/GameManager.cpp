/*
 * Switches the game between hangar and battle and carries a battle from set-up to its single end.
 * Update first serves the requests left by the interface, then pause and exit keys, then the
 * support strikes and the countdown. EnterBattle resets the battle's state, builds the world and
 * the player's tank, and hands over to the mode's set-up. Death and timeout lead to EndBattle,
 * which pays rewards and freezes the clock; ClearScene starts it again on the way to the next
 * scene. Progress lives in GarageData, so a battle's earnings are differences from values noted at
 * its start.
 */
#include "game/flow/GameManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/ai/Autopilot.h"
#include "game/flow/GameState.h"
#include "game/flow/Strikes.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/SocialData.h"
#include "game/input/PadBindings.h"
#include "game/input/PlayerActions.h"
#include "game/sound/TankAudio.h"
#include "game/tank/Consumables.h"
#include "game/tank/Health.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/TurretController.h"
#include "game/weapons/Wreck.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

// Indexed by the numeric value of GameMode, so the order here must follow the enum; ParseGameMode
// reads names back through the same table.
constexpr std::array<std::string_view, 8> kModeNames{"Survival", "TeamBattle", "Hide",        "Boss",
                                                     "Hunt",     "Destroy",    "CaptureFlag", "Convoy"};

// Subtracts in double before narrowing, since the game clock can grow large. Ready at 20 gives 5
// at time 15 and 0 at time 25, never a negative wait.
float Remaining(double readyTime, double now) {
    return static_cast<float>(std::max(0.0, readyTime - now));
}

}  // namespace

// A value outside the table, such as one cast from a bad number, gives "?" instead of reading past
// the end.
std::string_view GameManager::GameModeName(GameMode m) {
    const auto i = static_cast<size_t>(m);
    return i < kModeNames.size() ? kModeNames[i] : std::string_view("?");
}

// The match is exact, including case; an unknown name gives nothing, so the caller has to choose
// the fallback.
std::optional<GameManager::GameMode> GameManager::ParseGameMode(std::string_view name) {
    for (GameMode m : kGameModes)
        if (GameModeName(m) == name) return m;
    return std::nullopt;
}

std::optional<std::string> GameManager::PlatoonName(int i) {
    if (i < 0 || i >= static_cast<int>(SocialData::Platoon.size())) return std::nullopt;
    return SocialData::Platoon[static_cast<size_t>(i)];
}

eng::Transform* GameManager::PlayerTransform() const {
    eng::SceneObject* o = player.Get();
    return o ? &o->GetTransform() : nullptr;
}

double GameManager::Now() const {
    return GetTime().Now();
}

void GameManager::SetTimeScale(float scale) {
    GetScene().GetTime().SetTimeScale(scale);
}

// Money spent since the start could make the difference negative, which counts as 0. The clamp is
// done in 64 bits so that the narrowing cannot overflow.
int32_t GameManager::BattleCoins() const {
    return static_cast<int32_t>(std::clamp<int64_t>(GarageData::Coins - coinsAtStart, 0, std::numeric_limits<int32_t>::max()));
}

int32_t GameManager::BattleXp() const {
    return static_cast<int32_t>(std::clamp<int64_t>(GarageData::Xp - xpAtStart, 0, std::numeric_limits<int32_t>::max()));
}

float GameManager::AirstrikeCdLeft() const {
    return Remaining(airstrikeReadyTime, Now());
}
// The reveal and the cooldown start together, so with 12 and 35 seconds there are 23 seconds in
// which recon is neither active nor ready.
bool GameManager::ReconActive() const {
    return Now() < reconRevealUntil;
}
bool GameManager::ReconReady() const {
    return Now() >= reconReadyTime;
}
float GameManager::ReconCdLeft() const {
    return Remaining(reconReadyTime, Now());
}
float GameManager::KamikazeCdLeft() const {
    return Remaining(kamikazeReadyTime, Now());
}

void GameManager::OnCreate() {
    // The query holds a guarded reference and answers true once the manager is gone, so battle
    // components also work in a scene without one.
    instance = this;
    // Battle components ask this before their per-frame work.
    GameState::SetQuery([self = eng::Ref<GameManager>(this)] { return !self || self->IsPlaying(); });
    // Clearing the scene is done from this component's own update, so its object must survive.
    Object().SetKeepOnClear(true);
}

void GameManager::OnDestroy() {
    if (currentMode == Mode::Battle && !gameOver) LogBattle("battle unfinished");
    // If another manager has become the instance, the query belongs to it and must stay.
    if (!instance || instance.Get() == this) GameState::SetQuery({});
}

// Health is rounded up, so a tank left with 0.3 points logs as 1 and not as dead. Only the
// headline of the result is written, because the reward lines would break the single log line.
void GameManager::LogBattle(const char* what) const {
    const Health* h = playerHealth.Get();
    eng::Log::Info("{}: mode={} won={} seconds={:.1f} hp={}/{} kills={} text={}", what, GameModeName(currentGame),
                   won ? 1 : 0, Now() - battleStart, h ? static_cast<int>(std::ceil(std::max(0.0f, h->current))) : 0,
                   h ? static_cast<int>(std::lround(h->maxHealth)) : 0, kills,
                   resultText.substr(0, resultText.find('\n')));
}

// The settings have to be loaded before the frame cap is read from them, and all saved data before
// the hangar is built.
void GameManager::BeginGame() {
    GarageData::Load();
    SettingsData::Load(GetInput().IsMobilePlatform());
    GetScene().SetTargetFrameRate(SettingsData::FrameCapValue());
    PadBindings::LoadSettings();
    ClanData::Load();
    SocialData::Load();
    EnterHangar();
}

// Pending timed calls go first so that none fires into the next scene. The time scale is restored
// because a pause or a finished battle leaves it at 0. The manager's own object is kept, so its
// references to the old tank are dropped by hand.
void GameManager::ClearScene() {
    CancelInvoke();
    SetTimeScale(1);
    TankRegistry::Clear();
    GetScene().Clear();
    player.Reset();
    playerHealth.Reset();
}

// Does not go through EndBattle: leaving an unfinished battle pays no win reward and leaves the
// win streak as it was.
void GameManager::EnterHangar() {
    ClearScene();
    currentMode = Mode::Hangar;
    gameOver = false;
    timed = false;
    paused = false;
    SetTimeScale(1);
    SceneFactory::BuildHangar(GetScene());
}

void GameManager::EnterBattle() {
    ClearScene();
    currentMode = Mode::Battle;
    gameOver = false;
    won = false;
    resultText.clear();
    score = 0;
    kills = 0;
    // Baselines for BattleCoins and BattleXp; they must be taken before anything in the battle can
    // pay.
    coinsAtStart = GarageData::Coins;
    battleStart = Now();
    xpAtStart = GarageData::Xp;
    wave = 0;
    enemiesAlive = 0;
    timed = false;
    paused = false;
    SetTimeScale(1);

    Weather::Roll();  // before anything is built

    // Ready times of 0 lie in the past of the game clock, so every strike can be used from the
    // first moment.
    airstrikesLeft = AirstrikeUses;
    airstrikeReadyTime = 0;
    reconRevealUntil = 0;
    reconReadyTime = 0;
    kamikazeLeft = KamikazeUses;
    kamikazeReadyTime = 0;

    // The mode's set-up runs second, when the terrain, the player's tank and its stats already
    // exist.
    BuildCommon();
    RunSetup();
}

void GameManager::BuildCommon() {
    SceneFactory::BuildEnvironment(GetScene());
    const TankStats* stats = TankStats::All[GarageData::SelectedIndex()];
    int level = GarageData::UpgradeLevel(GarageData::SelectedIndex());
    // These two cases replace the garage choice with a fixed tank at level 0, so the player's
    // upgrades do not count in them.
    if (currentGame == GameMode::Hunt && HuntAsRabbit) {
        stats = &TankStats::X47;
        level = 0;
    } else if (currentGame == GameMode::Destroy) {
        stats = &TankStats::DINO;
        level = 0;
    }

    playerStats = stats;

    // The player starts at the map centre, just above the ground; from Normal on the convoy's
    // escort starts beside the truck instead of in the middle of the ambush ahead of it.
    eng::Vec3 start(0);
    if (currentGame == GameMode::Convoy && SettingsData::AIDifficulty != Difficulty::Easy) start = ConvoyEscortStart;
    const TankRig rig = SceneFactory::BuildPlayer(
        GetScene(), eng::Vec3(start.x, MapBuilder::Height(start.x, start.z) + SpawnLift, start.z), *stats);
    player = rig.root;
    eng::SceneObject* root = rig.root.Get();
    playerHealth = root->Get<Health>();
    if (Health* h = playerHealth.Get()) {
        // The guarded reference makes a late death event harmless once the manager has been
        // destroyed.
        h->AddDied([self = eng::Ref<GameManager>(this)](Health& dead) {
            if (self) self->OnPlayerDied(dead);
        });
    }

    stats->ApplyTo(*root, level);
    if (autopilot) Autopilot::Install(*root);
    // The crew skill shortens the gun reload and the consumables' cooldown; it works on the
    // catalogue values, so it comes after ApplyTo.
    if (const float s = GarageData::CrewSkill; s > 0) {
        // At a skill of 0.5 both guns keep 75 percent of their reload time and the consumables 70
        // percent of their cooldown. The factors multiply the current values, so this must run
        // once per built tank.
        if (auto* gun = root->Get<TurretController>()) gun->fireCooldown *= 1 - 0.5f * s;
        if (auto* arty = root->Get<ArtilleryController>()) arty->reload *= 1 - 0.5f * s;
        if (auto* kit = root->Get<Consumables>()) kit->cooldown *= 1 - 0.6f * s;
    }

    eng::SceneObject* sight = rig.sight.Get();
    SceneFactory::BuildCamera(GetScene(), &root->GetTransform(), sight ? &sight->GetTransform() : nullptr);
    Weather::ApplyCamera(eng::Camera::Main(GetScene()));
}

void GameManager::RequestBattle(GameMode mode) {
    pendingMode = mode;
    pendingBattle = true;
}

void GameManager::RequestRestart() {
    if (currentMode == Mode::Battle) EnterHangar();
}

// Does nothing in the hangar, after the end of a battle, or when already paused.
void GameManager::Pause() {
    if (!IsPlaying()) return;
    paused = true;
    SetTimeScale(0);
}

void GameManager::Resume() {
    paused = false;
    SetTimeScale(1);
}

// Has to keep running at time scale 0, because the keys that end a pause or leave the end screen
// are read here. Each change of scene returns at once, so the rest of the step never works on a
// battle that was just cleared.
void GameManager::Update() {
    eng::Input& in = GetInput();
    if (pendingBattle) {
        pendingBattle = false;
        currentGame = pendingMode;
        EnterBattle();
        return;
    }
    if (pendingExit) {
        pendingExit = false;
        EnterHangar();
        return;
    }
    if (currentMode != Mode::Battle) return;
    // Sent to the background (a phone's home button, a call): the battle waits behind the pause
    // menu until the player comes back and resumes it.
    if (!gameOver && !paused && in.EnteredBackground()) {
        paused = true;
        SetTimeScale(0);
    }
    if (!gameOver && PlayerActions::Pressed(in, Action::Pause)) {
        paused = !paused;
        SetTimeScale(paused ? 0 : 1);
    }
    // Repeated on each paused step, so the cursor stays free for the menu even if something else
    // locks it again.
    if (paused) {
        in.SetCursorLocked(false);
        in.SetCursorVisible(true);
    }
    if (!gameOver && PlayerActions::Pressed(in, Action::BackToHangar)) {
        // A running battle is not left on one key: it pauses and asks, as the pause menu does.
        paused = true;
        SetTimeScale(0);
        leaveAsked = true;
        return;
    }
    // The end screen is left with R, or with the pause control (Esc, the pad's Start), which has
    // nothing else to do there.
    if (PlayerActions::Pressed(in, Action::BackToHangar) || (gameOver && PlayerActions::Pressed(in, Action::Pause))) {
        pendingExit = false;
        EnterHangar();
        return;
    }
    if (gameOver) return;

    if (PlayerActions::Pressed(in, Action::Airstrike)) TryAirstrike();
    if (IsPlaying() && PlayerActions::Pressed(in, Action::Recon)) TryRecon();
    if (IsPlaying() && PlayerActions::Pressed(in, Action::Kamikaze)) TryKamikaze();

    if (currentMode == Mode::Battle && !gameOver && timed) {
        timeLeft -= GetTime().DeltaTime();
        if (timeLeft <= 0) {
            // Held at 0 so that TimeLeft does not report a negative number on the end screen.
            timeLeft = 0;
            ResolveTimeout();
        }
    }
}

void GameManager::TryAirstrike() {
    // Needs the gun's muzzle to aim the carpet; without a turret or artillery gun on the
    // player's tank there is nothing to aim with.
    if (!IsPlaying() || airstrikesLeft <= 0 || Now() < airstrikeReadyTime) return;
    eng::SceneObject* root = player.Get();
    const TurretController* gun = root ? root->Get<TurretController>() : nullptr;
    const ArtilleryController* arty = root ? root->Get<ArtilleryController>() : nullptr;
    eng::SceneObject* muzzle = gun ? gun->muzzle.Get() : arty ? arty->muzzle.Get() : nullptr;
    // Tested before the charge is spent, so a call with nothing to aim with costs neither a use
    // nor the cooldown.
    if (!muzzle) return;
    const eng::Transform& mt = muzzle->GetTransform();
    const eng::Vec3 from = mt.Position();
    const eng::Vec3 fwd = mt.Forward();
    eng::RaycastHit hit;
    eng::Vec3 c =
        GetScene().System<eng::PhysicsWorld>().Raycast(from, fwd, 600, hit) ? hit.point : from + fwd * 120.0f;
    // Moves the target to ground level, since the ray may have hit a wall high up or ended in the
    // air.
    c.y = MapBuilder::Height(c.x, c.z);
    airstrikesLeft -= 1;
    airstrikeReadyTime = Now() + AirstrikeCooldown;
    Airstrike::Call(GetScene(), c, Team::Player);
}

// Limited only by its cooldown, with no count of uses. Called at 100 seconds, it reveals until 112
// and is ready again at 135.
void GameManager::TryRecon() {
    if (!IsPlaying() || Now() < reconReadyTime) return;
    reconRevealUntil = Now() + ReconDuration;
    reconReadyTime = Now() + ReconCooldown;
    const eng::Transform* t = PlayerTransform();
    ReconDrone::Spawn(GetScene(), t ? t->Position() : eng::Vec3(0), ReconDuration);
}

void GameManager::TryKamikaze() {
    // The player's tank is the launch point, so without one no charge is spent.
    if (!IsPlaying() || kamikazeLeft <= 0 || Now() < kamikazeReadyTime || !player) return;
    kamikazeLeft -= 1;
    kamikazeReadyTime = Now() + KamikazeCooldown;
    KamikazeDrone::Launch(GetScene(), player->GetTransform().Position(), Team::Player, 700);
}

// The flag set here turns every later call into a no-op, so a win followed by the player's death
// in the same step stays a win. Coins are paid for a win only, and the same amount is given as
// experience.
void GameManager::EndBattle(bool isWon, int coins, const std::string& text) {
    if (gameOver) return;
    resultText = text;
    gameOver = true;
    won = isWon;
    timed = false;

    if (isWon && coins > 0) {
        // Multiplied in 64 bits and then capped, so a large reward multiplier cannot overflow into
        // a negative payment.
        const int64_t reward = int64_t{coins} * GarageData::RewardMult();
        const int paid = static_cast<int>(std::min<int64_t>(reward, std::numeric_limits<int32_t>::max()));
        GarageData::AddCoins(paid);
        GarageData::AddXp(paid);
    }
    // Survival stays out of the streak: losing there does not reset it, and it earns no crew
    // skill.
    if (currentGame != GameMode::Survival) {
        if (isWon) {
            // The call also pays the bonus and advances the streak, so it must run exactly once
            // per win.
            resultText += WinStreakBonus();
            if (GarageData::CrewSkill < GarageData::CrewSkillMax) {
                GarageData::AddCrewSkill();
                resultText += Loc::Format("\nЭкипаж: +{}% к опыту бойцов", "\nCrew: +{}% to the fighters' experience", "\n乘员: 战士经验 +{}%", GarageData::CrewPercent());
            }
        } else {
            GarageData::WinStreak = 0;
            GarageData::Save();
        }
    }
    // Stops spawns and other timed calls still waiting, then freezes the scene behind the end
    // screen.
    CancelInvoke();
    SetTimeScale(0);
    LogBattle("battle over");
}

// The strikes are emptied and the tank turned into a wreck even if the battle was already decided;
// EndBattle then ignores the defeat. It comes last because it stops the clock.
void GameManager::OnPlayerDied(Health& h) {
    airstrikesLeft = 0;
    kamikazeLeft = 0;
    Explosion::SpawnAt(GetScene(), h.GetTransform().Position(), {1, 0.5f, 0.1f, 1}, 6);
    Wreck::Make(h.Object());
    EndBattle(false, 0, Loc::T("ПОРАЖЕНИЕ", "DEFEAT", "失败"));
}

// Decides who profits from the clock running out: modes where the player has to last are won,
// modes with a task to finish are lost.
void GameManager::ResolveTimeout() {
    switch (currentGame) {
        case GameMode::TeamBattle:
            // A tie counts as a win: three tanks against three still gives the player's side the
            // victory.
            if (TankRegistry::CountAlive(Team::Player) >= TankRegistry::CountAlive(Team::Enemy))
                EndBattle(true, 200, Loc::T("ПОБЕДА по времени", "VICTORY on time", "按时获胜"));
            else
                EndBattle(false, 0, Loc::T("ПОРАЖЕНИЕ по времени", "DEFEAT on time", "按时落败"));
            break;
        case GameMode::Hide:
            EndBattle(true, 150, Loc::T("ВЫ ВЫЖИЛИ!", "YOU SURVIVED!", "你活下来了!"));
            break;
        case GameMode::Boss:
            if (playerIsBoss)
                EndBattle(true, 250, Loc::T("ПОБЕДА — босс выжил!", "VICTORY — you outlasted the boss!", "胜利 — 你熬过了首领!"));
            else
                EndBattle(false, 0, Loc::T("ПОРАЖЕНИЕ — босс выжил", "DEFEAT — the boss survived", "失败 — 首领存活"));
            break;
        case GameMode::Hunt:
            if (HuntAsRabbit)
                EndBattle(true, 1000, Loc::T("ВЫ УБЕЖАЛИ!", "YOU GOT AWAY!", "你逃脱了!"));
            else
                EndBattle(false, 0, Loc::T("ВРЕМЯ ВЫШЛО — зайцы ушли", "TIME UP — the rabbits got away", "时间到 — 兔子逃走了"));
            break;
        case GameMode::Destroy:
            EndBattle(false, 0, Loc::T("ВРЕМЯ ВЫШЛО — не всех уничтожил", "TIME UP — not all destroyed", "时间到 — 未全部歼灭"));
            break;
        case GameMode::CaptureFlag:
            EndBattle(false, 0, Loc::T("ВРЕМЯ ВЫШЛО — флаг не захвачен", "TIME UP — the flag was not taken", "时间到 — 未夺得旗帜"));
            break;
        case GameMode::Convoy:
            EndBattle(false, 0, Loc::T("ВРЕМЯ ВЫШЛО — конвой не доехал", "TIME UP — the convoy did not arrive", "时间到 — 车队未抵达"));
            break;
        case GameMode::Survival:
            break;
    }
}

// Advances the streak, pays one bonus and returns its line for the result text. The tests run from
// the rarest milestone down and the first match returns, so bonuses do not add up: a streak of 30
// is also a multiple of 5 and 3 but pays only the 5 gold.
std::string GameManager::WinStreakBonus() {
    // A corrupt negative streak counts from 0; the top of the range cannot overflow.
    const int32_t s = std::clamp(GarageData::WinStreak, 0, std::numeric_limits<int32_t>::max() - 1) + 1;
    GarageData::WinStreak = s;
    const int m = GarageData::RewardMult();
    if (s % 100 == 0) {
        GarageData::AddGold(100);
        return Loc::Format("\nСерия {} побед! +100 золота", "\n{} wins in a row! +100 gold", "\n{} 连胜! +100 黄金", s);
    }
    if (s % 10 == 0) {
        GarageData::AddGold(5);
        return Loc::Format("\nСерия {}! +5 золота", "\nStreak {}! +5 gold", "\n{} 连胜! +5 黄金", s);
    }
    if (s % 5 == 0) {
        GarageData::AddXp(200 * m);
        return Loc::Format("\nСерия {}! +{} опыта", "\nStreak {}! +{} XP", "\n{} 连胜! +{} 经验", s, 200 * m);
    }
    if (s % 3 == 0) {
        GarageData::AddXp(100 * m);
        return Loc::Format("\nСерия {}! +{} опыта", "\nStreak {}! +{} XP", "\n{} 连胜! +{} 经验", s, 100 * m);
    }
    // Odd counts that matched nothing above, such as 1, 7 and 11, pay nothing. With no reward call
    // on this path, the new streak is saved here.
    if (s % 2 != 0) {
        GarageData::Save();
        return Loc::Format("\nСерия побед: {}", "\nWin streak: {}", "\n连胜: {}", s);
    }
    // Left for even counts not divisible by 3 or 5, such as 2, 4, 8 and 14; with a multiplier of 2
    // they pay 200 coins.
    GarageData::AddCoins(100 * m);
    return Loc::Format("\nСерия {}! +{} монет", "\nStreak {}! +{} coins", "\n{} 连胜! +{} 金币", s, 100 * m);
}

}  // namespace game
