/*
 * Runs PreferenceStore against real files: typed values saved and loaded back, damaged files set
 * aside and replaced from a backup, saves that cannot succeed, and a process killed while saving.
 * Tests of the file format fill one store, call Save, then Load a second store on the same path,
 * since reading back from the first would prove nothing about the file. LogCapture objects count
 * warnings, so how often the store speaks is checked along with what it holds. The names beside
 * the main file (.tmp, .bak, .corrupt-N) are part of the checked behaviour.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PreferenceStore.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

// A fresh directory for each test, removed afterwards.
class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string. dir
        // is set only once the directory exists; if that fails, TearDown still runs, with an empty
        // path that removes nothing.
        std::string templ = (fs::path(testing::TempDir()) / "bronya-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override {
        // The error_code overload reports a failed cleanup here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Binary mode keeps the bytes as given. The stream closes on return, so a store that loads
    // right after the call sees the whole text.
    static void WriteFile(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    // A missing file and an empty one both come back as an empty string, so tests that must tell
    // them apart also ask fs::exists.
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
};

TEST_F(PrefsTest, RoundTripThroughTheFile) {
    fs::path file = dir / "nested" / "prefs.json";  // the directory is created by Save
    {
        PreferenceStore s(file);
        s.Load();
        EXPECT_EQ(s.Size(), 0u);
        s.SetInt("volume", 7);
        s.SetInt("negative", -123456);
        s.SetInt("max", std::numeric_limits<int>::max());
        s.SetFloat("sensitivity", 0.1f);
        s.SetFloat("whole", 3.0f);
        s.SetFloat("tiny", 1.17549435e-38f);
        s.SetFloat("odd", 0.333333343f);
        s.SetString("name", "Bronya \xE2\x98\x85 \"quoted\" \\ slash");
        s.SetString("empty", "");
        EXPECT_TRUE(s.Save());
    }
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    std::string text = ReadFile(file);
    // The ".0" is what tells a whole float from an integer when the file is read again; written as
    // plain 3 it would come back as an int and GetFloat would refuse it.
    EXPECT_NE(text.find("\"whole\": 3.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"sensitivity\": 0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"volume\": 7"), std::string::npos) << text;
    auto doc = nlohmann::json::parse(text);
    EXPECT_TRUE(doc["whole"].is_number_float());
    EXPECT_TRUE(doc["volume"].is_number_integer());

    PreferenceStore s(file);
    LogCapture log;
    s.Load();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Text();
    EXPECT_EQ(s.Size(), 9u);
    EXPECT_EQ(s.GetInt("volume"), 7);
    EXPECT_EQ(s.GetInt("negative"), -123456);
    EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int>::max());
    // Floats are compared exactly, without a tolerance: the text must carry enough digits to give
    // back the very same float.
    EXPECT_EQ(s.GetFloat("sensitivity"), 0.1f);
    EXPECT_EQ(s.GetFloat("whole"), 3.0f);
    EXPECT_EQ(s.GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(s.GetFloat("odd"), 0.333333343f);
    EXPECT_EQ(s.GetString("name"), "Bronya \xE2\x98\x85 \"quoted\" \\ slash");
    EXPECT_EQ(s.GetString("empty", "x"), "");
    EXPECT_TRUE(s.HasKey("volume"));
    s.DeleteKey("volume");
    EXPECT_FALSE(s.HasKey("volume"));
    s.DeleteAll();
    EXPECT_EQ(s.Size(), 0u);
}

TEST_F(PrefsTest, WrongTypesGiveTheFallback) {
    PreferenceStore s(dir / "p.json");
    s.SetInt("i", 5);
    s.SetFloat("f", 2.5f);
    s.SetFloat("fw", 4.0f);
    s.SetString("s", "text");
    // Nothing is converted in either direction: the integer 5 is not readable as a float, and 4.0
    // is not readable as an int although it is whole.
    EXPECT_EQ(s.GetFloat("i", -1), -1);
    EXPECT_EQ(s.GetString("i", "fb"), "fb");
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetInt("fw", -1), -1);
    EXPECT_EQ(s.GetString("f", "fb"), "fb");
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetFloat("s", -1), -1);
    EXPECT_EQ(s.GetInt("missing", 42), 42);
    EXPECT_EQ(s.GetFloat("missing", 4.5f), 4.5f);
    EXPECT_EQ(s.GetString("missing", "fb"), "fb");
    // Setting another type replaces the value.
    s.SetString("i", "now a string");
    EXPECT_EQ(s.GetInt("i", -1), -1);
    EXPECT_EQ(s.GetString("i"), "now a string");

    // The same after a trip through the file, where 4.0 must stay a float.
    ASSERT_TRUE(s.Save());
    PreferenceStore t(dir / "p.json");
    t.Load();
    EXPECT_EQ(t.GetInt("fw", -1), -1);
    EXPECT_EQ(t.GetFloat("fw", -1), 4.0f);
}

TEST_F(PrefsTest, OutOfRangeNumbersAreWrongTypes) {
    fs::path file = dir / "p.json";
    // An int ends at 2147483647, so 99999999999 does not fit, while "okneg" is exactly the lowest
    // int and must still be accepted. 1e300 fits a double but not a float, whose largest value is
    // about 3.4e38.
    WriteFile(file, R"({"big": 99999999999, "neg": -99999999999, "huge": 123456789012345678901234567890,
        "u64": 18446744073709551615, "fbig": 1e300, "ok": 12, "okneg": -2147483648, "f": 1.5})");
    PreferenceStore s(file);
    LogCapture log;
    s.Load();
    // Numbers out of range do not make the file bad: it loads quietly, and the misfit shows only
    // when a getter returns its fallback.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Text();
    EXPECT_EQ(s.GetInt("big", -1), -1);
    EXPECT_EQ(s.GetInt("neg", -1), -1);
    EXPECT_EQ(s.GetInt("huge", -1), -1);
    EXPECT_EQ(s.GetInt("u64", -1), -1);
    EXPECT_EQ(s.GetFloat("fbig", -1), -1);  // beyond float's range
    EXPECT_EQ(s.GetFloat("big", -1), -1);   // an integer is not a float
    EXPECT_EQ(s.GetInt("ok"), 12);
    EXPECT_EQ(s.GetInt("okneg"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.GetFloat("f"), 1.5f);
}

TEST_F(PrefsTest, UnknownKindsAreSkippedWithOneWarning) {
    fs::path file = dir / "p.json";
    WriteFile(file, R"({"a": 1, "arr": [1, 2], "yes": true, "nothing": null, "obj": {"x": 1}, "s": "x"})");
    PreferenceStore s(file);
    LogCapture log;
    s.Load();
    // Four entries are skipped here (an array, a bool, a null and an object) and share one
    // warning, which leaves "a" and "s".
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Text();
    EXPECT_EQ(s.Size(), 2u);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(s.GetString("s"), "x");
    EXPECT_FALSE(s.HasKey("arr"));
    EXPECT_TRUE(fs::exists(file));  // a valid file is not set aside
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndStoreStartsEmpty) {
    fs::path file = dir / "prefs.json";
    const std::string bad = "{\"volume\": 3,,, oops";
    WriteFile(file, bad);
    {
        PreferenceStore s(file);
        LogCapture log;
        s.Load();
        EXPECT_EQ(s.Size(), 0u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains("corrupt-1")) << log.Text();
        EXPECT_FALSE(fs::exists(file));
        // The bad file is moved with its bytes unchanged, so a player's data could still be
        // recovered by hand.
        EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt-1"), bad);
        // The store works normally afterwards.
        s.SetInt("volume", 4);
        // With a single save there is no earlier good file to back up, so the next bad file also
        // ends in an empty store and not in a restored one.
        EXPECT_TRUE(s.Save());
    }
    // A second bad file (valid JSON, not an object) takes the next free name.
    WriteFile(file, "[1, 2, 3]");
    {
        PreferenceStore s(file);
        LogCapture log;
        s.Load();
        EXPECT_EQ(s.Size(), 0u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt-2"), "[1, 2, 3]");
        EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt-1"), bad);
    }
    // An empty file is corrupt too.
    WriteFile(file, "");
    {
        PreferenceStore s(file);
        LogCapture log;
        s.Load();
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt-3"));
    }
}

TEST_F(PrefsTest, UnreadableFileIsKeptAside) {
    // A directory where the file should be cannot be read, even by root.
    fs::path file = dir / "prefs.json";
    fs::create_directory(file);
    PreferenceStore s(file);
    LogCapture log;
    s.Load();
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Text();
    // The directory itself is moved aside like a corrupt file, which frees the path so that the
    // Save below can succeed.
    EXPECT_TRUE(fs::is_directory(dir / "prefs.json.corrupt-1"));
    s.SetInt("a", 1);
    EXPECT_TRUE(s.Save());
}

TEST_F(PrefsTest, MissingFileIsEmptyWithoutWarning) {
    PreferenceStore s(dir / "none.json");
    LogCapture log;
    s.Load();
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(PrefsTest, UnwritableDirectoryLogsOnceAndKeepsGoing) {
    // A regular file standing where a parent directory should be: unwritable even for root.
    fs::path blocker = dir / "blocker";
    WriteFile(blocker, "x");
    PreferenceStore s(blocker / "sub" / "prefs.json");
    LogCapture log;
    s.Load();
    s.SetInt("volume", 3);
    // Three failed saves, the last after a change, still give one warning: a game that saves often
    // must not flood its log.
    EXPECT_FALSE(s.Save());
    EXPECT_FALSE(s.Save());
    s.SetInt("volume", 4);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Text();
    EXPECT_EQ(s.GetInt("volume"), 4);  // still works in memory

    // A second store logs its own warning once.
    PreferenceStore t(blocker / "prefs.json");
    EXPECT_FALSE(t.Save());
    EXPECT_FALSE(t.Save());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(PrefsTest, InMemoryStoreSavesNothing) {
    PreferenceStore s;
    s.SetInt("a", 1);
    // A store without a path has nothing to write, and Save counts that as success.
    EXPECT_TRUE(s.Save());
    // Load replaces what the store holds and does not merge into it; with no file behind the
    // store, the result is empty.
    s.Load();
    EXPECT_EQ(s.Size(), 0u);
}

TEST_F(PrefsTest, InvalidUtf8DoesNotBreakSave) {
    PreferenceStore s(dir / "p.json");
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
    // be read as one escape, not as the byte FF and the letter b.
    s.SetString("bad", std::string("a\xFF"
                                   "b"));
    s.SetInt("n", 1);
    EXPECT_TRUE(s.Save());
    PreferenceStore t(dir / "p.json");
    t.Load();
    EXPECT_EQ(t.GetInt("n"), 1);
    // The byte FF can never occur in UTF-8, so it comes back as EF BF BD, the encoding of the
    // replacement character U+FFFD. The neighbouring letters survive.
    EXPECT_EQ(t.GetString("bad"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(PrefsDataDirectory, Order) {
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // setenv changes the variable.
    auto saved = [](const char* n) -> std::optional<std::string> {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* n, const std::optional<std::string>& v) {
        if (v)
            ::setenv(n, v->c_str(), 1);
        else
            ::unsetenv(n);
    };
    auto b = saved("BRONYA_DATA_DIR"), x = saved("XDG_DATA_HOME"), h = saved("HOME");

    ::setenv("BRONYA_DATA_DIR", "/data/b", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    ::setenv("HOME", "/home/someone", 1);
    // An explicit argument beats every variable, and BRONYA_DATA_DIR is used as it stands, without
    // "bronya" appended. The checks are EXPECT and not ASSERT so that the variables are restored
    // at the end even after a failure.
    EXPECT_EQ(PreferenceStore::DataDirectory("/over"), fs::path("/over"));
    EXPECT_EQ(PreferenceStore::DataDirectory(), fs::path("/data/b"));
    ::setenv("BRONYA_DATA_DIR", "", 1);
    // An empty variable counts as unset, so the choice moves on to XDG_DATA_HOME, and after that
    // to HOME.
    EXPECT_EQ(PreferenceStore::DataDirectory(), fs::path("/data/xdg/bronya"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PreferenceStore::DataDirectory(), fs::path("/home/someone/.local/share/bronya"));

    restore("BRONYA_DATA_DIR", b);
    restore("XDG_DATA_HOME", x);
    restore("HOME", h);
}

// Two distinct full value sets over the same keys, so a torn or mixed file is detectable.
void FillSet(PreferenceStore& s, int set, int keys) {
    for (int i = 0; i < keys; ++i) {
        std::string k = std::to_string(i);
        // For i = 5, set 0 holds 5, 2.5 and "alpha-5", while set 1 holds -1000005, -8.25 and
        // "bravo-long-value-5". The ranges do not overlap, so no value of one set can pass for the
        // other's.
        s.SetInt("i" + k, set == 0 ? i : -i - 1000000);
        s.SetFloat("f" + k, set == 0 ? i * 0.5f : i * -0.25f - 7.0f);
        s.SetString("s" + k, (set == 0 ? "alpha-" : "bravo-long-value-") + k);
    }
}

// Which set the store holds exactly: 0, 1, or -1 for neither.
int WhichSet(const PreferenceStore& s, int keys) {
    // Each key number makes three entries. The size has to be compared as well as the values,
    // because a missing entry can look right below: in set 0 "i1" is 1, the same as its fallback.
    if (s.Size() != static_cast<size_t>(3 * keys)) return -1;
    for (int set = 0; set < 2; ++set) {
        // The expected values come from FillSet itself, in a store without a file, so a change to
        // the sets needs no change here.
        PreferenceStore want;
        FillSet(want, set, keys);
        bool same = true;
        for (int i = 0; i < keys && same; ++i) {
            std::string k = std::to_string(i);
            same = s.GetInt("i" + k, 1) == want.GetInt("i" + k, 2) &&
                   s.GetFloat("f" + k, 1) == want.GetFloat("f" + k, 2) &&
                   s.GetString("s" + k, "1") == want.GetString("s" + k, "2");
        }
        if (same) return set;
    }
    return -1;
}

TEST_F(PrefsTest, KilledInTheMiddleOfSavingLeavesOldOrNew) {
    const int keys = 3000;
    fs::path file = dir / "prefs.json";

    // Time one save of this size here, so the kill delays fit the build (sanitizers are slow).
    PreferenceStore probe(dir / "probe" / "prefs.json");
    FillSet(probe, 0, keys);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(probe.Save());
    auto saveUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    // The kill falls somewhere within about four saves, but the window is at least 2000
    // microseconds: a save of 300 gives 2000, one of 5000 gives 20000.
    const int maxDelayUs = static_cast<int>(std::max<int64_t>(2000, 4 * saveUs.count()));

    // Seeded from the clock, so each run kills at other moments; a failure may therefore not
    // repeat on the next run.
    Rng pick(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int sawOld = 0, sawNew = 0, midSave = 0;
    for (int round = 0; round < 16; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must never leave this block, or a second process would go on running the
        // tests. It ends by the kill or by _exit, which skips exit handlers and does not flush
        // output buffers copied by the fork.
        if (child == 0) {
            ::close(ready[0]);
            Log::SetSink([](LogLevel, std::string_view) {});
            // Two stores on the same file, filled once, so the loop spends its time saving.
            PreferenceStore a(file), b(file);
            FillSet(a, 0, keys);
            FillSet(b, 1, keys);
            // One whole save before the parent may kill: from then on a file must always be there,
            // however slow this machine is.
            if (!a.Save()) ::_exit(3);
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            // The file holds set 0 at this point, so b goes first and each save replaces one set
            // with the other.
            for (;;) {
                b.Save();
                a.Save();
            }
        }
        ::close(ready[1]);
        // The parent has closed its own write end, so if the child dies before it is ready, read
        // returns 0 and the test fails instead of waiting forever.
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(pick.Range(0, maxDelayUs)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Death by signal shows that the child was still in its saving loop and had not exited by
        // itself.
        EXPECT_TRUE(WIFSIGNALED(status));

        // The leftover is not removed, so the child of the next round also has to save with a
        // stale temporary file in the way.
        if (fs::exists(file.string() + ".tmp")) ++midSave;  // killed while writing the temporary file
        ASSERT_TRUE(fs::exists(file)) << "the file vanished in round " << round;
        std::string text = ReadFile(file);
        ASSERT_FALSE(text.empty()) << "round " << round;
        // With exceptions turned off, a parse error gives a discarded value, which lets the
        // failure below name the round.
        auto doc = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "torn file in round " << round;
        PreferenceStore s(file);
        LogCapture log;
        s.Load();
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Text();
        int which = WhichSet(s, keys);
        ASSERT_NE(which, -1) << "mixed or partial contents in round " << round;
        (which == 0 ? sawOld : sawNew)++;
    }
    // The counts go into the test report without being checked, since chance decides where each
    // kill lands. "Old" and "new" here mean set 0 and set 1.
    RecordProperty("saveMicros", static_cast<int>(saveUs.count()));
    RecordProperty("set0", sawOld);
    RecordProperty("set1", sawNew);
    RecordProperty("killedMidSave", midSave);
}

// A store with a few values saved twice, so that the backup holds the first state.
void SaveTwoStates(const fs::path& file) {
    PreferenceStore s(file);
    s.Load();
    s.SetInt("coins", 111);
    s.SetString("pname", "first");
    ASSERT_TRUE(s.Save());
    // The second save moves the first state, coins 111, into the backup and leaves 222 in the main
    // file. Tests that then damage the main file expect 111.
    s.SetInt("coins", 222);
    s.SetString("pname", "second");
    ASSERT_TRUE(s.Save());
}

TEST_F(PrefsTest, BadFileFallsBackToTheBackup) {
    const fs::path file = dir / "prefs.json";
    // One bad byte or token of each kind, and a file over the size limit.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"invalid UTF-8", "{\"coins\": 5, \"pname\": \"a\xC3\"}"},
        {"NaN", "{\"coins\": NaN}"},
        {"trailing comma", "{\"coins\": 5,}"},
        {"truncated", "{\"coins\": 5, \"pn"},
        {"empty", ""},
        {"not an object", "[1, 2]"},
        {"too large", "{\"coins\": 5" + std::string(PreferenceStore::kMaxFileBytes, ' ') + "}"},
    };
    for (const auto& [what, text] : bad) {
        // Starting from an empty directory gives every case the same backup and makes corrupt-1
        // the free name again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveTwoStates(file);
        // Exactly one case may exceed the limit, so that the others fail for their own reason. The
        // large one is padded with spaces, which JSON allows, so its size is its only fault.
        ASSERT_EQ(PreferenceStore::kMaxFileBytes < text.size(), std::string(what) == "too large");
        WriteFile(file, text);

        PreferenceStore s(file);
        LogCapture log;
        s.Load();
        EXPECT_EQ(s.GetInt("coins"), 111) << what;  // the state before the last save
        EXPECT_EQ(s.GetString("pname"), "first") << what;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << what << ": " << log.Text();
        EXPECT_TRUE(log.Contains("restored the backup")) << log.Text();
        EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt-1"), text) << what;  // kept as it was
        // Taking the notice also clears it, so the second call returns None and the player is told
        // once.
        EXPECT_EQ(s.TakeNotice(), PreferenceStore::Notice::RestoredFromBackup) << what;
        EXPECT_EQ(s.TakeNotice(), PreferenceStore::Notice::None) << "told once";
        // The restored state is the main file again at once.
        PreferenceStore again(file);
        again.Load();
        EXPECT_EQ(again.GetInt("coins"), 111) << what;
        EXPECT_EQ(again.TakeNotice(), PreferenceStore::Notice::None);
    }
}

TEST_F(PrefsTest, BadFileAndBadBackupStartEmpty) {
    const fs::path file = dir / "prefs.json";
    SaveTwoStates(file);
    WriteFile(file, "{,");
    WriteFile(dir / "prefs.json.bak", "{\"coins\": ");
    PreferenceStore s(file);
    LogCapture log;
    s.Load();
    EXPECT_EQ(s.Size(), 0u);
    // Two bad files still give one warning, which reports the final outcome.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains("starting empty")) << log.Text();
    EXPECT_EQ(s.TakeNotice(), PreferenceStore::Notice::StartedOver);
    EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt-1"));
}

TEST_F(PrefsTest, EachSaveKeepsThePreviousGoodFileAsBackup) {
    const fs::path file = dir / "prefs.json";
    PreferenceStore s(file);
    s.Load();
    s.SetInt("n", 1);
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bak"));  // nothing good came before
    for (int n = 2; n <= 4; ++n) {
        s.SetInt("n", n);
        ASSERT_TRUE(s.Save());
        PreferenceStore bak(dir / "prefs.json.bak");
        bak.Load();
        EXPECT_EQ(bak.GetInt("n"), n - 1);
    }
    // A file something else put in place is not taken as the backup.
    WriteFile(file, "{\"n\": 99, \"foreign\": 1}");
    s.SetInt("n", 5);
    ASSERT_TRUE(s.Save());
    PreferenceStore bak(dir / "prefs.json.bak");
    bak.Load();
    // The main file held 4 when the foreign text overwrote it, so that state is gone. The backup
    // keeps 3, from the last save that replaced the store's own file, and does not become 99.
    EXPECT_EQ(bak.GetInt("n"), 3);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bak.tmp"));
}

TEST_F(PrefsTest, UnreadableButIntactFileIsLeftAloneAndNeverOverwritten) {
    // Reading this file fails with an I/O error, as a failing disk would (and as root cannot
    // get around, unlike a missing read permission).
    const fs::path file = dir / "prefs.json";
    // On Linux this file can be opened, but reading from its start fails because nothing is mapped
    // at address 0.
    fs::create_symlink("/proc/self/mem", file);
    PreferenceStore s(file);
    LogCapture log;
    s.Load();
    // What the file holds is unknown and may be intact, so the store gives up saving instead of
    // moving the file aside or replacing it. Values can still be set in memory.
    EXPECT_FALSE(s.Saving());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains("nothing will be saved")) << log.Text();
    s.SetInt("coins", 5);
    EXPECT_FALSE(s.Save());
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "said once";
    EXPECT_EQ(s.TakeNotice(), PreferenceStore::Notice::NotSaving);
    EXPECT_EQ(s.TakeNotice(), PreferenceStore::Notice::None);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt-1"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));

    // Root ignores permission bits and would read the file without trouble, so the check makes
    // sense for other users only.
    if (::geteuid() != 0) {  // a missing read permission, where it holds
        const fs::path locked = dir / "locked.json";
        WriteFile(locked, "{\"coins\": 7}");
        fs::permissions(locked, fs::perms::none);
        PreferenceStore t(locked);
        LogCapture quiet;
        t.Load();
        EXPECT_FALSE(t.Saving());
        EXPECT_FALSE(t.Save());
        // The permission has to come back before ReadFile, which would otherwise return an empty
        // string.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadFile(locked), "{\"coins\": 7}");
    }
}

TEST_F(PrefsTest, SavingThroughASymlinkKeepsTheLink) {
    fs::create_directories(dir / "real");
    const fs::path file = dir / "prefs.json";
    // A relative link target is resolved from the link's own directory, here dir, and not from the
    // working directory.
    fs::create_symlink("real/prefs.json", file);  // relative, dangling until the first save
    PreferenceStore s(file);
    s.Load();
    s.SetInt("n", 1);
    ASSERT_TRUE(s.Save());
    // The second save replaces an existing file, which is also what creates the backup looked for
    // below.
    s.SetInt("n", 2);
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(fs::is_symlink(file));
    PreferenceStore real(dir / "real" / "prefs.json");
    real.Load();
    EXPECT_EQ(real.GetInt("n"), 2);
    EXPECT_TRUE(fs::exists(dir / "real" / "prefs.json.bak"));  // companions live beside the real file

    // A corrupt target is kept aside where it is and the link stays.
    WriteFile(dir / "real" / "prefs.json", "{oops");
    PreferenceStore t(file);
    LogCapture log;
    t.Load();
    EXPECT_EQ(t.GetInt("n"), 1);  // from the backup
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::exists(dir / "real" / "prefs.json.corrupt-1"));
}

TEST_F(PrefsTest, SaveIfChangedWritesOnlyAfterAChange) {
    const fs::path file = dir / "prefs.json";
    PreferenceStore s(file);
    s.Load();
    EXPECT_TRUE(s.SaveIfChanged());
    EXPECT_FALSE(fs::exists(file));
    s.SetInt("n", 1);
    EXPECT_TRUE(s.SaveIfChanged());
    EXPECT_TRUE(fs::exists(file));
    // With the file gone, a needless write would show by bringing it back.
    fs::remove(file);
    EXPECT_TRUE(s.SaveIfChanged());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PrefsTest, NestedValuesAreSkippedAndNumbersBeyondADoubleRefused) {
    PreferenceStore s;
    std::string problem;
    LogCapture log;
    // An array nested 100000 deep could exhaust the stack of a reader that recurses per level. It
    // must be skipped like other arrays, leaving "n" as the one value.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    ASSERT_TRUE(s.LoadFromText("{\"deep\": " + deep + ", \"n\": 3, \"obj\": {\"x\": [1]}}", problem))
        << problem;
    EXPECT_EQ(s.Size(), 1u);
    EXPECT_EQ(s.GetInt("n"), 3);
    for (const char* bad : {"{\"n\": 3} trailing", "{\"n\": 1e400}", "{\"n\": -1e400}"}) {
        EXPECT_FALSE(s.LoadFromText(bad, problem)) << bad;
        // The store still held "n" from the good text, so a refused text empties it too. 1e400 is
        // refused because a double ends near 1.8e308.
        EXPECT_EQ(s.Size(), 0u);
    }
}

TEST(PrefsDataDirectoryPrepare, MakesOrRefuses) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path base = fs::path(testing::TempDir()) / ("bronya-prepare-" + std::to_string(::getpid()));
    fs::remove_all(base);
    EXPECT_EQ(PreferenceStore::PrepareDataDirectory(base / "a" / "b"), "");
    EXPECT_TRUE(fs::is_directory(base / "a" / "b"));
    std::ofstream(base / "file") << "x";
    // An empty result means the directory is ready and anything else means refusal: first a file
    // stands at the path itself, then it stands where a parent should be.
    EXPECT_NE(PreferenceStore::PrepareDataDirectory(base / "file"), "");
    EXPECT_NE(PreferenceStore::PrepareDataDirectory(base / "file" / "below"), "");
    fs::remove_all(base);
}

}  // namespace
}  // namespace eng
