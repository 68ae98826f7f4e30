#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/tank/TankRig.h"

namespace eng {
class Scene;
class SceneObject;
class Transform;
}  // namespace eng

namespace game {

class Health;
class TankStats;
enum class Team : int32_t;

// The game state: hangar or battle, the player's tank references every battle component reads,
// the battle clock, the pause, the single end of a battle with its rewards, and the support-strike
// counters. It lives on the "GameManager" object, which scene clears spare. Requests made from the
// GUI pass only set a flag; the work happens in the next per-frame step.
class GameManager : public eng::Component {
public:
    enum class Mode : int32_t { Hangar = 0, Battle = 1 };
    enum class GameMode : int32_t {
        Survival = 0,
        TeamBattle = 1,
        Hide = 2,
        Boss = 3,
        Hunt = 4,
        Destroy = 5,
        CaptureFlag = 6,
        Convoy = 7
    };
    static constexpr std::array<GameMode, 8> kGameModes{
        GameMode::Survival, GameMode::TeamBattle, GameMode::Hide,        GameMode::Boss,
        GameMode::Hunt,     GameMode::Destroy,    GameMode::CaptureFlag, GameMode::Convoy};
    static std::string_view GameModeName(GameMode m);
    static std::optional<GameMode> ParseGameMode(std::string_view name);
    // Label of the i-th allied computer tank: the i-th platoon member, or nothing (the ally then
    // gets a random nickname).
    static std::optional<std::string> PlatoonName(int i);

    // Height above the ground at which tanks are spawned, metres: they are dropped onto the terrain.
    static constexpr float SpawnLift = 0.8f;
    // Where the player's tank starts in a convoy battle from Normal on (flat x, z).
    static constexpr eng::Vec3 ConvoyEscortStart{-4, 0, -44};
    static constexpr int32_t AirstrikeUses = 4;
    static constexpr float AirstrikeCooldown = 20;  // seconds
    static constexpr float ReconDuration = 12;
    static constexpr float ReconCooldown = 35;
    static constexpr int32_t KamikazeUses = 3;
    static constexpr float KamikazeCooldown = 14;

    // The live game state; null before the first one is created and once it is destroyed.
    static GameManager* Instance() { return instance.Get(); }

    // Role chosen in the hangar for Hunt: true = the player is the hunted tank.
    bool HuntAsRabbit = false;
    // The computer plays the player's tank in every battle (Autopilot).
    bool autopilot = false;

    Mode CurrentMode() const { return currentMode; }
    GameMode CurrentGame() const { return currentGame; }
    // Root of the player's tank, null outside a battle or once it is gone.
    eng::Transform* PlayerTransform() const;
    Health* PlayerHealth() const { return playerHealth.Get(); }
    // The catalogue entry of the player's tank in this battle; null outside one.
    const TankStats* PlayerStats() const { return currentMode == Mode::Battle ? playerStats : nullptr; }

    int32_t Score() const { return score; }
    // What this battle has paid so far (waves, the win, the streak bonus) and the enemy tanks
    // destroyed in it, by anyone.
    int32_t BattleCoins() const;
    int32_t BattleXp() const;
    int32_t Kills() const { return kills; }
    int32_t Wave() const { return wave; }
    int32_t EnemiesAlive() const { return enemiesAlive; }
    bool GameOver() const { return gameOver; }
    bool Won() const { return won; }
    // First line the headline, each further line one reward line.
    const std::string& ResultText() const { return resultText; }
    bool Timed() const { return timed; }
    float TimeLeft() const { return timeLeft; }  // seconds of the countdown
    bool Paused() const { return paused; }
    bool IsPlaying() const { return currentMode == Mode::Battle && !gameOver && !paused; }

    int32_t AirstrikesLeft() const { return airstrikesLeft; }
    float AirstrikeCdLeft() const;
    bool ReconActive() const;
    bool ReconReady() const;
    float ReconCdLeft() const;
    int32_t KamikazeLeft() const { return kamikazeLeft; }
    float KamikazeCdLeft() const;

