// The scene and template loader, with every game type registered and the real assets as the root, so
// template references, materials and meshes named in the input resolve as in the game.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/Engine.h"
#include "game/main/GameSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static std::unique_ptr<engine::Engine> eng = [] {
        auto e = std::make_unique<engine::Engine>();
        engine::AssetDatabase::SetRoot(WP_FUZZ_ASSETS);
        game::SetupGame(WP_FUZZ_ASSETS);
        return e;
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Both readings of every input: scene and template files share their form and one corpus.
    (void)engine::SceneLoader::LoadSceneFromString(text, "scenes/Fuzz.json");
    (void)engine::SceneLoader::LoadTemplateFromString(text, "templates/Fuzz.json");
    return 0;
}
