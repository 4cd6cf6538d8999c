#pragma once

namespace game {

/// One layer number that converts to int.
struct Layer {
    int value = 0;
    constexpr Layer() = default;
    constexpr Layer(int v) : value(v) {}
    constexpr operator int() const { return value; }
};

struct Layers {
    /// The thrown driver's layer.
    static constexpr Layer PlayerRagdoll{3};
};

}  // namespace game
