/*
 * Resolves a host name through ENet on a detached thread, which reports through a record it
 * co-owns with the NameLookup. Poll reads the record's state, and Address gives a value only once
 * that is Found.
 */
#include "engine/net/NameLookup.h"

#include <enet/enet.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace eng {

struct NameLookup::Shared {
    std::atomic<int> state{static_cast<int>(State::Running)};
    uint32_t address = 0;  // written before state turns Found
};

bool NameLookup::Start(const std::string& text) {
    name = text;
    startFailed = false;
    // A fresh record per Start keeps an older, still running lookup from writing into this one.
    auto pending = std::make_shared<Shared>();
    try {
        std::thread([pending, text] {
            ENetAddress a{};
            const bool found = enet_address_set_host(&a, text.c_str()) == 0;
            pending->address = a.host;
            // The release store pairs with Poll's acquire load, so a reader that sees Found also
            // sees the address.
            pending->state.store(static_cast<int>(found ? State::Found : State::Failed),
                                 std::memory_order_release);
        }).detach();
    } catch (const std::system_error&) {
        shared.reset();
        startFailed = true;
        return false;
    }
    shared = std::move(pending);
    return true;
}

NameLookup::State NameLookup::Poll() const {
    if (startFailed) return State::Failed;
    if (!shared) return State::Idle;
    return static_cast<State>(shared->state.load(std::memory_order_acquire));
}

uint32_t NameLookup::Address() const {
    return Poll() == State::Found ? shared->address : 0;
}

}  // namespace eng
