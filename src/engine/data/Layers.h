#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// The 32 layer names, from settings/layers.json under the asset root ({"Default": 0, ...}).
/// Read on first use and again after AssetDatabase::SetRoot. Main thread only.
class Layers {
public:
    static constexpr int Count = 32;
    /// The layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    /// The layer's name, or "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// Bit mask of the named layers (unknown names are skipped).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Replaces the table (tests); the file is read again after the next SetRoot.
    static void SetNames(const std::array<std::string, Count>& names);
};

}  // namespace engine
