#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/DevicePrefs.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/SocialData.h"

namespace game::testing {

// The device preference store on a real file in a fresh temporary directory, with the game's
// save-data classes back in their state before Load. The store returns to memory afterwards.
class TempPrefs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (std::filesystem::path(::testing::TempDir()) / "bronya-game-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
        Reopen();
        GarageData::Reset();
        SettingsData::Reset();
        ClanData::Reset();
        SocialData::Reset();
    }
    void TearDown() override {
        GarageData::Reset();
        SettingsData::Reset();
        ClanData::Reset();
        SocialData::Reset();
        eng::DevicePrefs() = eng::PreferenceStore();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path File() const { return dir / "prefs.json"; }
    // Re-reads the file into the device store, as a new start of the game would.
    void Reopen() { eng::OpenDevicePrefs(File()); }
    void WriteFile(const std::string& text) {
        std::ofstream(File(), std::ios::binary) << text;
        Reopen();
    }
    nlohmann::json ReadFile() const {
        std::ifstream in(File());
        if (!in) return nlohmann::json::object();
        return nlohmann::json::parse(in);
    }

    std::filesystem::path dir;
};

}  // namespace game::testing
