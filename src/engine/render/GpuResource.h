#pragma once

namespace eng {

// The GPU-side copy of a CPU resource (a mesh's buffers, a texture's image). A renderer with a
// GL context attaches one lazily, the first time it draws the resource; the resource owns it and
// frees it with itself. Headless nothing is ever attached.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

}  // namespace eng
