#pragma once

// The whole game in its real window, booted as at start-up on a fresh data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CaptureWindow.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"

namespace e2e {

// A window of width x height that keeps its frames, the game booted in it at 60 frames a second
// of game time and stepped past the window system's first events; everything is undone after.
// `prefs`, when given, is the preference file the data directory starts with (a JSON object, as
// a player's would hold it: the language, the touch layer).
class GameWindowTest : public ::testing::Test {
protected:
    GameWindowTest(int width, int height, std::string tag, std::string prefs = {})
        : width(width), height(height), tag(std::move(tag)), prefs(std::move(prefs)) {}

    void SetUp() override {
        dir = FreshDataDir(tag);
        ASSERT_FALSE(dir.empty());
        if (!prefs.empty()) std::ofstream(dir / "prefs.json") << prefs;
        eng::OpenDevicePrefs(dir / "prefs.json");
        game::GarageData::Reset();
        game::SettingsData::Reset();
        game::TankRegistry::Clear();
        std::string error;
        platform = OpenCaptureWindow(width, height, error);
        ASSERT_TRUE(platform) << error;
        sim = std::make_unique<eng::Sim>(1.0f / 60, platform.get());
        game::GameBootstrap::Boot(sim->GetScene());
        gm = game::GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        sim->Step(30);  // the window system's first events
    }
    void TearDown() override {
        sim.reset();
        platform.reset();
        game::TankRegistry::Clear();
        game::GarageData::Reset();
        game::SettingsData::Reset();
        eng::DevicePrefs() = eng::PreferenceStore();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    const int width, height;
    const std::string tag, prefs;
    std::filesystem::path dir;
    std::unique_ptr<eng::SdlPlatform> platform;
    std::unique_ptr<eng::Sim> sim;
    game::GameManager* gm = nullptr;
};

}  // namespace e2e
