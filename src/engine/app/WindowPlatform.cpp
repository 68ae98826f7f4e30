/*
 * Turns down each request for a window, setting the reason and returning null.
 */
#include "engine/app/WindowPlatform.h"

namespace eng {

std::unique_ptr<Platform> CreateWindowPlatform(const AppOptions&, std::string& error) {
    error = "this build has no window support yet; run with --headless";
    return nullptr;
}

}  // namespace eng
