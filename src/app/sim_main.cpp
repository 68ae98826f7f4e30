// bronya-sim: the balance simulator. Plays many headless battles in worker processes and reports
// win rates per tank and mode; replays one of them in a window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/SimApp.h"
#include "sim/SimJobs.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "bronya-sim";
    const std::vector<std::string> args(argv + 1, argv + argc);
    const sim::ParsedSim parsed = sim::ParseSimArgs(args);
    if (parsed.help) {
        std::fputs(sim::SimUsage(program).c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), sim::SimUsage(program).c_str());
        return 2;
    }
    // Thousands of battles at once must stay silent: OpenAL Soft's null output, whatever the
    // machine's sound device. A battle replayed in a window is heard.
    const bool watched = parsed.options.replay && !parsed.options.replayHeadless && !parsed.merge;
    if (!watched) setenv("ALSOFT_DRIVERS", "null", 1);
    std::string commandLine = "bronya-sim";
    for (const std::string& a : args) commandLine += " " + a;
    if (parsed.merge) return sim::MergeRuns(parsed.mergeDirs, parsed.options, commandLine);
    if (parsed.options.replay) return sim::ReplayBattle(parsed.options);
    return sim::RunSim(parsed.options, commandLine);
}
