#pragma once

#include <deque>
#include <functional>

#include "engine/net/NetPose.h"
#include "engine/net/NetworkComponent.h"

namespace eng {

// A replicated transform (the object's world position and rotation). The authority is the server,
// or the owner when IsServerAuthoritative answers false; it sends the pose on the unreliable,
// sequenced channel at `sendRate` per second, and only when it changed (plus two repeats after it
// stops, against a lost last packet). The server checks an owner's pose with `poseCheck`,
// adopts and relays it to the other clients (less often to those far away, see
// NetworkManager::interest); a pose that fails is dropped and the owner is sent a correction.
// Receivers interpolate, about `interpolationDelay` behind, so that motion at 20 Hz looks smooth.
class NetworkTransform : public NetworkComponent {
public:
    float sendRate = 20;              // sends per second by the authority
    float interpolationDelay = 0.1f;  // seconds behind the newest pose that receivers show

    // Server: whether an owner's new pose is acceptable; `seconds` is the time since the last
    // accepted one. Null accepts everything. Poses are finite and inside ±1000 m by construction.
    std::function<bool(const NetPose& last, const NetPose& next, float seconds)> poseCheck;
    // Owner: runs after a correction from the server was adopted.
    std::function<void(const NetPose& pose)> onCorrected;

    virtual bool IsServerAuthoritative() const { return true; }
    // Whether this peer moves the object (and sends its pose).
    bool HasAuthority() const;

    // Server: moves the object here and tells the owner (and everyone else) to adopt it. For an
    // owner-authoritative transform, the owner's poses sent before it adopted this are ignored.
    void SendCorrection(Vec3 position, Quat rotation);

    int ExecutionOrder() const override { return -900; }
    void Update() override;

    // Receivers: how many poses are waiting to be shown (tests, diagnostics).
    size_t Buffered() const { return buffer.size(); }

private:
    friend class NetworkManager;

    struct Snapshot {
        double time;
        NetPose pose;
    };
    // Receivers: a pose arrived at local time `now`.
    void Receive(const NetPose& pose, double now);
    NetPose Current() const;
    void Adopt(const NetPose& pose);

    std::deque<Snapshot> buffer;
    double averageGap = 0.05;  // seconds between arrivals, smoothed
    double lastArrival = -1;
    // Authority side.
    NetPose lastSent;
    bool sentOnce = false;
    int repeats = 0;
    double nextSend = 0;
    // Server side.
    NetPose latest;
    double latestTime = 0;
    uint64_t version = 0;
    // `latest` packed for the wire, valid while packedVersion == version.
    NetPose::Packed latestPacked{};
    uint64_t packedVersion = ~uint64_t{0};
    const NetPose::Packed& LatestPacked() {
        if (packedVersion != version) {
            latest.PackInto(latestPacked);
            packedVersion = version;
        }
        return latestPacked;
    }
    uint8_t epoch = 0;
};

}  // namespace eng
