#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// An RGBA picture held in memory: width x height pixels of 4 bytes, rows from the bottom up as
// GL reads them.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The picture `factor` times smaller on each side, every pixel the mean of a factor x factor
    // block (a box filter: drawing large and shrinking smooths the edges). Pixels left over at
    // the right and top when a side does not divide by `factor` are dropped; a factor of 1 or
    // less gives a copy.
    Picture Shrunk(int factor) const;
};

}  // namespace eng
