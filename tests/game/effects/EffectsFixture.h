#pragma once
// A headless engine with the loopback sound device, the null renderer (so visibility works), a
// physics world and a camera with the listener, plus a small car whose sound and effect scripts
// read state the tests set by hand (its controller and wheel scripts are switched off).
#include <cmath>
#include <memory>

#include "engine/audio/AudioTestFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/scene/SceneNode.h"
#include "engine/types/EngineTypes.h"
#include "game/effects/CarSFX.h"
#include "game/effects/EffectsTypes.h"
#include "game/effects/CarVFX.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace effectstest {

/// A pure tone loop of whole cycles (so the loop joins cleanly).
inline std::shared_ptr<engine::AudioClip> Tone(float hz, float amplitude = 0.5f) {
    return audiotest::Sine(hz, 1.0f, amplitude);
}

/// Magnitude of the DFT bin at hz of one channel, per sample.
inline float ToneLevel(const std::vector<float>& mono, float hz) {
    double re = 0, im = 0;
    for (size_t i = 0; i < mono.size(); ++i) {
        double a = 2 * 3.141592653589793 * hz * double(i) / audiotest::Rate;
        re += mono[i] * std::cos(a);
        im += mono[i] * std::sin(a);
    }
    return static_cast<float>(2 * std::hypot(re, im) / mono.size());
}

inline double Energy(const std::vector<float>& s) {
    double e = 0;
    for (float v : s) e += double(v) * v;
    return e;
}

class EffectsFixture : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        engine::RegisterEngineTypes();  // copies of sources and marks go through the type registry
        game::RegisterEffectsTypes();
        world = std::make_unique<engine::PhysicsWorld>();
        world->SetGravity(engine::Vec3(0));
        engine->AddModule(world.get(), 50);
        render = std::make_unique<engine::RenderModule>(nullptr);
        engine->AddModule(render.get(), 80);
        auto* cam = engine::SceneNode::Create("Camera");
        cam->SetPosition({0, 2, -8});
        cam->AddComponent<engine::Camera>();
        cam->AddComponent<engine::AudioListener>();
    }
    void TearDown() override {
        engine->Shutdown();
        engine->RemoveModule(render.get());
        engine->RemoveModule(world.get());
        AudioFixture::TearDown();
        render.reset();
        world.reset();
    }

    engine::AudioSource* AddSource(engine::SceneNode* parent, const char* name, std::shared_ptr<engine::AudioClip> clip = {}) {
        auto* n = engine::SceneNode::Create(name, parent);
        auto* s = n->AddComponent<engine::AudioSource>();
        s->PlayOnAwake = false;
        s->SpatialBlend = 0;  // heard straight, so levels read as set
        s->Clip = std::move(clip);
        return s;
    }

    /// Builds the car inactive; call Start() once the scripts' fields are set.
    void MakeCar(bool wheels = false) {
        root = engine::SceneNode::Create("Car");
        root->SetActive(false);
        auto* rb = root->AddComponent<engine::RigidBody>();
        rb->SetMass(1200);
        rb->SetIsKinematic(true);
        auto* body = engine::SceneNode::Create("Body", root);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->Vertices = {{-1, 0, -2}, {1, 0, -2}, {1, 1, 2}, {-1, 1, 2}};
        mesh->SubMeshes.resize(1);
        mesh->SubMeshes[0].Indices = {0, 1, 2, 0, 2, 3};
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        body->AddComponent<engine::MeshHolder>()->SetSharedMesh(mesh);
        auto* renderer = body->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterials({std::make_shared<engine::Material>("Paint")});
        car = root->AddComponent<game::CarController>();
        car->BaseViews.emplace_back(renderer);
        if (wheels) {
            const char* names[] = {"FL", "FR", "RL", "RR"};
            for (int i = 0; i < 4; ++i) {
                auto* n = engine::SceneNode::Create(names[i], root);
                n->SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.3f : -1.3f});
                n->AddComponent<engine::PhysicsWheel>()->Radius = 0.3f;
                auto* w = n->AddComponent<game::Wheel>();
                w->Health = 60;
                this->wheels[i] = w;
                car->Wheels.emplace_back(w);
            }
        }
        effects = AddSource(root, "Effects");
        sfx = root->AddComponent<game::CarSFX>();
        sfx->OtherEffectsSource.Reset(effects);
        vfx = root->AddComponent<game::CarVFX>();
    }
    void Start() {
        root->SetActive(true);
        // The tests set the car's state themselves.
        car->SetEnabled(false);
        for (auto* w : wheels)
            if (w) w->SetEnabled(false);
        Tick();
    }
    /// One channel of the next `seconds` of the mix.
    std::vector<float> Listen(float seconds) { return audiotest::Channel(Render(seconds), 0); }

    std::unique_ptr<engine::PhysicsWorld> world;
    std::unique_ptr<engine::RenderModule> render;
    engine::SceneNode* root = nullptr;
    game::CarController* car = nullptr;
    game::CarSFX* sfx = nullptr;
    game::CarVFX* vfx = nullptr;
    engine::AudioSource* effects = nullptr;
    game::Wheel* wheels[4] = {};
};

}  // namespace effectstest
