#pragma once

namespace eng {

// What the renderer did in one frame, over all cameras.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // every glDraw* call, sky and strips included
    int instances = 0;  // mesh renderers drawn (after culling)
    int culled = 0;     // mesh renderers outside every camera's view
    int batches = 0;    // instanced draws of meshes
    long long triangles = 0;
    // Wall time of the renderer's own preparation (gathering renderers, culling, batching, packing
    // and uploading instance data), milliseconds. Excludes the driver's work inside draw calls.
    double prepareMs = 0;
};

}  // namespace eng
