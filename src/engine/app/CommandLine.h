#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Options of the game executable.
struct AppOptions {
    bool headless = false;
    int frames = -1;  // quit after this many frames; -1 runs until the window closes
    std::string dataDir;
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string server;  // HOST[:PORT] of an online arena
    std::string battle;  // battle mode to start right after the hangar, by name
    std::optional<uint64_t> seed;
    std::string screenshot;  // PNG of the last frame
    bool debugTouch = false;  // draw the touch layer's diagnostic overlay
};

// Options of the dedicated server.
struct ServerOptions {
    std::string bind = "0.0.0.0";
    int port = 7777;
    int maxPlayers = 16;
    int frames = -1;  // stop after this many fixed steps (tests); -1 runs until a signal
    std::string dataDir;
};

template <typename Options>
struct Parsed {
    Options options;
    bool ok = true;
    bool help = false;   // --help was asked for: print the usage, exit 0
    std::string error;   // why parsing failed, for one line before the usage
};

Parsed<AppOptions> ParseAppOptions(const std::vector<std::string>& args);
Parsed<ServerOptions> ParseServerOptions(const std::vector<std::string>& args);
std::string AppUsage(const std::string& program);
std::string ServerUsage(const std::string& program);

}  // namespace eng
