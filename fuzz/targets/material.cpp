// The material loader (assets/materials/*.json), from the bytes of the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/types/MaterialFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static const bool root = [] {
        engine::AssetDatabase::SetRoot(WP_FUZZ_ASSETS);  // textures named by the material resolve
        return true;
    }();
    (void)root;
    auto json = engine::SceneLoader::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                               "materials/Fuzz.json");
    if (json) (void)engine::MaterialFromJson(json.Value(), "Fuzz", "materials/Fuzz.json");
    return 0;
}
