#pragma once

#include <filesystem>

#include "engine/prefs/PreferenceStore.h"

namespace eng {

// The device's preference store, shared by the game's save-data classes. Until it is opened it is
// an in-memory store that never writes.
PreferenceStore& DevicePrefs();
// Replaces the device store with the one on `file` and loads it.
void OpenDevicePrefs(const std::filesystem::path& file);

}  // namespace eng
