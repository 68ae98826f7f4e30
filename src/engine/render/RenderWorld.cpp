#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace eng {
namespace {

// Swap-remove, searching from the back: draw order inside a batch does not matter.
template <typename T>
void SwapErase(std::vector<T*>& list, T* item) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == item) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
}

}  // namespace

void RenderWorld::Remove(MeshRenderer* r) {
    SwapErase(renderers, r);
}
void RenderWorld::Remove(Light* l) {
    SwapErase(lights, l);
}
void RenderWorld::Remove(LineRenderer* l) {
    SwapErase(lines, l);
}
void RenderWorld::Remove(TrailRenderer* t) {
    SwapErase(trails, t);
}
// Cameras keep their order: it breaks ties between equal depths.
void RenderWorld::Remove(Camera* c) {
    std::erase(cameras, c);
}

std::vector<Camera*> RenderWorld::CamerasByDepth() const {
    std::vector<Camera*> sorted = cameras;
    std::stable_sort(sorted.begin(), sorted.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return sorted;
}

}  // namespace eng
