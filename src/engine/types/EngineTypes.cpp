/*
 * Gathers the registration calls of all engine type groups behind one entry point, and holds the
 * textual check that asset loaders apply to a key before building a file path from it.
 */
#include "engine/types/EngineTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/types/TypesInternal.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterDataTypes();
    RegisterUiTypes();
    types::RegisterPhysicsTypes();
    types::RegisterRenderTypes();
    types::RegisterAudioAnimTypes();
    types::RegisterAssetKinds();
}

bool IsSafeAssetKey(const std::string& key) {
    if (key.empty() || key.front() == '/') return false;
    if (key.find('\\') != std::string::npos || key.find(':') != std::string::npos) return false;
    if (key.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash be caught: "a/" leaves start at 2, equal to the size, which
    // yields an empty segment.
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string::npos) end = key.size();
        std::string segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace engine
