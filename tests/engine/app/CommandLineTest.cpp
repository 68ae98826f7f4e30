/*
 * Passes argument lists to the game's and the server's option parsers and checks the result they
 * return, without starting either program. A result carries ok, an error text and the parsed
 * options; accepted lists are checked field by field, refused ones by ok and in places by the
 * wording of the error. Most rules are held in tables of cases, with values just inside and just
 * outside a limit. The last test ties the usage texts to the parsers, so an option has to be
 * changed in both.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/CommandLine.h"

namespace eng {
namespace {

TEST(CommandLine, GameOptions) {
    auto r = ParseAppOptions({"--offscreen", "--frames", "100", "--window", "800x600", "--seed", "20260611",
                              "--battle", "TeamBattle", "--data-dir", "/tmp/x", "--screenshot", "a.png",
                              "--server", "arena.example.org:7800", "--stats", "s.jsonl",
                              "--frame-cap", "0"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.offscreen);
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.frames, 100);
    EXPECT_EQ(r.options.width, 800);
    EXPECT_EQ(r.options.height, 600);
    EXPECT_EQ(r.options.seed, 20260611u);
    EXPECT_EQ(r.options.battle, "TeamBattle");
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.screenshot, "a.png");
    EXPECT_EQ(r.options.stats, "s.jsonl");
    // A cap of 0 is a proper value and must arrive as such; a negative cap is refused in the table
    // of bad lists below.
    EXPECT_EQ(r.options.frameCap, 0);
    // The single --server text is split at its colon into host and port.
    EXPECT_EQ(r.options.serverHost, "arena.example.org");
    EXPECT_EQ(r.options.serverPort, 7800);
    // Zero is the lowest frame count shown to be accepted; -3 is refused below.
    EXPECT_TRUE(ParseAppOptions({"--headless", "--frames", "0"}).ok);
    EXPECT_FALSE(r.options.debugTouch);
    EXPECT_TRUE(ParseAppOptions({"--debug-touch"}).options.debugTouch);
    EXPECT_FALSE(ParseAppOptions({}).options.frameCap) << "no cap option: the game's setting";
}

TEST(CommandLine, RenderIconWithItsSize) {
    auto r = ParseAppOptions({"--offscreen", "--render-icon", "icon.png", "--size", "48"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.renderIcon, "icon.png");
    EXPECT_EQ(r.options.iconSize, 48);
    // Each call returns a fresh result, so the 48 of the call before must not show up here.
    r = ParseAppOptions({"--render-icon", "icon.png"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.options.iconSize);  // the default side is the caller's
}

TEST(CommandLine, RejectsUnknownOptionsBadValuesAndClashes) {
    // Each list has one thing wrong, so its refusal can be put down to that. The sizes 15 and
    // 1025, for example, come with --render-icon, because --size without it is refused anyway.
    // Numbers must fill the whole text: "12x", "60fps" and " 800x600" all fail. --headless clashes
    // with the options that need a picture.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"headless"},
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "12x"},
        {"--frames", ""},
        {"--window", "800"},
        {"--window", "0x0"},
        {"--window", "63x600"},
        {"--window", "8193x600"},
        {"--window", "16384x16384"},
        {"--window", "800x600x2"},
        {"--window", " 800x600"},
        {"--seed", "abc"},
        {"--seed", "-1"},
        {"--data-dir", ""},
        {"--headless", "--offscreen"},
        {"--headless", "--screenshot", "a.png"},
        {"--frame-cap", "-1"},
        {"--frame-cap", "60fps"},
        {"--render-icon", ""},
        {"--render-icon", "i.png", "--size", "15"},
        {"--render-icon", "i.png", "--size", "1025"},
        {"--size", "64"},
        {"--headless", "--render-icon", "i.png"},
    };
    for (const auto& args : bad) {
        auto r = ParseAppOptions(args);
        EXPECT_FALSE(r.ok) << testing::PrintToString(args);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;  // one line
    }
    EXPECT_TRUE(ParseAppOptions({"--help"}).help);
    // Takes the largest and the smallest accepted side at once: one pixel beyond either, 8193 or
    // 63, is in the table above.
    EXPECT_TRUE(ParseAppOptions({"--window", "8192x64"}).ok);
    // The reason names the limits.
    EXPECT_NE(ParseAppOptions({"--window", "16384x16384"}).error.find("8192"), std::string::npos);
}

TEST(CommandLine, ServerAddressIsParsedStrictly) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // Without a port the result is 7777, and a given port must lie in 1 to 65535 and be digits
    // only, with no sign or space. A second colon is refused, which also rules out IPv6 addresses.
    // A host made of numbers and dots must be a full IPv4 address without leading zeros, so
    // "1.2.3" does not pass as a name. Other names may not have empty labels, or hyphens at either
    // end.
    const Case cases[] = {
        {"127.0.0.1", true, "127.0.0.1", 7777},
        {"127.0.0.1:7800", true, "127.0.0.1", 7800},
        {"localhost:1", true, "localhost", 1},
        {"arena-1.example.org:65535", true, "arena-1.example.org", 65535},
        {"host", true, "host", 7777},
        {":", false, "", 0},
        {"host:", false, "", 0},
        {":7777", false, "", 0},
        {"127.0.0.1:70000", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"127.0.0.1:+80", false, "", 0},
        {"a:b:c", false, "", 0},
        {"::1", false, "", 0},
        {"[::1]:7777", false, "", 0},
        {"256.1.1.1", false, "", 0},
        {"1.2.3", false, "", 0},
        {"01.2.3.4", false, "", 0},
        {"-host", false, "", 0},
        {"host-", false, "", 0},
        {"a..b", false, "", 0},
        {"host.", false, "", 0},
        {"ho st", false, "", 0},
        {"höst", false, "", 0},
        {"host:80 ", false, "", 0},
    };
    for (const Case& c : cases) {
        auto r = ParseAppOptions({"--server", c.text});
        EXPECT_EQ(r.ok, c.ok) << c.text << ": " << r.error;
        // The host and port of a refused row are only fillers and are not compared.
        if (r.ok && c.ok) {
            EXPECT_EQ(r.options.serverHost, c.host) << c.text;
            EXPECT_EQ(r.options.serverPort, c.port) << c.text;
            EXPECT_EQ(r.options.server, c.text);
        }
    }
    // The limit is on each label between dots, not on the whole name: the next line's host has 65
    // characters and passes, as its longest label has 63.
    EXPECT_FALSE(IsValidHost(std::string(64, 'a')));  // a label of 64
    EXPECT_TRUE(IsValidHost(std::string(63, 'a') + ".b"));
}

TEST(CommandLine, ServerOptions) {
    auto r = ParseServerOptions({"--bind", "127.0.0.1", "--port", "7800", "--max-players", "8"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.bind, "127.0.0.1");
    EXPECT_EQ(r.options.port, 7800);
    EXPECT_EQ(r.options.maxPlayers, 8);
    EXPECT_EQ(ParseServerOptions({}).options.port, 7777);
    EXPECT_EQ(ParseServerOptions({}).options.statusSeconds, 60);
    // Port 0 is valid for listening, while the game's --server refuses it, since nobody can
    // connect to it.
    EXPECT_EQ(ParseServerOptions({"--port", "0"}).options.port, 0);  // any free port
    EXPECT_EQ(ParseServerOptions({"--status-every", "5"}).options.statusSeconds, 5);
    EXPECT_EQ(ParseServerOptions({}).options.perAddress, 8);
    EXPECT_EQ(ParseServerOptions({"--per-address", "64"}).options.perAddress, 64);
    // Most values here lie one step outside a range, such as 65 per address, where 64 was accepted
    // above. --headless belongs to the game and is unknown to the server, and --bind takes an
    // address without a port.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--port", "70000"},
                                               {"--port", "-1"},
                                               {"--status-every", "0"},
                                               {"--status-every", "3601"},
                                               {"--per-address", "0"},
                                               {"--per-address", "65"},
                                               {"--headless"},
                                               {"--bind", "1.2.3.4:80"},
                                               {"--bind", "a b"},
                                               {"--max-players", "0"},
                                               {"--max-players", "65"}})
        EXPECT_FALSE(ParseServerOptions(args).ok) << testing::PrintToString(args);
}

// --bot takes its mode or none (then it wanders), and only online.
TEST(CommandLine, BotModeIsOptionalAndNeedsAServer) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* bot;
    };
    // A mode is optional, so the parser has to look at the argument after --bot: another option
    // leaves the mode at "wander", but an empty or unknown word is an error, not a missing mode.
    // The fourth row puts --bot before --server, so the need for a server cannot be judged until
    // the whole list is read.
    const Case cases[] = {
        {{"--headless", "--server", "127.0.0.1:7800", "--bot"}, true, "wander"},
        {{"--headless", "--server", "127.0.0.1:7800", "--bot", "hunt"}, true, "hunt"},
        {{"--headless", "--server", "127.0.0.1:7800", "--bot", "wander"}, true, "wander"},
        {{"--headless", "--bot", "--server", "127.0.0.1:7800"}, true, "wander"},  // the next option is no mode
        {{"--headless", "--server", "127.0.0.1", "--bot", "camp"}, false, ""},
        {{"--headless", "--server", "127.0.0.1", "--bot", ""}, false, ""},
        {{"--headless", "--bot", "hunt"}, false, ""},  // no arena to play in
        {{"--headless", "--server", "127.0.0.1"}, true, ""},
    };
    for (const Case& c : cases) {
        const auto r = ParseAppOptions(c.args);
        EXPECT_EQ(r.ok, c.ok) << testing::PrintToString(c.args) << ": " << r.error;
        if (r.ok) {
            EXPECT_EQ(r.options.bot, c.bot) << testing::PrintToString(c.args);
        }
    }
    // The error has to name the option that is missing.
    EXPECT_NE(ParseAppOptions({"--headless", "--bot"}).error.find("--server"), std::string::npos);
}

// Every option the usage text names is one the parser takes, and every option it takes is named.
TEST(CommandLine, UsageListsExactlyWhatIsParsed) {
    auto check = [](const std::string& usage, auto parse, const std::vector<std::string>& known) {
        std::istringstream lines(usage);
        std::string line;
        std::vector<std::string> listed;
        while (std::getline(lines, line)) {
            const auto start = line.find("--");
            // Only lines with the dashes in column 2 count as option entries; this skips synopsis
            // and continuation lines that mention an option elsewhere, and lines with none.
            if (start != 2) continue;
            // For "  --seed N" the start is 2 and the next space is at 8, so 6 characters are
            // taken: "--seed". With no space after the name, substr stops at the end of the line.
            const std::string name = line.substr(start, line.find(' ', start) - start);
            listed.push_back(name);
            // The name is passed without a value, so many options fail here. That is fine, as only
            // the "unknown option" error counts.
            const auto r = parse(std::vector<std::string>{name});
            EXPECT_EQ(r.error.find("unknown option"), std::string::npos) << name;
        }
        // The opposite direction covers just the names in known, so a new option is checked here
        // only once it is added to the lists below.
        for (const std::string& name : known)
            EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
                << name << " is not in the usage";
    };
    check(AppUsage("bronya"), ParseAppOptions,
          {"--data-dir", "--window", "--fullscreen", "--server", "--headless", "--offscreen", "--battle",
           "--seed", "--frames", "--screenshot", "--render-icon", "--size", "--bot", "--help"});
    check(ServerUsage("bronya-server"), ParseServerOptions,
          {"--bind", "--port", "--max-players", "--status-every", "--per-address", "--data-dir", "--frames", "--help"});
}

}  // namespace
}  // namespace eng
