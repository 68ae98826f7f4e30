#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// World values are derived from the parent chain and cached; changing a local value marks the
// object and its descendants for recomputation.
class Transform {
public:
    // Hears of every bump of the watched transform's Version(), so that a system keeping its own
    // copy of many poses (physics) need not look at the ones that stayed put. Moved() must not
    // change transforms. A transform may have several watchers; a watcher leaves when either it or
    // the transform goes.
    class Watcher {
    public:
        Watcher() = default;
        Watcher(const Watcher&) = delete;
        Watcher& operator=(const Watcher&) = delete;
        virtual ~Watcher() { Watch(nullptr); }
        // Starts watching `t` (null: stops), leaving the transform watched before.
        void Watch(Transform* t);
        Transform* Watched() const { return watched; }
        virtual void Moved() = 0;

    private:
        friend class Transform;
        Transform* watched = nullptr;
        Watcher* next = nullptr;
    };

    explicit Transform(SceneObject& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    SceneObject& Object() const { return owner; }

    Vec3 LocalPosition() const { return localPosition; }
    Quat LocalRotation() const { return localRotation; }
    Vec3 LocalScale() const { return localScale; }
    Vec3 LocalEulerAngles() const { return math::EulerAngles(localRotation); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    // Product of the scales up the chain; exact as long as no rotated parent scales unevenly.
    Vec3 LossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 Forward() const { return Rotation() * math::kForward; }
    Vec3 Right() const { return Rotation() * math::kRight; }
    Vec3 Up() const { return Rotation() * math::kUp; }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    // Point and direction transforms. Directions ignore scale; vectors include it.
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }
    Vec3 TransformVector(Vec3 v) const;

    Transform* Parent() const { return parent; }
    Transform* Root();
    const std::vector<Transform*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* Child(int i) const { return children.at(i); }
    // Direct child with this name, or null.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Re-parents (null: to the root). With keepWorld the world pose stays as it was; without it the
    // local values stay and the world pose follows the new parent. Refuses cycles.
    void SetParent(Transform* newParent, bool keepWorld = true);
    void DetachChildren();

    // Bumped on every change of this transform, and on a change of one of its ancestors made
    // after its world values were last read (a transform whose world values are stale already
    // is not bumped again); lets systems such as physics notice movement cheaply. A system that
    // notes the version should read the pose (Position() or the like) at the same time.
    uint64_t Version() const { return version; }
    // Bumped whenever any transform of the process changes: a system whose last look at the
    // transforms is newer than this has nothing to re-read.
    static uint64_t ChangeCount() { return changeCount; }

private:
    void MarkDirty();
    void Update() const;

    SceneObject& owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vec3 localPosition{0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1};

    mutable Mat4 world{1};
    mutable Quat worldRotation{1, 0, 0, 0};
    mutable Vec3 worldScale{1};
    mutable bool dirty = false;
    uint64_t version = 0;
    Watcher* watchers = nullptr;
    static inline uint64_t changeCount = 0;
};

}  // namespace eng
