#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// A host name looked up on a thread of its own, so that no frame waits for it (without a network
// a lookup can take many seconds). Start it, then Poll each frame until it is no longer Running.
// Forgetting a lookup (another Start, or destroying this) leaves its thread to finish alone.
class NameLookup {
public:
    enum class State { Idle, Running, Found, Failed };

    // False when no thread could be had (the state is Failed then).
    bool Start(const std::string& name);
    State Poll() const;
    const std::string& Name() const { return name; }
    // The IPv4 address found, in network byte order (ENet's), once Found.
    uint32_t Address() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
    std::string name;
    bool startFailed = false;
};

}  // namespace eng