    // Loads the garage, the settings, the clan and the social lists, then enters the hangar.
    void BeginGame();
    void EnterHangar();
    void EnterBattle();
    // The battle starts in the next per-frame step.
    void RequestBattle(GameMode mode);
    // From battle straight back to the hangar (touch restart button); nothing elsewhere.
    void RequestRestart();
    // The hangar is entered in the next per-frame step (pause menu).
    void RequestExitToHangar() { pendingExit = true; }
    // True once after the back-to-hangar action paused a running battle to ask whether to leave
    // (the HUD then shows the pause menu's question).
    bool TakeLeaveQuestion() { return std::exchange(leaveAsked, false); }
    void Resume();
    // Opens the pause menu in a running battle (as the pause key does); nothing elsewhere.
    void Pause();

    void TryAirstrike();
    void TryRecon();
    void TryKamikaze();

    // A glowing disc 12 m across on the ground at pos (x, z), named "BaseMarker".
    static eng::SceneObject* BaseMarker(eng::Scene& scene, eng::Vec3 pos, eng::Color color);
    static constexpr eng::Color kGreenBase{0.3f, 0.8f, 0.4f, 1};
    static constexpr eng::Color kRedBase{0.9f, 0.3f, 0.25f, 1};
    static constexpr float kBossHealth = 25000;

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    friend class GameManagerTestPeer;

    void ClearScene();
    void BuildCommon();
    void RunSetup();
    // Ends the battle once; the first outcome is final.
    void EndBattle(bool won, int coins, const std::string& text);
    // One line in the log about the battle ("battle over: …" or "battle unfinished: …"), for
    // tools that play battles headless.
    void LogBattle(const char* what) const;
    void OnPlayerDied(Health& h);
    void ResolveTimeout();
    std::string WinStreakBonus();

    // Mode set-ups and their helpers (GameManagerModes.cpp).
    void SetupTeamBattle();
    void SetupHide();
    void SetupBoss();
    void SetupHunt();
    void SetupDestroy();
    void SetupCaptureFlag();
    void SetupConvoy();
    void StartCountdown(float seconds);
    void NextWave();
    void SpawnSurvivalEnemy();
    eng::Vec3 RingPos(float minR, float maxR);
    void OnSurvivalEnemyDied(Health& h);
    eng::SceneObject* SpawnAI(eng::Vec3 flatPos, Team team, std::optional<std::string> name);
    eng::SceneObject* SpawnRabbit(eng::Vec3 flatPos);
    eng::SceneObject* SpawnBoss(eng::Vec3 flatPos);
    void OnAITankDied(Health& h);
    // Subscribes `handler` (a member of this) to the Died event of h, guarded against this going.
    void OnDied(Health* h, void (GameManager::*handler)(Health&));
    double Now() const;
    void SetTimeScale(float scale);

    static inline eng::Ref<GameManager> instance;

    Mode currentMode = Mode::Hangar;
    GameMode currentGame = GameMode::Survival;
    eng::Ref<eng::SceneObject> player;
    eng::Ref<Health> playerHealth;
    const TankStats* playerStats = nullptr;
    int32_t score = 0;
    int32_t kills = 0;
    int64_t coinsAtStart = 0, xpAtStart = 0;
    double battleStart = 0;  // game clock when the battle began
    int32_t wave = 0;
    int32_t enemiesAlive = 0;
    bool gameOver = false;
    bool won = false;
    bool playerIsBoss = false;
    std::string resultText;
    bool timed = false;
    float timeLeft = 0;
    bool paused = false;
    bool pendingExit = false;
    bool leaveAsked = false;
    int32_t airstrikesLeft = 0;
    double airstrikeReadyTime = 0;  // game-clock seconds, like every ready time below
    double reconRevealUntil = 0;
    double reconReadyTime = 0;
    int32_t kamikazeLeft = 0;
    double kamikazeReadyTime = 0;
    eng::Vec3 ctfOwnBase{0, 0, -50};
    bool pendingBattle = false;
    GameMode pendingMode = GameMode::Survival;
};

}  // namespace game
