#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Writes pictures as PNG files.
class PngWriter {
public:
    // `rgba` holds width x height pixels of 4 bytes, rows from the bottom up (as GL reads them);
    // the file is written top row first, opaque. False when the file cannot be written.
    static bool WriteBottomUp(const std::string& path, int width, int height,
                              const std::vector<uint8_t>& rgba);
};

}  // namespace eng
