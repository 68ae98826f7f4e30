#pragma once

// Shared by the network decoder fuzz targets: a silent log and a hard failure.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

namespace netfuzz {

inline void Quiet() {
    static const bool once = (eng::Log::SetSink([](eng::LogLevel, std::string_view) {}), true);
    (void)once;
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "network decoder: %s\n", what);
    std::abort();
}

}  // namespace netfuzz
