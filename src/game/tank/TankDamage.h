#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/tank/HitZone.h"

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng

namespace game {

// The two tracks of a tank. A shot-off track flies off as a loose box and is gone 10 s later;
// either track off immobilises the tank. Repairs build new track boxes in the old places.
class TankDamage : public eng::Component {
public:
    eng::Ref<eng::SceneObject> leftTrack;  // the left track box (with its HitZone); null while off
    eng::Ref<eng::SceneObject> rightTrack;
    float repairTime = 10;   // seconds of a timed track repair
    double repairStart = 0;  // game clock

    bool LeftBroken() const { return broken[0]; }
    bool RightBroken() const { return broken[1]; }
    bool Broken(TrackSide side) const { return broken[Index(side)]; }
    bool AnyBroken() const { return broken[0] || broken[1]; }
    bool BothBroken() const { return broken[0] && broken[1]; }
    bool Repairing() const { return repairing; }
    float RepairProgress() const;

    // Shoots that track off; nothing when it is already off.
    void BreakTrack(TrackSide side);
    // Every missing track rebuilt at once; modules are not touched.
    void RepairInstant();
    // Starts the timed repair when a track is off and no repair runs.
    void StartRepair();

    // One track box under `parent` for `side`, linked to `damage` through a fresh HitZone: a box
    // collider of the standard track size at the standard place of the side.
    static eng::SceneObject* BuildTrack(eng::Transform& parent, TrackSide side, TankDamage& damage);

    void Update() override;

    static constexpr float kLooseTrackLife = 10;  // seconds a shot-off track lies around

private:
    static int Index(TrackSide s) { return static_cast<int>(s); }
    eng::Ref<eng::SceneObject>& Track(TrackSide s) { return s == TrackSide::Left ? leftTrack : rightTrack; }

    struct Pose {
        bool known = false;
        eng::Vec3 position{0};
        eng::Quat rotation{1, 0, 0, 0};
        eng::Vec3 scale{1};
    };
    std::array<bool, 2> broken{false, false};
    std::array<Pose, 2> lastPose;  // local pose of each track when it was shot off
    bool repairing = false;
};

}  // namespace game
