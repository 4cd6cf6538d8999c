#pragma once
// Assets made by code instead of read from files. The content libraries register makers by
// asset key ("meshes/Hatchback/Body", "sounds/EngineLoop"); the engine's asset loaders ask here
// first and only then look for a file (glTF, PNG, WAV) under the asset root.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

/// Makers of one asset type by key. Main thread only.
template <class T>
class ProceduralAssets {
public:
    using Maker = std::function<std::shared_ptr<T>()>;

    /// Registers (or replaces) the maker for `key`.
    static void Register(const std::string& key, Maker maker) { Makers()[key] = std::move(maker); }
    static bool Has(const std::string& key) { return Makers().count(key) > 0; }
    /// A fresh asset from the maker, or null when no maker is registered (or it made nothing).
    static std::shared_ptr<T> Make(const std::string& key) {
        auto it = Makers().find(key);
        return it == Makers().end() || !it->second ? nullptr : it->second();
    }
    /// Registered keys in order.
    static std::vector<std::string> Keys() {
        std::vector<std::string> out;
        for (auto& [k, m] : Makers()) out.push_back(k);
        return out;
    }
    static void Unregister(const std::string& key) { Makers().erase(key); }

private:
    static std::map<std::string, Maker>& Makers() {
        static std::map<std::string, Maker> makers;
        return makers;
    }
};

using ProceduralMeshes = ProceduralAssets<Mesh>;
using ProceduralClips = ProceduralAssets<AudioClip>;
using ProceduralTextures = ProceduralAssets<Texture>;

}  // namespace engine
