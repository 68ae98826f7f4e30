// bronya: the game.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "bronya";
    const auto parsed = eng::ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(eng::AppUsage(program).c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), eng::AppUsage(program).c_str());
        return 2;
    }
    if (parsed.options.seed) eng::Random::Seed(*parsed.options.seed);
    return eng::App::Run(parsed.options, nullptr);
}
