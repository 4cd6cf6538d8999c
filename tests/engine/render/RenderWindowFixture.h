#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "support/EngineFixture.h"

namespace rendertest {

/// A 320x240 offscreen window drawn at High without fog or clouds, a main camera and a sun.
/// Skips when the machine has no offscreen GL context: a derived SetUp checks IsSkipped().
class WindowFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::WindowOptions o;
        o.Width = 320;
        o.Height = 240;
        o.Offscreen = true;
        o.Vsync = false;
        window = engine::RenderWindow::Create(o);
        if (!window) GTEST_SKIP() << "no offscreen GL context";
        render = std::make_unique<engine::RenderModule>(window.get());
        engine->AddModule(render.get(), 100);
        render->SetQualityLevel(2);
        render->Environment.Fog = false;
        render->Environment.CloudCover = 0;
        camera = engine::SceneNode::Create("Camera");
        camera->Tag = "MainCamera";
        camera->AddComponent<engine::Camera>();
        auto* sunNode = engine::SceneNode::Create("Sun");
        sunNode->SetRotation(engine::math::LookRotation(glm::normalize(engine::Vec3(0.5f, -1.0f, 0.7f))));
        sun = sunNode->AddComponent<engine::Light>();
        sun->Type = engine::LightType::Directional;
    }
    void TearDown() override {
        if (render) engine->RemoveModule(render.get());
        EngineFixture::TearDown();  // components go before the GL device and context
        render.reset();
        window.reset();
    }

    std::unique_ptr<engine::RenderWindow> window;
    std::unique_ptr<engine::RenderModule> render;
    engine::SceneNode* camera = nullptr;
    engine::Light* sun = nullptr;
};

}  // namespace rendertest
