#pragma once
#include <atomic>
#include <cstdint>

namespace engine {

/// A count bumped by every change to what the scene draws other than a node's local pose:
/// activation, parents, nodes and components coming and going, renderers switched, colour
/// overrides, meshes set or edited. A follower that saw the same count last frame knows none of
/// those happened and only has to look at the poses that moved.
class ChangeEpoch {
public:
    static void Bump() { s_count.fetch_add(1, std::memory_order_relaxed); }
    static uint32_t Now() { return s_count.load(std::memory_order_relaxed); }

private:
    // Meshes are built on loader threads too.
    static inline std::atomic<uint32_t> s_count{0};
};

}  // namespace engine
