#pragma once

#include <cstdint>

namespace game {

// Everything the player can ask of the game through a control. The first five are axes (a value
// each frame); the rest are buttons (held, pressed this frame, released this frame).
enum class Action : uint8_t {
    Throttle,  // -1 reverse to 1 ahead
    Steering,  // -1 left to 1 right
    LookX,     // this frame's aim movement, right positive
    LookY,     // up positive
    Zoom,      // this frame's zoom change, positive zooms in
    DriveForward,
    DriveBack,
    TurnLeft,
    TurnRight,
    Fire,
    Sight,
    TurretLock,
    NextShell,
    Cockpit,
    EngineMode,
    RepairKit,
    MedKit,
    Extinguisher,
    SmokeScreen,
    Airstrike,
    Recon,
    Kamikaze,
    Map,
    Chat,
    Scoreboard,
    Pause,
    BackToHangar,
    FrameStats,  // the frame statistics overlay
    kCount
};

inline constexpr int kActionCount = static_cast<int>(Action::kCount);

constexpr bool IsAxis(Action a) {
    return a <= Action::Zoom;
}

constexpr int Index(Action a) {
    return static_cast<int>(a);
}

// This frame's state of one action. A button leaves `axis` at 0; an axis leaves the flags false.
struct ActionState {
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // came up this frame
    float axis = 0;
};

}  // namespace game
