#pragma once

#include <memory>

namespace eng {

// Shared flag that tells weak references whether their target still exists. The target owns one
// and clears it when it is destroyed; references keep the flag (not the target) alive.
struct LifeToken {
    bool alive = true;
};

// A weak reference to a scene object or component. It reads as null once the target has been
// destroyed, so game objects can point at each other across frames without dangling.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            ptr = target;
            token = target->Token();
        }
    }
    template <typename U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return token && token->alive ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        ptr = nullptr;
        token.reset();
    }

private:
    T* ptr = nullptr;
    std::shared_ptr<const LifeToken> token;
};

}  // namespace eng
