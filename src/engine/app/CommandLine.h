#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The command lines of the game and the server. Each option is one row of a table in
// CommandLine.cpp (name, form of its value, one line of help, a setter that checks the value);
// the usage text is printed from the same table, so it always lists exactly what works.
//
// Rules every option follows: a value is checked in full when it is parsed (a number is the
// whole argument, within its range; an address is an address), a bad or missing value or an
// unknown option is refused with one line saying why, and the program then exits with 2.

// The largest window side the game opens, in pixels; the GL implementation may allow less.
constexpr int kMaxWindowSide = 8192;
constexpr int kMinWindowSide = 64;
constexpr int kDefaultArenaPort = 7777;
// Sides of the --render-icon picture, in pixels.
constexpr int kMinIconSide = 16;
constexpr int kMaxIconSide = 1024;
constexpr int kDefaultIconSide = 256;

// Options of the game executable.
struct AppOptions {
    bool headless = false;   // no window, no rendering
    bool offscreen = false;  // render without a display (off-screen video driver), e.g. for images
    int frames = -1;         // quit after this many frames; -1 runs until the window closes
    std::string dataDir;
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string server;      // HOST[:PORT] of an online arena, as given
    std::string serverHost;  // its host part: an IPv4 address or a host name
    int serverPort = kDefaultArenaPort;
    std::string battle;  // battle mode to start right after the hangar, by name
    bool autopilot = false;  // the computer plays the player's tank
    std::string bot;         // online bot: "wander" or "hunt"; empty for a player
    std::optional<uint64_t> seed;
    std::string screenshot;  // PNG of the last frame
    bool debugTouch = false;  // draw the touch layer's diagnostic overlay
    std::string stats;       // one JSON line of frame statistics per second goes here
    std::optional<int> frameCap;  // frames per second, 0 unlimited; overrides the game's setting
    std::string renderIcon;  // draw the game's icon into this PNG and exit
    std::optional<int> iconSize;  // its side in pixels, when given (else kDefaultIconSide)
};

// Options of the dedicated server.
struct ServerOptions {
    std::string bind = "0.0.0.0";
    int port = kDefaultArenaPort;  // 0: any free port (the log names it)
    int maxPlayers = 16;
    int statusSeconds = 60;  // between two status lines in the log
    int perAddress = 8;      // connections at once from one IP address
    int frames = -1;  // stop after this many fixed steps (tests); -1 runs until a signal
    std::string dataDir;
};

template <typename Options>
struct Parsed {
    Options options;
    bool ok = true;
    bool help = false;  // --help was asked for: print the usage, exit 0
    std::string error;  // why parsing failed, for one line before the usage
};

Parsed<AppOptions> ParseAppOptions(const std::vector<std::string>& args);
Parsed<ServerOptions> ParseServerOptions(const std::vector<std::string>& args);
std::string AppUsage(const std::string& program);
std::string ServerUsage(const std::string& program);
// The name of every option each parser takes, --help included, in the usage's order (the
// manual pages are checked against these).
std::vector<std::string> AppOptionNames();
std::vector<std::string> ServerOptionNames();

// A host as the network layer can reach it: a dotted IPv4 address (four numbers 0 to 255) or a
// host name (labels of letters, digits and inner hyphens, at most 253 characters).
bool IsValidHost(const std::string& host);

struct HostPort {
    std::string host;
    int port = 0;
};
// "HOST" or "HOST:PORT" with a port 1 to 65535; nothing for anything else (an empty host or
// port, a second colon, an IPv6 address, a number that is not an IPv4 address).
std::optional<HostPort> ParseHostPort(const std::string& text, int defaultPort);

}  // namespace eng
