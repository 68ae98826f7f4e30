/*
 * Turns the argument list of the game or the server into an options struct, driven by one table of
 * rows per program. Parse walks the arguments, finds the row of each name and lets that row's
 * setter check and store the value; the first refusal ends the walk with an error text. Usage and
 * Names read the same tables, so a new row shows up in parsing, help text and name list at once.
 * ParseAppOptions then adds the checks that involve two options, which a single row cannot see.
 */
#include "engine/app/CommandLine.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <functional>

namespace eng {
namespace {

// A whole decimal number within min..max (no sign for positive numbers, no blanks, no suffix).
bool ToInt(const std::string& s, long long min, long long max, long long& out) {
    // from_chars skips no blanks and takes no '+', and comparing `end` with the end of the text
    // refuses a leftover: "60fps" stops at 'f'. A number too large for long long comes back as an
    // error code, not a wrapped value. `out` is written only on success.
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return false;
    out = v;
    return true;
}

// The full unsigned range, whose upper half does not fit the long long of ToInt. A minus sign is
// refused because from_chars takes none for an unsigned type. "12x" returns false but has already
// put 12 into `out`, so pass a local and use it only on true.
bool ToU64(const std::string& s, uint64_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Expects text of digits and dots only, which IsValidHost checks first: ToInt alone would also
// accept a part such as "-0".
bool IsIpv4(const std::string& s) {
    int parts = 0;
    size_t i = 0;
    // `<=` lets the loop run once more after a trailing dot: "1.2.3." ends with an empty fourth
    // part, which ToInt refuses. Without a further dot, `dot` becomes the size and `i` moves past
    // it, which ends the loop.
    while (i <= s.size()) {
        const size_t dot = std::min(s.find('.', i), s.size());
        const std::string part = s.substr(i, dot - i);
        long long v = 0;
        // No leading zeros: "010" reads as octal to some resolvers and as ten to others.
        if (part.size() > 3 || (part.size() > 1 && part[0] == '0') || !ToInt(part, 0, 255, v)) return false;
        ++parts;
        i = dot + 1;
    }
    // Short forms such as "10.1" have valid parts but too few of them.
    return parts == 4;
}

// One row of an option table.
template <typename Options>
struct Option {
    std::string name;
    // Parse also goes by this: a row with an empty form never consumes the argument after it.
    std::string value;  // form of the value in the usage text ("N", "WxH"); empty for a flag
    std::string help;
    // Stores the value (empty for a flag); returns why it was refused, empty when taken.
    std::function<std::string(Options&, const std::string&)> take;
    // Set when the value may be left out (shown as [VALUE]): `take` then gets this one. A
    // following argument that starts with '-' is the next option, not the value.
    const char* whenAbsent = nullptr;
};

// The setter ignores its text and cannot refuse, which is why Parse drops its result for flags.
// Giving a flag twice changes nothing.
template <typename Options>
Option<Options> Flag(std::string name, std::string help, bool Options::*field) {
    return {std::move(name), "", std::move(help), [field](Options& o, const std::string&) {
                o.*field = true;
                return std::string();
            }};
}

// `min` and `max` must themselves fit an int, since the checked number is narrowed to one when it
// is stored.
template <typename Options>
Option<Options> Int(std::string name, std::string value, std::string help, int Options::*field, long long min,
                    long long max) {
    return {std::move(name), std::move(value), std::move(help),
            [field, min, max](Options& o, const std::string& v) {
                long long n = 0;
                if (!ToInt(v, min, max, n))
                    return fmt::format("expected a whole number from {} to {}", min, max);
                o.*field = static_cast<int>(n);
                return std::string();
            }};
}

// Any text but an empty one.
template <typename Options>
Option<Options> Text(std::string name, std::string value, std::string help, std::string Options::*field) {
    return {std::move(name), std::move(value), std::move(help), [field](Options& o, const std::string& v) {
                if (v.empty()) return std::string("it must not be empty");
                o.*field = v;
                return std::string();
            }};
}

template <typename Options>
using OptionTable = std::vector<Option<Options>>;

// Works left to right and stops at the first problem, so "--help --bogus" asks for help while
// "--bogus --help" is an error. An option given twice keeps its last value, because each setter
// overwrites. `args` must not contain the program name: it would be looked up as an option.
template <typename Options>
Parsed<Options> Parse(const OptionTable<Options>& table, const std::vector<std::string>& args) {
    Parsed<Options> r;
    // Returns a copy of `r`, with the options stored so far still in it; callers have to look at
    // `ok` before using them.
    auto fail = [&r](std::string why) {
        r.ok = false;
        r.error = std::move(why);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            r.help = true;
            return r;
        }
        const auto row =
            std::find_if(table.begin(), table.end(), [&a](const auto& o) { return o.name == a; });
        if (row == table.end()) return fail(fmt::format("unknown option '{}'", a));
        if (row->value.empty()) {
            row->take(r.options, "");
            continue;
        }
        // Has to come before the missing-value check, or a final "--bot" would be refused. In
        // "--bot --server host" the index stays where it is, so "--server" is read as an option in
        // the next round. The setter's answer is not looked at here, so `whenAbsent` must be a
        // value that it accepts.
        if (row->whenAbsent && (i + 1 >= args.size() || args[i + 1].starts_with("-"))) {
            row->take(r.options, row->whenAbsent);
            continue;
        }
        if (i + 1 >= args.size()) return fail(fmt::format("option {} needs a value ({})", a, row->value));
        // Taken as it stands, even with a leading '-': "--frames -5" gets the range message of its
        // row instead of "unknown option '-5'", and "--data-dir --help" names a directory. `a`
        // still refers to the option after the index has moved.
        const std::string& value = args[++i];
        if (std::string why = row->take(r.options, value); !why.empty())
            return fail(fmt::format("bad value '{}' for {}: {}", value, a, why));
    }
    return r;
}

template <typename Options>
std::vector<std::string> Names(const OptionTable<Options>& table) {
    std::vector<std::string> names;
    for (const auto& o : table) names.push_back(o.name);
    // Added by hand because Parse handles help itself and no table has a row for it. The short
    // form "-h" is not listed.
    names.push_back("--help");
    return names;
}

// Names and value forms are padded to 22 characters, so the help texts line up: "--bot [MODE]" has
// 12 and gets 10 blanks more. A longer one is not cut but pushes its own help text to the right.
template <typename Options>
std::string Usage(const OptionTable<Options>& table, const std::string& program) {
    std::string text = fmt::format("usage: {} [options]\n", program);
    for (const auto& o : table) {
        const std::string value = o.whenAbsent ? "[" + o.value + "]" : o.value;
        text += fmt::format("  {:<22} {}\n", value.empty() ? o.name : o.name + " " + value, o.help);
    }
    text += fmt::format("  {:<22} {}\n", "--help", "print this text and exit");
    return text;
}

// Built on the first call and shared by parsing, usage and names from then on. The order of the
// rows is the order of the usage text.
const OptionTable<AppOptions>& AppTable() {
    using O = AppOptions;
    static const OptionTable<O> table{
        Text("--data-dir", "DIR", "where settings and progress are kept (a directory)", &O::dataDir),
        {"--window", "WxH",
         fmt::format("window size in pixels, {} to {} per side (default 1280x720)", kMinWindowSide,
                     kMaxWindowSide),
         [](O& o, const std::string& v) {
             // "1920x1080" splits at index 4 into 1920 and 1080. Only the first 'x' splits, so
             // "800x600x2" fails on "600x2", and a missing side fails as an empty number. Both
             // sides go through locals, so a refused value leaves width and height as they were.
             const auto x = v.find('x');
             long long w = 0, h = 0;
             if (x == std::string::npos || !ToInt(v.substr(0, x), kMinWindowSide, kMaxWindowSide, w) ||
                 !ToInt(v.substr(x + 1), kMinWindowSide, kMaxWindowSide, h))
                 return fmt::format("expected WIDTHxHEIGHT, each {} to {}", kMinWindowSide, kMaxWindowSide);
             o.width = static_cast<int>(w);
             o.height = static_cast<int>(h);
             return std::string();
         }},
        Flag("--fullscreen", "fill the screen", &O::fullscreen),
        {"--server", "HOST[:PORT]",
         fmt::format("play online on this arena server (IPv4 address or host name, port {})",
                     kDefaultArenaPort),
         [](O& o, const std::string& v) {
             const auto hp = ParseHostPort(v, kDefaultArenaPort);
             if (!hp)
                 return std::string(
                     "expected an IPv4 address or host name, then optionally :PORT (1 to 65535)");
             // The three fields are set together so that they always describe the same server.
             // `server` cannot become empty here, since an empty host is refused above;
             // ParseAppOptions relies on that to tell whether the option was given.
             o.server = v;
             o.serverHost = hp->host;
             o.serverPort = hp->port;
             return std::string();
         }},
        Flag("--headless", "run without a window and without rendering", &O::headless),
        Flag("--offscreen", "render without a display (for screenshots and images)", &O::offscreen),
        Text("--battle", "MODE", "start a battle of this mode right away", &O::battle),
        Flag("--autopilot", "the computer drives, aims and fires the player's tank", &O::autopilot),
        {"--bot", "MODE",
         "online, the computer plays this client's tank: wander (the default) drives about and fires now "
         "and then, hunt goes for the nearest tank",
         [](O& o, const std::string& v) {
             // The match is exact, case included. An empty `bot` means that none was asked for, so
             // an empty value must not get through.
             if (v != "wander" && v != "hunt") return std::string("expected wander or hunt");
             o.bot = v;
             return std::string();
         },
         "wander"},
        {"--seed", "N", "seed the random generator (0 to 2^64-1)",
         [](O& o, const std::string& v) {
             uint64_t s = 0;
             if (!ToU64(v, s)) return std::string("expected a whole number from 0 to 18446744073709551615");
             o.seed = s;
             return std::string();
         }},
        Int("--frames", "N", "quit after N frames", &O::frames, 0, 1'000'000'000),
        Text("--screenshot", "FILE", "write the last frame to FILE as PNG", &O::screenshot),
        Text("--stats", "FILE", "write frame statistics to FILE, one JSON line per second", &O::stats),
        {"--frame-cap", "N", "at most N frames per second, 0 for no limit (default: the setting)",
         [](O& o, const std::string& v) {
             long long n = 0;
             if (!ToInt(v, 0, 1000, n)) return std::string("expected a whole number from 0 to 1000");
             // The field is optional, so an explicit 0 (no limit) stays distinct from the option
             // not being given.
             o.frameCap = static_cast<int>(n);
             return std::string();
         }},
        Flag("--debug-touch", "show the touches and the touch layer's values", &O::debugTouch),
        Text("--render-icon", "FILE", "draw the game's icon (the hangar's tank) to FILE as PNG and exit",
             &O::renderIcon),
        {"--size", "N",
         fmt::format("side of the --render-icon picture, {} to {} pixels (default {})", kMinIconSide,
                     kMaxIconSide, kDefaultIconSide),
         [](O& o, const std::string& v) {
             long long n = 0;
             if (!ToInt(v, kMinIconSide, kMaxIconSide, n))
                 return fmt::format("expected a whole number from {} to {}", kMinIconSide, kMaxIconSide);
             // Set only when the option is given, with no default filled in here: ParseAppOptions
             // needs to see that --size came without --render-icon.
             o.iconSize = static_cast<int>(n);
             return std::string();
         }},
    };
    return table;
}

const OptionTable<ServerOptions>& ServerTable() {
    using O = ServerOptions;
    static const OptionTable<O> table{
        {"--bind", "ADDR", "address to listen on: IPv4 address or host name (default 0.0.0.0)",
         [](O& o, const std::string& v) {
             if (!IsValidHost(v)) return std::string("expected an IPv4 address or host name");
             o.bind = v;
             return std::string();
         }},
        Int("--port", "N", fmt::format("UDP port, 0 for any free one (default {})", kDefaultArenaPort), &O::port, 0,
            65535),
        Int("--max-players", "N", "most players at once, 1 to 64 (default 16)", &O::maxPlayers, 1, 64),
        Int("--per-address", "N",
            "most players at once from one IP address, 1 to 64 (default 8, more for a load test on one "
            "machine)",
            &O::perAddress, 1, 64),
        Int("--status-every", "N", "seconds between status lines in the log, 1 to 3600 (default 60)",
            &O::statusSeconds, 1, 3600),
        Text("--data-dir", "DIR", "where server data is kept (a directory)", &O::dataDir),
        Int("--frames", "N", "stop after N fixed steps", &O::frames, 0, 1'000'000'000),
    };
    return table;
}

}  // namespace

bool IsValidHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    // Only digits and dots: meant as an IPv4 address, so it must be one.
    if (std::all_of(host.begin(), host.end(), [](char c) { return IsDigit(c) || c == '.'; }))
        return IsIpv4(host);
    size_t start = 0;
    // Visits the labels between dots, "pc-7.lan" as "pc-7" and "lan". As in IsIpv4, `<=` makes a
    // trailing dot yield an empty last label, so "lan." is refused.
    while (start <= host.size()) {
        const size_t dot = std::min(host.find('.', start), host.size());
        const size_t len = dot - start;
        // The empty label has to be ruled out first: only then do `start` and `dot - 1` index
        // characters of this label.
        if (len == 0 || len > 63 || host[start] == '-' || host[dot - 1] == '-') return false;
        for (size_t i = start; i < dot; ++i)
            if (!IsAlnum(host[i]) && host[i] != '-') return false;
        start = dot + 1;
    }
    return true;
}

std::optional<HostPort> ParseHostPort(const std::string& text, int defaultPort) {
    HostPort hp{text, defaultPort};
    // Splits at the first colon, so whatever follows must be a port in full: "a:1:2" fails on
    // "1:2", "::1" on ":1" and "host:" on an empty number.
    if (const auto colon = text.find(':'); colon != std::string::npos) {
        long long port = 0;
        if (!ToInt(text.substr(colon + 1), 1, 65535, port)) return std::nullopt;
        hp.host = text.substr(0, colon);
        hp.port = static_cast<int>(port);
    }
    // Checked after the split, with or without a port; ":7777" has a good port and is refused here
    // for its empty host. `defaultPort` is passed on without a range check.
    if (!IsValidHost(hp.host)) return std::nullopt;
    return hp;
}

Parsed<AppOptions> ParseAppOptions(const std::vector<std::string>& args) {
    Parsed<AppOptions> r = Parse(AppTable(), args);
    // Help skips the checks below, so "--bot --help" shows the usage instead of asking for a
    // server.
    if (!r.ok || r.help) return r;
    const AppOptions& o = r.options;
    // These checks wait until all arguments are read, so the order of the options does not matter.
    // Only the first conflict in the chain is reported.
    if (o.headless && o.offscreen) {
        r.ok = false;
        r.error = "--headless renders nothing and --offscreen renders without a display: choose one";
    } else if (o.headless && !o.screenshot.empty()) {
        r.ok = false;
        r.error = "--screenshot needs a rendered frame: use --offscreen instead of --headless";
    } else if (o.headless && !o.renderIcon.empty()) {
        r.ok = false;
        r.error = "--render-icon needs a rendered frame: use --offscreen instead of --headless";
    } else if (!o.bot.empty() && o.server.empty()) {
        r.ok = false;
        r.error = "--bot plays in an online arena: give --server HOST[:PORT] too";
    } else if (o.iconSize && o.renderIcon.empty()) {
        r.ok = false;
        r.error = "--size sets the side of the --render-icon picture: give --render-icon FILE too";
    }
    return r;
}

// Combinations are not checked here: --per-address may be larger than --max-players.
Parsed<ServerOptions> ParseServerOptions(const std::vector<std::string>& args) {
    return Parse(ServerTable(), args);
}

std::string AppUsage(const std::string& program) {
    return Usage(AppTable(), program);
}

std::string ServerUsage(const std::string& program) {
    return Usage(ServerTable(), program);
}

std::vector<std::string> AppOptionNames() {
    return Names(AppTable());
}

std::vector<std::string> ServerOptionNames() {
    return Names(ServerTable());
}

}  // namespace eng
