#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "game/frame/Settings.h"
#include "support/HostileFiles.h"
#include "support/TestPaths.h"

// Settings.json replaced by a FIFO (the boot used to wait on it for ever), a device, a folder or an
// oversized file: one error naming it, and the game starts on the defaults.
TEST(GameSettingsFile, WhatCannotBeReadGivesOneErrorAndTheDefaults) {
    engine::Log::SetEcho(false);
    testsupport::HostileFiles files(engine::limits::AssetJsonBytes);
    int i = 0;
    for (const auto& c : files.Cases()) {
        std::string folder = files.Dir() + "/settings" + std::to_string(i++);
        std::filesystem::create_directories(folder);
        std::filesystem::create_symlink(c.Path, folder + "/Settings.json");
        engine::Log::Reset();
        game::B::SetResourceFolder(folder);
        EXPECT_TRUE(game::B::GameSettings().AvailableVehicles.empty()) << c.Path;
        EXPECT_TRUE(game::B::ResourcesSettings().MainCameraTemplate.empty()) << c.Path;
        EXPECT_EQ(engine::Log::ErrorCount(), 1) << c.Path;
        EXPECT_EQ(engine::Log::CountContaining(folder + "/Settings.json " + c.Reason), 1) << c.Path;
    }
    // The shipped file still reads.
    engine::Log::Reset();
    game::B::SetResourceFolder(testsupport::AssetsDir() + "/settings");
    EXPECT_FALSE(game::B::GameSettings().AvailableVehicles.empty());
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
}

// The vehicle code reads its copies without asking for the settings: they must be current as soon
// as the folder is set. A fresh process built the first cars' AI sensor boxes on layer 0 instead of
// the detection layer (the AI rays look past them, and they touched everything); a later run in the
// same process got layer 10, so the two runs differed.
TEST(GameSettingsFile, TheVehicleCopiesAreFilledWhenTheFolderIsSet) {
    game::VehicleSettings::LayerForAiDetection = 0;
    game::VehicleSettings::EnumMeasurementSystem = game::MeasurementSystem::Mile;
    game::B::SetResourceFolder(testsupport::AssetsDir() + "/settings");
    EXPECT_EQ(game::VehicleSettings::LayerForAiDetection, 10);
    EXPECT_EQ(game::VehicleSettings::EnumMeasurementSystem, game::MeasurementSystem::KM);
}
