#include "sim/BattleRunner.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/world/MapBuilder.h"
#include "game/world/Weather.h"

namespace sim {
namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

std::string WeatherName(game::WeatherKind w) {
    switch (w) {
        case game::WeatherKind::Clear: return "Clear";
        case game::WeatherKind::Fog: return "Fog";
        case game::WeatherKind::Night: return "Night";
        case game::WeatherKind::Rain: return "Rain";
    }
    return "?";
}

}  // namespace

std::string DrivenTank(const SimJob& job, bool huntAsRabbit) {
    if (job.mode == GameMode::Destroy) return game::TankStats::DINO.id;
    if (job.mode == GameMode::Hunt && huntAsRabbit) return game::TankStats::X47.id;
    return TankName(job.tank);
}

std::string PilotName(Pilot p) { return p == Pilot::Autopilot ? "autopilot" : "passive"; }

BattleResult RunBattle(const SimJob& job, const SimOptions& o, const BattleWatch* watch) {
    BattleResult r;
    r.job = job;
    r.tank = DrivenTank(job, o.huntAsRabbit);
    r.level = o.level;
    r.difficulty = o.difficulty;
    r.pilot = PilotName(o.pilot);

    // A clean garage in the in-memory device store (never opened on a file): the tank selected
    // and upgraded, nothing else.
    eng::PreferenceStore& prefs = eng::DevicePrefs();
    prefs.SetInt("selTank", job.tank);
    prefs.SetInt("upg" + std::to_string(job.tank), o.level);
    prefs.SetInt("set_diff", o.difficulty);
    eng::Random::Seed(job.seed);

    eng::Sim world(kStep, watch ? watch->platform : nullptr);
    // Unwatched, nobody sees or hears it: the GUI acts but draws nothing and no audio device opens.
    world.GetScene().SetHasPicture(watch != nullptr);
    auto goOn = [&] { return !watch || !watch->afterStep || watch->afterStep(world.GetScene()); };
    game::GameBootstrap::Boot(world.GetScene());
    game::GameManager* gm = game::GameManager::Instance();
    if (!gm) {
        r.outcome = "crash";
        r.detail = "no game state";
        return r;
    }
    gm->HuntAsRabbit = o.huntAsRabbit;
    // The autopilot takes the player's tank as the battle builds it; a passive tank stands where
    // it starts and never fires.
    gm->autopilot = o.pilot == Pilot::Autopilot;
    gm->RequestBattle(job.mode);
    world.Step();
    goOn();
    if (!gm->IsPlaying()) {
        r.outcome = "crash";
        r.detail = "the battle did not start";
        return r;
    }
    r.weather = WeatherName(game::Weather::Current);
    r.layout = game::MapBuilder::LastLayout();

    // Hit points actually lost per hit: a hit's amount may exceed what was left (a shell into a
    // nearly dead tank, a kill by an overwhelming blow), so each holder's last seen hit points
    // are kept until it dies.
    std::unordered_map<const game::Health*, float> seen;
    const game::Health::HandlerId watcher = game::Health::AddHitWatcher([&](game::Health& h, float amount) {
        const bool killed = h.current <= 0;
        auto it = seen.find(&h);
        const float before = it != seen.end() ? it->second : std::max(h.maxHealth, h.current + amount);
        const double lost = std::clamp(before - std::max(0.0f, h.current), 0.0f, amount);
        if (killed) {
            if (it != seen.end()) seen.erase(it);
        } else {
            seen[&h] = h.current;
        }
        if (&h == gm->PlayerHealth()) {
            r.damageTaken += lost;
        } else if (h.team == game::Team::Enemy) {
            r.sideDamageDealt += lost;
            r.enemiesDestroyed += killed;
        } else {
            r.alliesLost += killed;
        }
    });

    std::optional<ShotTally> tally;
    if (const game::Health* h = gm->PlayerHealth()) tally.emplace(world.GetScene(), h->Object());

    const long capSteps = static_cast<long>(o.gameTimeCap / kStep + 0.5);
    long steps = 0;
    bool stopped = false;
    while (!gm->GameOver() && steps < capSteps) {
        world.Step();
        ++steps;
        if (!goOn()) {
            stopped = true;
            break;
        }
    }
    if (tally) r.own = tally->Counts();
    r.gameTime = steps * static_cast<double>(kStep);
    r.outcome = stopped ? "stopped" : !gm->GameOver() ? "cap" : gm->Won() ? "win" : "loss";
    if (const game::Health* h = gm->PlayerHealth(); h && h->maxHealth > 0)
        r.playerHealthLeft = std::max(0.0f, h->current) / h->maxHealth;
    game::Health::RemoveHitWatcher(watcher);
    tally.reset();
    if (watch && !stopped) {
        const long lingerSteps = static_cast<long>(watch->linger / kStep + 0.5);
        for (long i = 0; i < lingerSteps; ++i) {
            world.Step();
            if (!goOn()) break;
        }
    }
    return r;
}

}  // namespace sim
