#pragma once

#include <cstdint>

namespace eng {

// A cheap per-class identity: the address of one static byte per type. Comparing two ids is an
// integer compare; no names, no RTTI strings.
using TypeId = const void*;

template <typename T>
TypeId TypeOf() {
    static const char marker = 0;
    return &marker;
}

}  // namespace eng
