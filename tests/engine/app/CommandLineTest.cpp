#include <gtest/gtest.h>

#include "engine/app/CommandLine.h"

namespace eng {
namespace {

TEST(CommandLine, GameOptions) {
    auto r = ParseAppOptions({"--headless", "--frames", "100", "--window", "800x600", "--seed", "20260611",
                              "--battle", "TeamBattle", "--data-dir", "/tmp/x", "--screenshot", "a.png"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 100);
    EXPECT_EQ(r.options.width, 800);
    EXPECT_EQ(r.options.height, 600);
    EXPECT_EQ(r.options.seed, 20260611u);
    EXPECT_EQ(r.options.battle, "TeamBattle");
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.screenshot, "a.png");
    EXPECT_FALSE(r.options.debugTouch);
    EXPECT_TRUE(ParseAppOptions({"--debug-touch"}).options.debugTouch);
}

TEST(CommandLine, RejectsUnknownOptionsAndBadValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames"}, {"--frames", "-3"}, {"--frames", "12x"}, {"--window", "800"},
        {"--window", "0x0"}, {"--seed", "abc"}, {"headless"},
    };
    for (const auto& args : bad) {
        auto r = ParseAppOptions(args);
        EXPECT_FALSE(r.ok) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_TRUE(ParseAppOptions({"--help"}).help);
}

TEST(CommandLine, ServerOptions) {
    auto r = ParseServerOptions({"--bind", "127.0.0.1", "--port", "7800", "--max-players", "8"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.bind, "127.0.0.1");
    EXPECT_EQ(r.options.port, 7800);
    EXPECT_EQ(r.options.maxPlayers, 8);
    EXPECT_EQ(ParseServerOptions({}).options.port, 7777);
    EXPECT_FALSE(ParseServerOptions({"--port", "70000"}).ok);
    EXPECT_FALSE(ParseServerOptions({"--headless"}).ok);
}

}  // namespace
}  // namespace eng
