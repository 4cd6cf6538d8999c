/*
 * Gives frame tests a running engine with a scene manager and a UI system that read from a
 * temporary folder. A test writes its scene files, then the index that names them, and loads
 * scenes by name through SceneManager. The two JSON constants supply a minimal boot scene and a
 * scene holding just a loader.
 */
#pragma once
#include <fstream>
#include <memory>

#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/frame/FrameTypes.h"
#include "support/EngineFixture.h"
#include "support/TestPaths.h"

// An engine with scene loading and the UI, over a temporary asset folder of small scenes.
class FrameFixture : public testsupport::EngineFixture {
protected:
    // Component types are registered and the asset root is set before any test can load a scene,
    // since the scene JSON names its components by type.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::RegisterUiTypes();
        game::RegisterFrameTypes();
        root = testsupport::TempDir("frame");
        std::filesystem::create_directories(root + "/scenes");
        engine::AssetDatabase::SetRoot(root);
        scenes = std::make_unique<engine::SceneManager>(engine.get());
        ui = std::make_unique<engine::UiSystem>(engine.get());
    }
    // The base teardown runs while the UI and scene manager still exist; they are then released in
    // reverse order of creation.
    void TearDown() override {
        EngineFixture::TearDown();
        ui.reset();
        scenes.reset();
    }
    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(root + "/scenes/" + name + ".json") << json;
    }
    // The build settings are reloaded after each write, so scenes added to the index later in a
    // test are seen too.
    void WriteIndex(const std::string& json) {
        std::ofstream(root + "/scenes/index.json") << json;
        engine::SceneManager::ReloadBuildSettings();
    }
    // Needs an active scene, as the pointer is not checked.
    std::string ActiveName() { return engine->ActiveScene()->Name; }

    std::string root;
    std::unique_ptr<engine::SceneManager> scenes;
    std::unique_ptr<engine::UiSystem> ui;
};

// The boot scene's overlay, loader and dialog in their smallest form.
inline const char* MinimalInitScene = R"({"nodes":[
  {"name":"Boot","components":[{"type":"LoadScene"},{"type":"Init"}]},
  {"name":"Loading Screen","components":[{"type":"Canvas"},{"type":"CanvasGroup","Alpha":0},{"type":"LoadingScreen"}],
   "children":[{"name":"Overlay","active":false,"components":[{"type":"Image"}]}]},
  {"name":"Ask Screen","components":[{"type":"Canvas"},{"type":"CanvasGroup","Alpha":0},
     {"type":"AskScreen","agreeButton":{"ref":"Ask Screen/Yes"},"disagreeButton":{"ref":"Ask Screen/No"}}],
   "children":[{"name":"Yes","components":[{"type":"Image"},{"type":"Button"}]},
               {"name":"No","components":[{"type":"Image"},{"type":"Button"}]}]}
]})";
inline const char* SceneWithLoader = R"({"nodes":[{"name":"Loader","components":[{"type":"LoadScene"}]}]})";
