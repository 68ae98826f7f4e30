// The real bronya-server and two headless `bronya --bot hunt` clients on 127.0.0.1 (a free port)
// play each other until one of them scores a kill: about half a minute of real time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunProcess.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program run with its standard output and error in a log file; stopped with SIGTERM (and
// killed three seconds later if it has not gone) when the test is done with it.
class Child {
public:
    Child(const std::vector<std::string>& args, fs::path logFile) : log(std::move(logFile)) {
        pid = fork();
        if (pid != 0) return;
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(127);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid > 0; }
    std::string Log() const { return ReadAll(log); }
    // SIGTERM, then the exit status (-1 when it had to be killed or died of a signal).
    int Stop() {
        if (pid <= 0) return status;
        kill(pid, SIGTERM);
        int raw = 0;
        const auto until = Clock::now() + std::chrono::seconds(3);
        pid_t done = 0;
        while ((done = waitpid(pid, &raw, WNOHANG)) == 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            status = -1;
        } else {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        pid = -1;
        return status;
    }

private:
    pid_t pid = -1;
    int status = -1;
    fs::path log;
};

// The last match of `pattern` in `text`, if any.
std::optional<std::smatch> LastMatch(const std::string& text, const std::regex& pattern) {
    std::optional<std::smatch> last;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        last = *it;
    return last;
}

// Polls `done` every 100 ms for at most `seconds`.
template <typename F>
bool WaitFor(F done, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

struct Score {
    int kills = 0, deaths = 0;
};

Score LastScore(const std::string& log) {
    static const std::regex score(R"(bot: score (\d+) kills, (\d+) deaths)");
    const auto m = LastMatch(log, score);
    return m ? Score{std::stoi((*m)[1]), std::stoi((*m)[2])} : Score{};
}

TEST(NetBotWholeBattle, TwoHuntersOnARealServerSeeEachOtherAndScoreAKill) {
    const fs::path dir = e2e::TempDataDir("netbot");
    fs::remove_all(dir);
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");

    Child server({BRONYA_SERVER_EXE, "--bind", "127.0.0.1", "--port", "0", "--max-players", "4", "--status-every", "5"},
                 dir / "server.log");
    ASSERT_TRUE(server.Started());
    static const std::regex listening(R"(слушает :(\d+))");
    std::string port;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string log = server.Log();
            std::smatch m;
            if (!std::regex_search(log, m, listening)) return false;
            port = m[1];
            return true;
        },
        10))
        << server.Log();

    // Each ends by itself after 100 s of frames should the test not stop it first.
    const auto bot = [&](const char* name) {
        return std::make_unique<Child>(
            std::vector<std::string>{BRONYA_GAME_EXE, "--headless", "--frames", "6000", "--server",
                                     "127.0.0.1:" + port, "--bot", "hunt", "--data-dir", (dir / name).string()},
            dir / (std::string(name) + ".log"));
    };
    auto a = bot("a");
    auto b = bot("b");

    // Both join and each sees the other's tank.
    static const std::regex connected(R"(bot: connected as client (\d+))");
    std::string idA, idB;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string la = a->Log(), lb = b->Log();
            const auto ma = LastMatch(la, connected), mb = LastMatch(lb, connected);
            if (!ma || !mb) return false;
            idA = (*ma)[1];
            idB = (*mb)[1];
            return true;
        },
        20))
        << a->Log() << b->Log();
    EXPECT_NE(idA, idB);
    ASSERT_TRUE(WaitFor(
        [&] {
            return a->Log().find("bot: sees client " + idB + " ") != std::string::npos &&
                   b->Log().find("bot: sees client " + idA + " ") != std::string::npos;
        },
        10))
        << a->Log() << b->Log();

    // They fire and hit until a Т-34 (13 hits, 2 s apart) is destroyed; both scoreboards agree:
    // every kill is the other one's death.
    ASSERT_TRUE(WaitFor(
        [&] {
            const Score sa = LastScore(a->Log()), sb = LastScore(b->Log());
            return sa.kills + sb.kills >= 1 && sa.kills == sb.deaths && sb.kills == sa.deaths;
        },
        75))
        << a->Log() << b->Log() << server.Log();

    EXPECT_EQ(a->Stop(), 0) << a->Log();
    EXPECT_EQ(b->Stop(), 0) << b->Log();
    // A bot that stops says goodbye: the server sees both leave at once, not after a time-out.
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::string log = server.Log();
            return log.find("client " + idA + " (127.0.0.1:") != std::string::npos &&
                   log.find("client " + idB + " (127.0.0.1:") != std::string::npos;
        },
        3))
        << server.Log();
    EXPECT_EQ(server.Stop(), 0) << server.Log();
    const std::string log = server.Log();
    for (const std::string& id : {idA, idB})
        EXPECT_NE(log.find("client " + id + " joined from 127.0.0.1:"), std::string::npos) << log;
    // The bots play by the server's rules: no shot or pose of theirs was refused.
    static const std::regex status(R"(status: (\d+)/4 players.*refused poses (\d+), calls (\d+); dropped shots early (\d+), far (\d+), bad (\d+); live respawns (\d+))");
    int lines = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), status); it != std::sregex_iterator(); ++it, ++lines) {
        const std::smatch& m = *it;
        for (int i = 2; i <= 7; ++i) EXPECT_EQ(m[i], "0") << m.str();
    }
    EXPECT_GE(lines, 2) << log;
    EXPECT_NE(log.find("ticks: "), std::string::npos) << log;
    EXPECT_NE(log.find("server stopped"), std::string::npos) << log;
    fs::remove_all(dir);
}

}  // namespace
