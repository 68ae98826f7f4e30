#pragma once

// The real game window for end-to-end picture tests.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/SdlPlatform.h"

namespace e2e {

// A window of the given size whose platform keeps every frame it shows for pixel checks. Null with
// the reason in `error` when there is no display.
inline std::unique_ptr<eng::SdlPlatform> OpenCaptureWindow(int width, int height, std::string& error) {
    eng::AppOptions options;
    options.width = width;
    options.height = height;
    auto platform = eng::SdlPlatform::Create(options, error);
    if (platform) platform->SetCaptureFrames(true);
    return platform;
}

// A new empty directory under the system's temporary directory, for one test's saved data. Empty
// when it could not be made.
inline std::filesystem::path FreshDataDir(const std::string& tag) {
    std::string templ = (std::filesystem::temp_directory_path() / ("bronya-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) return {};
    return templ;
}

}  // namespace e2e
