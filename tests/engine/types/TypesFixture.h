#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/AssetDatabase.h"
#include "engine/types/EngineTypes.h"
#include "support/EngineFixture.h"
#include "support/TestPaths.h"

namespace typestest {

/// A headless engine with the engine types registered and an empty temp folder as asset root.
class TypesFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::RegisterEngineTypes();
        root = testsupport::TempDir("types");
        engine::AssetDatabase::SetRoot(root);
    }
    void TearDown() override {
        engine::AssetDatabase::ClearCache();
        EngineFixture::TearDown();
        std::filesystem::remove_all(root);
    }
    /// Writes a file under the asset root (folders made as needed).
    void Write(const std::string& relative, const std::string& text) {
        auto path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string root;
};

}  // namespace typestest
