// bronya-sim end to end: small runs of the real tool (2 tanks, 2 modes, 4 battles each, 20 s of
// game time at most), each a few seconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "RunProcess.h"

namespace {

namespace fs = std::filesystem;

// Every test starts from this command line, which makes 2 tanks x 2 modes x 4 battles = 16
// battles. Tests append their own options, and two of them repeat --battles, counting on the later
// value to take effect.
const std::string kRun = std::string(BRONYA_SIM_EXE) +
                         " --tanks t34,is2 --modes TeamBattle,Hunt --battles 4 --cap 20 --seed 99 --quiet";

// Reads in binary so that comparing two files compares their exact bytes. A file that cannot be
// opened gives an empty string, not an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A newline at the end of the text adds no empty entry, so a CSV with a header and 16 rows gives
// 17 lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string l; std::getline(s, l);) out.push_back(l);
    return out;
}

class SimToolWholeBattle : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The other tests compare their results with
    // this one run, and the merge and report tests also read its folder, so nothing may write into
    // "ref" afterwards.
    static void SetUpTestSuite() {
        root = e2e::TempDataDir("sim");
        const e2e::ProcessResult r = e2e::Run(kRun + " --jobs 4 --out " + root + "/ref");
        ASSERT_EQ(r.status, 0) << r.output;
        reference = Slurp(root + "/ref/battles.csv");
    }
    static void TearDownTestSuite() { fs::remove_all(root); }
    static std::string Dir(const std::string& name) { return root + "/" + name; }

    // GoogleTest builds a new fixture object for each test, so what the suite shares has to be
    // static.
    static inline std::string root;
    static inline std::string reference;
};

TEST_F(SimToolWholeBattle, SameArgumentsGiveTheSameCsvWhateverTheWorkers) {
    const std::vector<std::string> rows = Lines(reference);
    ASSERT_EQ(rows.size(), 1u + 16) << reference;
    int finished = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        // A row adds at most 1 whichever outcome matches, so a sum of 16 means that each battle
        // ended in a win, a loss or at the cap, with no crash or hang among them.
        finished += rows[i].find(",win,") != std::string::npos || rows[i].find(",loss,") != std::string::npos ||
                    rows[i].find(",cap,") != std::string::npos;
    }
    EXPECT_EQ(finished, 16) << reference;
    // One worker checks that row order does not depend on which battle finishes first; four repeat
    // the reference run, which shows up any randomness outside the seed.
    for (const char* jobs : {"1", "4"}) {
        const std::string out = Dir(std::string("jobs") + jobs);
        const e2e::ProcessResult r = e2e::Run(kRun + " --jobs " + jobs + " --out " + out);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Slurp(out + "/battles.csv"), reference) << "--jobs " << jobs;
    }
}

TEST_F(SimToolWholeBattle, ACrashingAndAHangingBattleFailAloneAndAreLoggedWithTheirSeeds) {
    const std::string out = Dir("faults");
    const e2e::ProcessResult r =
        e2e::Run(kRun + " --jobs 4 --wall-limit 15 --test-crash 3 --test-hang 9 --out " + out);
    EXPECT_EQ(r.status, 1) << "a failed battle makes the run's status 1\n" << r.output;
    const std::vector<std::string> got = Lines(Slurp(out + "/battles.csv"));
    const std::vector<std::string> want = Lines(reference);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 1; i < got.size(); ++i) {
        const int job = static_cast<int>(i) - 1;
        if (job == 3 || job == 9) {
            EXPECT_NE(got[i].find(job == 3 ? ",crash," : ",hang,"), std::string::npos) << got[i];
            // Same job, same seed as in the clean run, so it can be replayed.
            const std::string seedPart = want[i].substr(0, want[i].find(",autopilot,"));
            // rfind with position 0 can match only at the start, so this asks whether the row
            // begins with seedPart.
            EXPECT_EQ(got[i].rfind(seedPart, 0), 0u) << got[i];
            // The seed is the last column before ",autopilot,", hence the text after the last
            // comma of seedPart.
            const std::string seed = seedPart.substr(seedPart.rfind(',') + 1);
            // The closing bracket ends the number, so seed 12 is not found inside "seed 123)
            // failed".
            EXPECT_NE(r.output.find("seed " + seed + ") failed"), std::string::npos) << r.output;
        } else {
            EXPECT_EQ(got[i], want[i]);
        }
    }
}

