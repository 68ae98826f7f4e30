#pragma once

#include <memory>
#include <string>

#include "engine/app/CommandLine.h"
#include "engine/app/Platform.h"

namespace eng {

// Opens the game window with its GL ES 3.0 renderer. Null with the reason in `error` when there is
// no display or no usable GL.
std::unique_ptr<Platform> CreateWindowPlatform(const AppOptions& options, std::string& error);

}  // namespace eng
