#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/NetProtocol.h"
#include "engine/net/NetTypes.h"

namespace eng {

class NetworkComponent;

// A replicated variable: read by every peer, written by its owner or by the server as declared.
// Register it with its component (NetworkComponent::RegisterVar) before the object spawns; the
// registration order is its index on the wire. Only changes are sent, batched per object per
// tick. Every peer, the server included, notifies (previous, new) when the value changes.
class NetVarBase {
public:
    NetVarBase(std::string name, NetWrite writer, net::VarType type)
        : name(std::move(name)), writer(writer), type(type) {}
    virtual ~NetVarBase() = default;
    NetVarBase(const NetVarBase&) = delete;
    NetVarBase& operator=(const NetVarBase&) = delete;

    const std::string& Name() const { return name; }
    NetWrite Writer() const { return writer; }
    net::VarType Type() const { return type; }
    // Whether this peer may write it now (always before the object spawns).
    bool CanWrite() const;

    virtual net::VarValue WireValue() const = 0;
    // A value from the network: stored, and listeners notified when it differs. `notify` is false
    // for the values a spawn brings (they are the start state, not a change).
    virtual void ApplyWire(const net::VarValue& v, bool notify) = 0;

protected:
    // Checks the permission (logging a refusal) and marks the value for sending.
    bool BeginWrite();
    void MarkChanged();

private:
    friend class NetworkComponent;
    friend class NetworkManager;
    std::string name;
    NetWrite writer;
    net::VarType type;
    NetworkComponent* component = nullptr;
    uint8_t index = 0;  // flat index within its object, set at spawn
};

template <typename T>
struct NetVarTraits;
template <>
struct NetVarTraits<bool> {
    static constexpr net::VarType kType = net::VarType::Bool;
    static bool From(const net::VarValue& v) { return v.b; }
    static void To(net::VarValue& v, bool x) { v.b = x; }
};
template <>
struct NetVarTraits<int32_t> {
    static constexpr net::VarType kType = net::VarType::Int32;
    static int32_t From(const net::VarValue& v) { return v.i; }
    static void To(net::VarValue& v, int32_t x) { v.i = x; }
};
template <>
struct NetVarTraits<float> {
    static constexpr net::VarType kType = net::VarType::Float32;
    static float From(const net::VarValue& v) { return v.f; }
    static void To(net::VarValue& v, float x) { v.f = x; }
};
template <>
struct NetVarTraits<std::string> {
    static constexpr net::VarType kType = net::VarType::String;
    static std::string From(const net::VarValue& v) { return v.s; }
    static void To(net::VarValue& v, const std::string& x) { v.s = x.substr(0, net::kMaxStringVar); }
};

template <typename T>
class NetVar : public NetVarBase {
public:
    using Listener = std::function<void(const T& previous, const T& now)>;

    NetVar(std::string name, NetWrite writer, T initial = T{})
        : NetVarBase(std::move(name), writer, NetVarTraits<T>::kType) {
        NetVarTraits<T>::To(value, initial);
    }

    T Get() const { return NetVarTraits<T>::From(value); }
    // False, with an error logged, when this peer may not write it; the value stays.
    bool Set(const T& v) {
        if (!BeginWrite()) return false;
        net::VarValue next = value;
        NetVarTraits<T>::To(next, v);
        if (next == value) return true;
        Store(next, true);
        MarkChanged();
        return true;
    }

    // Returns a handle for Unsubscribe.
    int Subscribe(Listener listener) {
        listeners.emplace_back(++lastHandle, std::move(listener));
        return lastHandle;
    }
    void Unsubscribe(int handle) {
        std::erase_if(listeners, [handle](const auto& l) { return l.first == handle; });
    }

    net::VarValue WireValue() const override { return value; }
    void ApplyWire(const net::VarValue& v, bool notify) override {
        if (v.type != value.type || v == value) return;
        Store(v, notify);
    }

private:
    void Store(const net::VarValue& next, bool notify) {
        const T previous = Get();
        value = next;
        if (!notify) return;
        const T now = Get();
        // A copy: a listener may unsubscribe (itself or another) while we iterate.
        auto snapshot = listeners;
        for (auto& [handle, listener] : snapshot) listener(previous, now);
    }

    net::VarValue value{NetVarTraits<T>::kType, false, 0, 0, {}};
    std::vector<std::pair<int, Listener>> listeners;
    int lastHandle = 0;
};

}  // namespace eng
