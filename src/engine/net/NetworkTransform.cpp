#include "engine/net/NetworkTransform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"

namespace eng {

bool NetworkTransform::HasAuthority() const {
    if (!IsSpawned()) return true;
    return IsServerAuthoritative() ? IsServer() : IsOwner();
}

NetPose NetworkTransform::Current() const {
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation()};
}

void NetworkTransform::Adopt(const NetPose& pose) { GetTransform().SetPositionAndRotation(pose.position, pose.rotation); }

void NetworkTransform::SendCorrection(Vec3 position, Quat rotation) {
    if (!IsSpawned() || !IsServer()) return;
    Adopt({position, rotation});
    NetworkObject* o = GetNetworkObject();
    if (NetworkManager* m = o->Manager()) m->SendCorrection(*o);
}

void NetworkTransform::Receive(const NetPose& pose, double now) {
    if (buffer.empty()) {
        buffer.push_back({now, pose});
        Adopt(pose);
        lastArrival = now;
        return;
    }
    const double gap = now - lastArrival;
    const double expected = std::max(averageGap, 1.0 / std::max(1.0f, sendRate));
    if (gap > 3 * expected) {
        // It stood still and now moves again: hold the old pose until just before the new one, so
        // the motion does not crawl across the whole silence.
        buffer.push_back({now - expected, buffer.back().pose});
    } else {
        averageGap += (gap - averageGap) * 0.2;
    }
    buffer.push_back({now, pose});
    lastArrival = now;
    while (buffer.size() > 32) buffer.pop_front();
}

void NetworkTransform::Update() {
    if (HasAuthority() || buffer.empty()) return;
    NetworkManager* m = Manager();
    if (!m) return;
    // Stay one arrival gap (and at least interpolationDelay) behind the newest pose, so there is
    // usually a newer pose to move toward; far objects are updated less often.
    const double delay = std::max<double>(interpolationDelay, averageGap * 1.25);
    const double at = m->Clock() - delay;
    while (buffer.size() > 1 && buffer[1].time <= at) buffer.pop_front();
    const Snapshot& a = buffer.front();
    if (buffer.size() == 1 || at <= a.time) {
        Adopt(a.pose);
        return;
    }
    const Snapshot& b = buffer[1];
    if (at >= b.time) {
        Adopt(b.pose);
        return;
    }
    const float t = static_cast<float>((at - a.time) / (b.time - a.time));
    Adopt({math::Lerp(a.pose.position, b.pose.position, t), math::Slerp(a.pose.rotation, b.pose.rotation, t)});
}

}  // namespace eng
