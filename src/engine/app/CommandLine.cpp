#include "engine/app/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <functional>
#include <map>

namespace eng {
namespace {

bool ToInt(const std::string& s, long long min, long long max, long long& out) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return false;
    out = v;
    return true;
}

bool ToU64(const std::string& s, uint64_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool ToSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    long long a = 0, b = 0;
    if (x == std::string::npos || !ToInt(s.substr(0, x), 64, 16384, a) || !ToInt(s.substr(x + 1), 64, 16384, b))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// A setter for an integer option stored in `field`, accepting min..max.
template <typename Options>
auto IntOption(int Options::*field, long long min, long long max) {
    return [field, min, max](Options& o, const std::string& v) {
        long long n = 0;
        if (!ToInt(v, min, max, n)) return false;
        o.*field = static_cast<int>(n);
        return true;
    };
}

// A table of options: flags take no value, the rest take exactly one.
template <typename Options>
struct OptionTable {
    std::map<std::string, std::function<bool(Options&)>> flags;
    std::map<std::string, std::function<bool(Options&, const std::string&)>> valued;

    Parsed<Options> Parse(const std::vector<std::string>& args) const {
        Parsed<Options> r;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h") {
                r.help = true;
                return r;
            }
            if (auto f = flags.find(a); f != flags.end()) {
                f->second(r.options);
                continue;
            }
            auto v = valued.find(a);
            if (v == valued.end()) {
                r.ok = false;
                r.error = fmt::format("unknown option '{}'", a);
                return r;
            }
            if (i + 1 >= args.size()) {
                r.ok = false;
                r.error = fmt::format("option {} needs a value", a);
                return r;
            }
            const std::string& value = args[++i];
            if (!v->second(r.options, value)) {
                r.ok = false;
                r.error = fmt::format("bad value '{}' for {}", value, a);
                return r;
            }
        }
        return r;
    }
};

}  // namespace

Parsed<AppOptions> ParseAppOptions(const std::vector<std::string>& args) {
    static const OptionTable<AppOptions> table{
        {
            {"--headless", [](AppOptions& o) { return o.headless = true; }},
            {"--fullscreen", [](AppOptions& o) { return o.fullscreen = true; }},
            {"--debug-touch", [](AppOptions& o) { return o.debugTouch = true; }},
        },
        {
            {"--frames", IntOption(&AppOptions::frames, 0, 1'000'000'000)},
            {"--data-dir", [](AppOptions& o, const std::string& v) { return !(o.dataDir = v).empty(); }},
            {"--window", [](AppOptions& o, const std::string& v) { return ToSize(v, o.width, o.height); }},
            {"--server", [](AppOptions& o, const std::string& v) { return !(o.server = v).empty(); }},
            {"--battle", [](AppOptions& o, const std::string& v) { return !(o.battle = v).empty(); }},
            {"--seed",
             [](AppOptions& o, const std::string& v) {
                 uint64_t s = 0;
                 if (!ToU64(v, s)) return false;
                 o.seed = s;
                 return true;
             }},
            {"--screenshot", [](AppOptions& o, const std::string& v) { return !(o.screenshot = v).empty(); }},
        }};
    return table.Parse(args);
}

Parsed<ServerOptions> ParseServerOptions(const std::vector<std::string>& args) {
    static const OptionTable<ServerOptions> table{
        {},
        {
            {"--bind", [](ServerOptions& o, const std::string& v) { return !(o.bind = v).empty(); }},
            {"--port", IntOption(&ServerOptions::port, 1, 65535)},
            {"--max-players", IntOption(&ServerOptions::maxPlayers, 1, 256)},
            {"--frames", IntOption(&ServerOptions::frames, 0, 1'000'000'000)},
            {"--data-dir", [](ServerOptions& o, const std::string& v) { return !(o.dataDir = v).empty(); }},
        }};
    return table.Parse(args);
}

std::string AppUsage(const std::string& program) {
    return fmt::format(
        "usage: {} [options]\n"
        "  --data-dir DIR       where settings and progress are kept\n"
        "  --window WxH         window size in pixels (default 1280x720)\n"
        "  --fullscreen         fill the screen\n"
        "  --server HOST[:PORT] play online on this arena server\n"
        "  --headless           run without a window\n"
        "  --battle MODE        start a battle of this mode right away\n"
        "  --seed N             seed the random generator\n"
        "  --frames N           quit after N frames\n"
        "  --screenshot FILE    write the last frame to FILE as PNG\n"
        "  --debug-touch        show the touches and the touch layer's values\n",
        program);
}

std::string ServerUsage(const std::string& program) {
    return fmt::format(
        "usage: {} [options]\n"
        "  --bind ADDR          address to listen on (default 0.0.0.0)\n"
        "  --port N             UDP port (default 7777)\n"
        "  --max-players N      most players at once (default 16)\n"
        "  --data-dir DIR       where server data is kept\n"
        "  --frames N           stop after N fixed steps\n",
        program);
}

}  // namespace eng
