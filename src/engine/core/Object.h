#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Base of everything that can be destroyed while others still point at it (nodes, components).
/// Destroy marks the object dead at once; the memory goes at the end of the frame.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return _id; }
    /// False once destroyed (even before the deferred delete).
    bool IsAlive() const { return *_alive; }

    /// Shared flag that Ref<T> watches.
    const std::shared_ptr<bool>& AliveToken() const { return _alive; }

protected:
    void MarkDead() { *_alive = false; }

private:
    uint64_t _id;
    std::shared_ptr<bool> _alive;
};

/// Non-owning reference that reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Reset(o.Get());
    }

    void Reset(T* p = nullptr) {
        _ptr = p;
        _alive = p ? static_cast<const Object*>(p)->AliveToken() : nullptr;
    }
    T* Get() const { return (_alive && *_alive) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* _ptr = nullptr;
    std::shared_ptr<bool> _alive;
};

template <class T>
Ref<T> MakeRef(T* p) {
    return Ref<T>(p);
}

}  // namespace engine
