// Start-up and shut-down of the game under conditions a player or a script can cause: no
// display, bad options, a strange preference file, signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "RunProcess.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh, empty data directory for one test.
fs::path FreshDir(const std::string& tag) {
    const fs::path dir = e2e::TempDataDir("startup") + "/" + tag;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

e2e::ProcessResult Game(const std::string& args) {
    return e2e::Run(std::string(BRONYA_GAME_EXE) + " " + args);
}

TEST(Startup, OffscreenRendersWithoutADisplay) {
    const fs::path dir = FreshDir("offscreen");
    const std::string png = (dir / "frame.png").string();
    const auto r = e2e::Run("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(BRONYA_GAME_EXE) +
                            " --offscreen --frames 3 --window 320x200 --screenshot " + png + " --data-dir " +
                            dir.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_GT(fs::file_size(png), 1000u);
}

TEST(Startup, BadOptionsAreRefusedWithTwo) {
    const fs::path dir = FreshDir("options");
    std::ofstream(dir / "plain-file") << "x";
    struct Case {
        std::string args, says;
    };
    const Case cases[] = {
        {"--window 16384x16384", "bad value '16384x16384' for --window"},
        {"--server host:", "bad value 'host:' for --server"},
        {"--server a:b:c", "bad value 'a:b:c' for --server"},
        {"--server 127.0.0.1:70000", "bad value '127.0.0.1:70000' for --server"},
        {"--data-dir " + (dir / "plain-file").string(), "is not a directory"},
        {"--data-dir " + (dir / "plain-file" / "below").string(), "cannot make it a directory"},
    };
    for (const Case& c : cases) {
        const auto r = Game("--headless --frames 1 " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_EQ(fs::file_size(dir / "plain-file"), 1u);  // nothing was written into it
}

TEST(Startup, AFifoOrDeviceInPlaceOfThePreferencesDoesNotHang) {
    const fs::path dir = FreshDir("fifo");
    ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0644), 0);
    const auto start = Clock::now();
    auto r = e2e::Run("timeout 30 " + std::string(BRONYA_GAME_EXE) + " --headless --frames 2 --data-dir " +
                      dir.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(fs::is_fifo(dir / "prefs.json.corrupt-1"));  // kept aside, not opened
    EXPECT_TRUE(fs::is_regular_file(dir / "prefs.json"));    // and the game saved

    // A link to an endless device: the link is set aside, the device is never read.
    const fs::path dir2 = FreshDir("zero");
    fs::create_symlink("/dev/zero", dir2 / "prefs.json");
    r = e2e::Run("timeout 30 " + std::string(BRONYA_GAME_EXE) + " --headless --frames 2 --data-dir " +
                 dir2.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::is_symlink(dir2 / "prefs.json.corrupt-1"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir2 / "prefs.json")));
}

// Starts the game headless with no frame limit; returns its pid once it has saved its first
// preferences (start-up is over).
pid_t StartRunningGame(const fs::path& dir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string data = dir.string();
        if (!::freopen((dir / "game.log").c_str(), "w", stderr)) ::_exit(126);
        ::execl(BRONYA_GAME_EXE, BRONYA_GAME_EXE, "--headless", "--data-dir", data.c_str(), nullptr);
        ::_exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dir / "prefs.json") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into the main loop
    return pid;
}

// Waits for `pid` at most `limit`; the exit status, or -1 when it had to be killed.
int WaitAtMost(pid_t pid, std::chrono::milliseconds limit, std::chrono::milliseconds& took) {
    const auto start = Clock::now();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - start > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Startup, SigintAndSigtermSaveAndExitWithinASecond) {
    for (int sig : {SIGINT, SIGTERM}) {
        const fs::path dir = FreshDir("signal-" + std::to_string(sig));
        const pid_t pid = StartRunningGame(dir);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(fs::exists(dir / "prefs.json"));
        ::kill(pid, sig);
        std::chrono::milliseconds took{};
        EXPECT_EQ(WaitAtMost(pid, std::chrono::seconds(10), took), 0) << "signal " << sig;
        EXPECT_LT(took.count(), 1000) << "signal " << sig;
        std::ifstream log(dir / "game.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("stopping on signal"), std::string::npos) << text;
    }
}

}  // namespace
