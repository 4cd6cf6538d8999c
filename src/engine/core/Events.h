#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Identifies one listener of one event.
struct Connection {
    uint64_t Id = 0;
    std::weak_ptr<void> Owner;  ///< the event's lifetime token
    std::function<void(uint64_t)> Remover;
    bool Valid() const { return Id != 0 && !Owner.expired(); }
    void Disconnect() {
        if (Valid() && Remover) Remover(Id);
        Id = 0;
    }
};

/// Unsubscribes when it dies; scripts hold these for subscriptions to other objects.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : _c(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : _c(std::move(o._c)) { o._c.Id = 0; }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            _c.Disconnect();
            _c = std::move(o._c);
            o._c.Id = 0;
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { _c.Disconnect(); }
    void Disconnect() { _c.Disconnect(); }
    bool Connected() const { return _c.Valid(); }

private:
    Connection _c;
};

/// Multicast event. Listeners added in code can be removed; bindings made by scene data
/// (AddPersistent) survive RemoveAllListeners. Safe when a listener adds or removes listeners.
template <class... Args>
class GameEvent {
public:
    using Fn = std::function<void(Args...)>;

    GameEvent() : _token(std::make_shared<int>(0)) {}
    GameEvent(const GameEvent&) : GameEvent() {}  // copies do not share listeners
    GameEvent& operator=(const GameEvent&) { return *this; }

    Connection AddListener(Fn fn) { return Add(std::move(fn), false); }
    /// A binding from scene data.
    Connection AddPersistent(Fn fn) { return Add(std::move(fn), true); }
    void RemoveListener(Connection& c) { c.Disconnect(); }
    void RemoveAllListeners() {
        for (auto& e : _entries)
            if (!e->persistent) e->removed = true;
        Compact();
    }
    void Invoke(Args... args) {
        auto snapshot = _entries;  // listeners added during the call wait for the next one
        ++_depth;
        for (auto& e : snapshot)
            if (!e->removed) e->fn(args...);
        --_depth;
        Compact();
    }
    size_t ListenerCount() const {
        return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return !e->removed; }));
    }
    bool HasListeners() const { return ListenerCount() > 0; }

private:
    struct Entry {
        uint64_t id;
        Fn fn;
        bool persistent;
        bool removed = false;
    };
    Connection Add(Fn fn, bool persistent) {
        auto e = std::make_shared<Entry>(Entry{++_nextId, std::move(fn), persistent});
        _entries.push_back(e);
        Connection c;
        c.Id = e->id;
        c.Owner = _token;
        c.Remover = [this](uint64_t id) { Remove(id); };
        return c;
    }
    void Remove(uint64_t id) {
        for (auto& e : _entries)
            if (e->id == id) e->removed = true;
        Compact();
    }
    void Compact() {
        if (_depth > 0) return;
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](auto& e) { return e->removed; }),
                       _entries.end());
    }
    std::vector<std::shared_ptr<Entry>> _entries;
    std::shared_ptr<int> _token;
    uint64_t _nextId = 0;
    int _depth = 0;
};

/// The vehicle framework's plain callback list: SafeInvoke does nothing without listeners.
template <class... Args>
class CallbackList : public GameEvent<Args...> {
public:
    void SafeInvoke(Args... args) {
        if (this->HasListeners()) this->Invoke(args...);
    }
    CallbackList& operator+=(typename GameEvent<Args...>::Fn fn) {
        this->AddListener(std::move(fn));
        return *this;
    }
};

}  // namespace engine
