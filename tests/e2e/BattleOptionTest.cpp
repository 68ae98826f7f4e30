// The --battle sandbox option of the game, run as a player would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct RunResult {
    int status = -1;
    std::string output;
};

RunResult Execute(const std::string& args) {
    RunResult r;
    FILE* pipe = popen((std::string(BRONYA_GAME_EXE) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string DataDir() {
    auto dir = std::filesystem::temp_directory_path() / ("bronya-e2e-battle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(BattleOption, AKnownModeRunsHeadless) {
    const RunResult r =
        Execute("--headless --frames 300 --battle TeamBattle --seed 5 --data-dir " + DataDir());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DataDir()) / "prefs.json"))
        << "the garage was loaded and saved";
}

TEST(BattleOption, AnUnknownModeListsTheModesAndExitsWithTwo) {
    const RunResult r = Execute("--headless --battle Nonsense --data-dir " + DataDir());
    EXPECT_EQ(r.status, 2);
    for (const char* mode :
         {"Survival", "TeamBattle", "Hide", "Boss", "Hunt", "Destroy", "CaptureFlag", "Convoy"})
        EXPECT_NE(r.output.find(mode), std::string::npos) << mode << "\n" << r.output;
    EXPECT_NE(r.output.find("Nonsense"), std::string::npos);
}

}  // namespace
