#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Engine;

/// FNV-1a over the exact bits of the values fed in, in the order fed. Two runs that compare equal here
/// agree on every value to the last bit (a deterministic simulation gives equal hashes).
class StateHash {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) _h = (_h ^ p[i]) * 1099511628211ull;
    }
    void Add(float v) { Bytes(&v, sizeof v); }
    void Add(double v) { Bytes(&v, sizeof v); }
    void Add(int64_t v) { Bytes(&v, sizeof v); }
    void Add(int v) { Add(static_cast<int64_t>(v)); }
    void Add(bool v) { Add(static_cast<int64_t>(v)); }
    void Add(const Vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(const Quat& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
    /// Strings carry their length so ("ab","c") and ("a","bc") differ.
    void Add(std::string_view s) {
        Add(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    uint64_t Value() const { return _h; }

private:
    uint64_t _h = 1469598103934665603ull;
};

/// The engine's share of the report's state hash: every live scene's rigid bodies (node path, pose,
/// linear and angular velocity) and every mesh a node owns privately (deformed vertices), in scene order.
void HashEngineState(const Engine& engine, StateHash& hash);

}  // namespace engine
