// What the hangar tells the player about a save file that could not be used as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "BootedHangar.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/StorageNotice.h"

namespace game {
namespace {
namespace fs = std::filesystem;
using Notice = StorageNotice::Notice;

// Each test prepares the save file first and boots the hangar after, because the notice depends on
// what the store met when it read that file.
class StorageNoticeTest : public testing::BootedHangar {
protected:
    eng::LogCapture log;  // the store's warnings are expected here
};

TEST_F(StorageNoticeTest, RestoredFromTheBackupIsSaidOnce) {
    std::ofstream(dir / "prefs.json.bak")
        << R"({"coins": 4321, "ecoReset2": 1, "ecoReset3": 1, "grantStarters1": 1, "grantFlame1": 1})";
    // The JSON breaks off after the comma and cannot be parsed. Coins must therefore come from the
    // backup, 4321, and not from the 12 that is still legible here.
    WriteFile("{\"coins\": 12,");
    HangarUI& ui = Boot();
    EXPECT_EQ(GarageData::Coins, 4321);
    EXPECT_EQ(ui.ShownStorageNotice(), Notice::RestoredFromBackup);
    // Half a second past the display time, so the notice must have gone by itself.
    sim.StepSeconds(StorageNotice::ShowSeconds + 0.5);
    EXPECT_EQ(ui.ShownStorageNotice(), Notice::None);
    // Back from a battle, the hangar says nothing more.
    GameManager::Instance()->RequestBattle(GameManager::GameMode::Survival);
    sim.Step(5);
    GameManager::Instance()->EnterHangar();
    sim.Step(5);
    EXPECT_EQ(ui.ShownStorageNotice(), Notice::None);
    EXPECT_TRUE(log.Contains("restored the backup")) << log.Text();
}

TEST_F(StorageNoticeTest, AnUnreadableFileIsSaidAndNeverOverwritten) {
    fs::create_symlink("/proc/self/mem", File());  // reading fails with an I/O error
    Reopen();
    HangarUI& ui = Boot();
    EXPECT_EQ(ui.ShownStorageNotice(), Notice::NotSaving);
    // The balance was 1500 before this, so 1600 shows that the purse still works while nothing is
    // stored. The link checks below would fail if a save had put a regular file in its place.
    GarageData::AddCoins(100);  // plays on, in memory
    EXPECT_EQ(GarageData::Coins, 1600);
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(fs::read_symlink(File()), "/proc/self/mem");
    const std::string& text = log.Text();
    size_t said = 0;
    // Counts every occurrence in the log, since the warning must not be repeated when coins are
    // added later.
    for (size_t at = text.find("nothing will be saved"); at != std::string::npos;
         at = text.find("nothing will be saved", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << text;
}

TEST_F(StorageNoticeTest, EveryNoticeHasATextInEveryLanguage) {
    for (Lang lang : {Lang::RU, Lang::EN, Lang::ZH}) {
        SettingsData::Language = lang;
        for (Notice n :
             {Notice::RestoredFromBackup, Notice::StartedOver, Notice::NotSaving, Notice::SaveFailed})
            EXPECT_FALSE(StorageNotice::Text(n).empty());
        EXPECT_TRUE(StorageNotice::Text(Notice::None).empty());
    }
    // Compared in Chinese only, the language the loop ended on.
    EXPECT_NE(StorageNotice::Text(Notice::NotSaving), StorageNotice::Text(Notice::SaveFailed));
}

}  // namespace
}  // namespace game
