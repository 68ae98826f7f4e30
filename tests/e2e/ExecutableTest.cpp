// Runs the real executables as a player or an operator would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "RunProcess.h"

namespace {

using e2e::ProcessResult;

ProcessResult Execute(const std::string& command) {
    return e2e::Run(command);
}

std::string TempDataDir() {
    return e2e::TempDataDir("exe");
}

TEST(Game, HeadlessFramesExitsCleanly) {
    const ProcessResult r =
        Execute(std::string(BRONYA_GAME_EXE) + " --headless --frames 100 --data-dir " + TempDataDir());
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Game, UnknownOptionPrintsUsageAndExitsWithTwo) {
    const ProcessResult r = Execute(std::string(BRONYA_GAME_EXE) + " --no-such-option");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("unknown option '--no-such-option'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("usage:"), std::string::npos);
}

TEST(Game, WindowedRunWritesTheLastFrameAsPng) {
    const std::string png = TempDataDir() + "/last-frame.png";
    // A picture left by an earlier run would pass the checks below even if this run wrote none.
    std::filesystem::remove(png);
    const ProcessResult r =
        Execute(std::string(BRONYA_GAME_EXE) + " --frames 5 --window 320x200 --screenshot " + png +
                " --data-dir " + TempDataDir());
    ASSERT_EQ(r.status, 0) << r.output;
    // The whole file decodes, at the window's size in pixels.
    int w = 0, h = 0, channels = 0;
    // The final 3 asks for RGB output whatever the file holds; `channels` receives the file's own
    // count.
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    stbi_image_free(pixels);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
}

TEST(Game, NoDisplayExitsWithOneClearLine) {
    // Whether SDL is told to use X11 or left to fall back to a driver that shows nothing.
    for (const char* env :
         {"SDL_VIDEODRIVER=x11", "", "SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=dummy"}) {
        // env applies -u before the assignments, so each case starts without a display or driver
        // setting and then adds just its own. The empty case leaves the choice of driver to SDL.
        const ProcessResult r =
            Execute(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + env + " " +
                    BRONYA_GAME_EXE + " --frames 5 --data-dir " + TempDataDir());
        EXPECT_EQ(r.status, 1) << env << "\n" << r.output;
        EXPECT_NE(r.output.find("cannot open the game window: no display"), std::string::npos) << r.output;
        // One newline in total means the message is the whole output, with no driver errors around
        // it.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

TEST(Server, StartsAndStopsCleanlyOnSigterm) {
    const std::string log = TempDataDir() + "/server.log";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child's stdout goes to the log, which the parent reads after the server has stopped.
        FILE* f = freopen(log.c_str(), "w", stdout);
        (void)f;
        // Port 0 lets the system pick a free port, so the test cannot clash with a server already
        // running.
        execl(BRONYA_SERVER_EXE, BRONYA_SERVER_EXE, "--bind", "127.0.0.1", "--port", "0", nullptr);
        // Reached only when execl fails. _exit leaves without running the exit handlers copied
        // from the test process, and 127 then fails the status check below.
        _exit(127);
    }
    // Time for the server to start: a SIGTERM that comes before its handler is set would kill it
    // outright.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // False when a signal ended the process, so passing means the server handled SIGTERM and
    // exited by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const ProcessResult text = Execute("cat " + log);
    EXPECT_NE(text.output.find("server stopped"), std::string::npos) << text.output;
}

}  // namespace