TEST_F(SimToolWholeBattle, MergedShardsEqualTheUnshardedRun) {
    for (const char* s : {"0/2", "1/2"}) {
        // s[0] is the shard's index, which names the folders shard0 and shard1.
        const e2e::ProcessResult r = e2e::Run(kRun + " --jobs 2 --shard " + s + " --out " + Dir(std::string("shard") + s[0]));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // Half of the battles must not already equal the whole, or the merge below would prove
    // nothing.
    EXPECT_NE(Slurp(Dir("shard0") + "/battles.csv"), reference);
    // The shards are passed in reverse, so the merge has to put the rows in order itself; joining
    // the files as given would fail the comparison.
    const e2e::ProcessResult m = e2e::Run(std::string(BRONYA_SIM_EXE) + " merge --out " + Dir("merged") + " " +
                                          Dir("shard1") + " " + Dir("shard0"));
    ASSERT_EQ(m.status, 0) << m.output;
    EXPECT_EQ(Slurp(Dir("merged") + "/battles.csv"), reference);
    EXPECT_EQ(Slurp(Dir("merged") + "/summary.csv"), Slurp(Dir("ref") + "/summary.csv"));
    // A folder of another run is refused.
    const e2e::ProcessResult other = e2e::Run(kRun + " --battles 1 --jobs 2 --out " + Dir("other"));
    ASSERT_EQ(other.status, 0) << other.output;
    EXPECT_EQ(e2e::Run(std::string(BRONYA_SIM_EXE) + " merge --out " + Dir("bad") + " " + Dir("shard0") + " " +
                       Dir("other"))
                  .status,
              1);
}

TEST_F(SimToolWholeBattle, CtrlCStopsAndKeepsTheFinishedBattles) {
    const std::string out = Dir("stopped");
    const pid_t pid = fork();
    if (pid == 0) {
        // The "exec" makes the shell replace itself with the tool, so pid is the tool's own:
        // SIGINT reaches it directly and waitpid returns its status, not a shell's.
        execl("/bin/sh", "sh", "-c", ("exec " + kRun + " --jobs 1 --battles 40 --out " + out + " 2>/dev/null").c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child at once, so it cannot go on to run
        // the remaining tests and delete the folder the parent is using.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The tool has to catch the signal and exit by itself; death by SIGINT would fail here. 130 is
    // the shell convention of 128 plus signal number 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::vector<std::string> rows = Lines(Slurp(out + "/battles.csv"));
    ASSERT_GE(rows.size(), 2u) << "some battles finished in 3 s";
    // 2 tanks x 2 modes x 40 battles = 160 rows after the header.
    EXPECT_LT(rows.size(), 1u + 160) << "not all of them";
    // Battles cut short by the stop must not be recorded as crashes.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].find(",crash,"), std::string::npos) << rows[i];
    EXPECT_NE(Slurp(out + "/report.html").find("Stopped early"), std::string::npos);
}

TEST_F(SimToolWholeBattle, ReportIsWellFormedAndItsChartsRender) {
    const fs::path page = Dir("ref") + "/report.html";
    const e2e::ProcessResult parse = e2e::Run("xmllint --noout " + page.string());
    EXPECT_EQ(parse.status, 0) << parse.output;
    const std::string html = Slurp(page);
    for (const char* part : {"Win rate per tank", "Win rate per mode", "Tank \u00D7 mode", "Damage ratio per tank", "commit", "--battles 4",
                             "autopilot"})
        EXPECT_NE(html.find(part), std::string::npos) << part;
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http://www.w3.org/2000/svg\"") != std::string::npos, true);
    int charts = 0;
    // Each chart is cut out of the page and rendered as a file of its own. Searching again from at
    // + 1 moves past the tag just found.
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) {
        const size_t end = html.find("</svg>", at);
        ASSERT_NE(end, std::string::npos);
        const fs::path svg = Dir("chart" + std::to_string(charts) + ".svg");
        // Written outside the suite's root, so the pictures are still there after
        // TearDownTestSuite removes it.
        const fs::path png = fs::path(::testing::TempDir()) / ("bronya-sim-chart" + std::to_string(charts) + ".png");
        // The 6 is the length of "</svg>". The temporary stream closes at the end of this
        // statement, so the file is complete before rsvg-convert opens it.
        std::ofstream(svg, std::ios::binary) << html.substr(at, end + 6 - at);
        const e2e::ProcessResult r = e2e::Run("rsvg-convert -o " + png.string() + " " + svg.string());
        EXPECT_EQ(r.status, 0) << r.output;
        const std::string bytes = Slurp(png);
        ASSERT_GT(bytes.size(), 1000u) << png;
        // A PNG file starts with one non-text byte and then these three letters.
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
        ++charts;
    }
    EXPECT_EQ(charts, 4);  // win rate per tank and per mode, the heat map, the damage ratio
}

TEST_F(SimToolWholeBattle, AReplayPlaysTheSameBattleInAWindowAndWithout) {
    const std::vector<std::string> rows = Lines(reference);
    ASSERT_EQ(rows.size(), 1u + 16);
    // A battle of each tank and mode: the replay names only its own tank and mode, so its job
    // number may differ; everything after it must be the same.
    for (int job : {2, 13}) {
        const std::string& want = rows[1 + job];
        std::vector<std::string> field;
        std::stringstream cells(want);
        for (std::string c; std::getline(cells, c, ',');) field.push_back(c);
        // Guarantees that columns 1, 5 and 7, used below to build the replay command, exist.
        ASSERT_GT(field.size(), 8u) << want;
        const std::string replay = std::string(BRONYA_SIM_EXE) + " --tanks " + field[1] + " --modes " + field[5] +
                                   " --battles 4 --cap 20 --seed 99 --replay " + field[7];
        const fs::path png = Dir("replay" + std::to_string(job) + ".png");
        for (const std::string& how :
             {std::string(" --headless"), " --window 480x270 --speed 100 --screenshot " + png.string()}) {
            SCOPED_TRACE(how);
            const e2e::ProcessResult r = e2e::Run(replay + how);
            ASSERT_EQ(r.status, 0) << r.output;
            const size_t header = r.output.find(",detail\n");
            ASSERT_NE(header, std::string::npos) << r.output;
            // ",detail\n" is 8 characters long, so this is the start of the row under the header.
            const size_t at = header + 8;
            const std::string got = r.output.substr(at, r.output.find('\n', at) - at);
            // Both rows are compared from their first comma on, which leaves out the job number.
            EXPECT_EQ(got.substr(got.find(',')), want.substr(want.find(','))) << r.output;
        }
        const std::string bytes = Slurp(png);
        ASSERT_GT(bytes.size(), 1000u) << png;
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
    }
}

}  // namespace
