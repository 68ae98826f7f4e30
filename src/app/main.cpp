// bronya: the game.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/input/TouchControls.h"
#include "game/net/NetBot.h"
#include "game/net/NetGame.h"
#include "game/world/SceneFactory.h"

// Options are parsed and checked first, then copied into the game's static settings, and only then
// does App::Run start the engine. The boot callback given to Run builds the game in the scene and
// applies bot, autopilot and battle choices to it. Because that callback runs again after each
// reload, whatever must happen once needs its own flag.
int main(int argc, char** argv) {
    using game::GameManager;
    // Comes before parsing so that an early signal is recorded; App::Run checks for it before it
    // opens anything.
    eng::App::InstallStopSignals();
    const std::string program = argc > 0 ? argv[0] : "bronya";
    const auto parsed = eng::ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(eng::AppUsage(program).c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     eng::AppUsage(program).c_str());
        return 2;
    }

    // Returns before the battle, seed and server options are looked at, so they have no effect on
    // an icon.
    if (!parsed.options.renderIcon.empty())
        return eng::App::RenderStill(parsed.options, game::SceneFactory::BuildIconScene,
                                     parsed.options.iconSize.value_or(eng::kDefaultIconSide),
                                     parsed.options.renderIcon);

    std::optional<GameManager::GameMode> battle;
    if (!parsed.options.battle.empty()) {
        // Checked before any window opens, so a mistyped mode ends with the list of valid ones and
        // status 2.
        battle = GameManager::ParseGameMode(parsed.options.battle);
        if (!battle) {
            std::fprintf(stderr, "%s: unknown battle mode '%s'; the modes are:\n", program.c_str(),
                         parsed.options.battle.c_str());
            // The names are printed by length, which does not rely on a terminating zero.
            for (GameManager::GameMode m : GameManager::kGameModes)
                std::fprintf(stderr, "  %.*s\n", static_cast<int>(GameManager::GameModeName(m).size()),
                             GameManager::GameModeName(m).data());
            return 2;
        }
    }
    // Seeding before Run means the first scene is already built from the chosen seed. Without the
    // option the generator is left as it is.
    if (parsed.options.seed) eng::Random::Seed(*parsed.options.seed);
    // These must be set before Run, since the boot callback reads Active to decide whether a bot
    // is installed.
    if (!parsed.options.server.empty()) {  // straight into the online arena
        game::NetGame::ServerIp = parsed.options.serverHost;
        game::NetGame::ServerPort = static_cast<uint16_t>(parsed.options.serverPort);
        game::NetGame::Active = true;
    }
    game::TouchControls::DebugTouch = parsed.options.debugTouch;

    // --battle asks for its battle once, right after the first hangar; later reloads (the
    // online arena and back) boot into the hangar as usual.
    bool battleRequested = false;
    const bool autopilot = parsed.options.autopilot;
    const auto bot = game::NetBot::ParseMode(parsed.options.bot);
    // Every bot its own name: many run from one machine, each in its own process.
    if (bot) game::NetGame::NameOverride = "Бот " + std::to_string(getpid());
    // The lambda is mutable because it keeps its own copy of battleRequested between calls. The
    // first boot finds false, requests the battle and sets true; a boot after a reload finds true
    // and stays in the hangar.
    return eng::App::Run(parsed.options, [battle, battleRequested, autopilot, bot](eng::Scene& scene) mutable {
        game::GameBootstrap::Boot(scene);
        if (bot && game::NetGame::Active) game::NetBot::Install(scene, *bot);
        // Looked up after Boot and set on every boot, so autopilot also reaches the manager
        // present after a reload.
        if (GameManager* gm = GameManager::Instance()) gm->autopilot = autopilot;
        if (battle && !battleRequested) {
            if (GameManager* gm = GameManager::Instance()) gm->RequestBattle(*battle);
            battleRequested = true;
        }
    });
}
