// The --battle sandbox option of the game, run as a player would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RunProcess.h"

namespace {

using RunResult = e2e::ProcessResult;

RunResult Execute(const std::string& args) {
    return e2e::Run(std::string(BRONYA_GAME_EXE) + " " + args);
}

// The tag keeps these tests' saved data apart from that of tests using another tag. The path has
// to be the same on each call, since the first test asks for it again to look for what the game
// saved.
std::string DataDir() {
    return e2e::TempDataDir("battle");
}

TEST(BattleOption, AKnownModeRunsHeadless) {
    const RunResult r =
        Execute("--headless --frames 300 --battle TeamBattle --seed 5 --data-dir " + DataDir());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DataDir()) / "prefs.json"))
        << "the garage was loaded and saved";
}

TEST(BattleOption, EveryModePlaysHeadless) {
    // Ten seconds of each mode at 60 frames a second: set-up, computer tanks, flag, truck, boss.
    for (const char* mode :
         {"Survival", "TeamBattle", "Hide", "Boss", "Hunt", "Destroy", "CaptureFlag", "Convoy"}) {
        const RunResult r = Execute(std::string("--headless --frames 600 --seed 9 --battle ") + mode +
                                    " --data-dir " + DataDir());
        EXPECT_EQ(r.status, 0) << mode << "\n" << r.output;
        // The output is searched as well as the status, so a mode that logs an error and still
        // exits with 0 fails here.
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << mode << "\n" << r.output;
    }
}

TEST(BattleOption, AnUnknownModeListsTheModesAndExitsWithTwo) {
    // No --frames limit is passed: the run has to end by itself, by refusing the mode.
    const RunResult r = Execute("--headless --battle Nonsense --data-dir " + DataDir());
    EXPECT_EQ(r.status, 2);
    for (const char* mode :
         {"Survival", "TeamBattle", "Hide", "Boss", "Hunt", "Destroy", "CaptureFlag", "Convoy"})
        EXPECT_NE(r.output.find(mode), std::string::npos) << mode << "\n" << r.output;
    // The refused name has to be repeated too, so the player sees which word was wrong.
    EXPECT_NE(r.output.find("Nonsense"), std::string::npos);
}

}  // namespace
