#pragma once

// The real game window for end-to-end picture tests.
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

}  // namespace e2e
