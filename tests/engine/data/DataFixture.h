#pragma once
#include <memory>
#include <string>

#include "TestComponents.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/SceneManager.h"
#include "support/EngineFixture.h"

namespace datatest {

/// A headless engine with the data fixtures as asset root and the test types registered.
class DataFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterTestTypes();
        AssetDatabase::SetRoot(WP_DATA_FIXTURES);
        Calls().clear();
    }
    void TearDown() override {
        manager.reset();
        EngineFixture::TearDown();
        AssetDatabase::ClearCache();
    }
    /// Loads a scene from text; fails the test on a load error.
    std::unique_ptr<engine::Scene> Load(const std::string& json, const std::string& label = "scenes/Test.json") {
        auto res = SceneLoader::LoadSceneFromString(json, label);
        EXPECT_TRUE(res.Ok()) << res.Error();
        return res.Ok() ? std::move(res).Value() : nullptr;
    }
    /// Loads a scene from text and makes it the active, live scene.
    engine::Scene* Activate(const std::string& json) {
        auto s = Load(json);
        if (!s) return nullptr;
        engine->SetActiveScene(std::move(s));
        return engine->ActiveScene();
    }
    std::unique_ptr<engine::SceneManager> manager;
};

}  // namespace datatest
