#pragma once
#include <fstream>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "support/EngineFixture.h"
#include "support/TestPaths.h"

/// A headless engine with the input module fed by hand; bindings come from the real assets file.
class InputFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        input = std::make_unique<engine::InputModule>();
        engine->AddModule(input.get(), -100);
    }
    void TearDown() override {
        engine->RemoveModule(input.get());
        input.reset();
        EngineFixture::TearDown();
    }
    std::string WriteTemp(const std::string& name, const std::string& text) {
        std::string path = testsupport::TempDir("input") + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::unique_ptr<engine::InputModule> input;
};
