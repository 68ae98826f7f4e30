/*
 * Holds one process-wide preference store; opening a file assigns over it, so earlier references
 * stay valid.
 */
#include "engine/prefs/DevicePrefs.h"

namespace eng {

PreferenceStore& DevicePrefs() {
    static PreferenceStore store;
    return store;
}

void OpenDevicePrefs(const std::filesystem::path& file) {
    DevicePrefs() = PreferenceStore(file);
    DevicePrefs().Load();
}

}  // namespace eng
