#pragma once

namespace eng {

class Scene;

// Where a system runs among the others in each of the frame's system calls. The order is fixed
// by kind, whatever order the systems were first asked for in: input first, then what arrives
// from the network, physics, the game's own services, audio, and rendering last.
enum class SystemOrder { Input, NetworkReceive, Physics, Game, Audio, Render };

// A service that lives with a scene and takes part in its frame: the physics world, the audio
// mixer, the renderer's scene data. Systems are created on first use (Scene::System<T>()) and
// run by their SystemOrder; systems of the same order run in creation order.
class SceneSystem {
public:
    explicit SceneSystem(Scene& scene) : scene(scene) {}
    virtual ~SceneSystem() = default;
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;

    virtual SystemOrder Order() const { return SystemOrder::Game; }

    // One fixed step of `dt` seconds, after every component's fixed step.
    virtual void FixedStep(float dt) {}
    // Once per frame after the late updates and the deferred destroys, before rendering.
    virtual void FrameEnd() {}
    // Around the components' GUI pass (every frame, headless too).
    virtual void BeforeGui() {}
    virtual void AfterGui() {}
    // Called by a platform with a picture, with its GL context current, after the cameras have
    // rendered and before the frame is shown: draw over the 3D image. Never called headless.
    virtual void DrawOverlay() {}
    // The GL context was lost and a new one is current: forget every GL name made in the old
    // one without deleting it (it went with its context); make them anew from the CPU-side data
    // on next use.
    virtual void GpuContextLost() {}

    // The application went to the background (a phone's home button): stop spending, keep the
    // state; and came back.
    virtual void EnterBackground() {}
    virtual void EnterForeground() {}
    // Each empty frame while in the background (the frame loop then only waits for events, a few
    // times a second): keep up what would lapse without it, such as a network connection.
    virtual void BackgroundFrame() {}
    // The system is short of memory: drop what can be rebuilt.
    virtual void LowMemory() {}

protected:
    Scene& scene;
};

}  // namespace eng
