#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace eng {

class Input;

// The frame statistics overlay: a small panel with the frame rate, the split of a frame's time
// (update, render preparation, GL submit and swap), draw calls, triangles and live components,
// from the engine's FrameStats (the means of the last second). `togglePressed` says when the
// player asked to show or hide it; the game points it at its rebindable action, and on its own
// the overlay answers to F3.
class StatsOverlay final : public Component {
public:
    static constexpr int DefaultKey = 284;  // F3

    bool shown = false;
    std::function<bool(const Input&)> togglePressed;

    void Update() override;
    void OnGUI() override;
};

}  // namespace eng
