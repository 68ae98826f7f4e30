/*
 * Shrinks a picture by averaging square blocks of pixels, one channel at a time.
 */
#include "engine/render/Picture.h"

#include <cstddef>

namespace eng {

Picture Picture::Shrunk(int factor) const {
    if (factor <= 1 || Empty()) return *this;
    Picture out;
    out.width = width / factor;
    out.height = height / factor;
    // A side shorter than the factor comes out as 0, which makes the result an empty picture.
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // Half the area is added before dividing: factor 2 and a sum of 10 give (10 + 2) / 4 = 3.
    const unsigned area = static_cast<unsigned>(factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    const uint8_t* row = &rgba[(static_cast<size_t>(y * factor + dy) * width + x * factor) * 4];
                    for (int dx = 0; dx < factor; ++dx) sum += row[dx * 4 + c];
                }
                // Rounded to the nearest value.
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + area / 2) / area);
            }
    return out;
}

}  // namespace eng
