/*
 * Keeps one process-wide table of 32 layer names and answers lookups in both directions. Each
 * lookup goes through Current(), which reads the JSON file again when the asset root generation
 * differs from the one stored with the table. GetMask is built on NameToLayer, while SetNames
 * writes the table directly.
 */
#include "engine/data/Layers.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"

namespace engine {
namespace {

struct Table {
    std::array<std::string, Layers::Count> names;
    uint64_t generation = 0;  // asset root generation the table was read for
};
Table& T() {
    static Table t;
    return t;
}

void LoadFile(Table& t) {
    t.names = {};
    t.names[0] = "Default";
    const std::string path = AssetDatabase::Root() + "/settings/layers.json";
    auto file = ReadWholeFile(path, limits::AssetJsonBytes);
    if (!file.Ok()) {
        Log::Warning("settings/layers.json: " + path + " " + file.Error + "; only layer 0 \"Default\" is named");
        return;
    }
    nlohmann::json j = JsonNestingDepth(file.Data) > limits::JsonDepth
                           ? nlohmann::json(nlohmann::json::value_t::discarded)
                           : nlohmann::json::parse(file.Data, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("settings/layers.json: expected an object of layer name -> index");
        return;
    }
    // A usable file defines the names by itself: without an entry for index 0, layer 0 ends up
    // unnamed.
    t.names[0].clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_number_integer() || it.value().get<int>() < 0 || it.value().get<int>() >= Layers::Count) {
            Log::Error("settings/layers.json: " + it.key() + ": expected a layer index 0..31");
            continue;
        }
        t.names[it.value().get<int>()] = it.key();
    }
}

Table& Current() {
    Table& t = T();
    uint64_t gen = AssetDatabase::RootGeneration();
    if (t.generation != gen) {
        // Stored before loading, so a missing or malformed file is logged once per root
        // generation, not at each lookup.
        t.generation = gen;
        LoadFile(t);
    }
    return t;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    const Table& t = Current();
    for (int i = 0; i < Count; ++i)
        if (!t.names[i].empty() && t.names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return "";
    return Current().names[layer];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Names on layers 0 and 8 give 0x101; the unsigned 1u keeps the shift defined for layer
        // 31.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

void Layers::SetNames(const std::array<std::string, Count>& names) {
    Table& t = T();
    // Takes the current generation so that Current() keeps these names instead of loading the file
    // over them.
    t.generation = AssetDatabase::RootGeneration();
    t.names = names;
}

}  // namespace engine
