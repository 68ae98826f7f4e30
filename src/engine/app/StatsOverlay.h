#pragma once

#include "engine/core/Component.h"

namespace eng {

// The frame statistics overlay: F3 shows and hides a small panel with the frame rate, the split
// of a frame's time (update, render preparation, GL submit and swap), draw calls, triangles and
// live components, from the engine's FrameStats (the means of the last second).
class StatsOverlay final : public Component {
public:
    static constexpr int ToggleKey = 284;  // F3

    bool shown = false;

    void Update() override;
    void OnGUI() override;
};

}  // namespace eng
