#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace testsupport {

/// A fresh headless engine per test: manual clock, empty log, no routines left over.
/// Subsystem tests add their own modules (physics world, audio loopback, ...) in SetUp.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Reset();
        engine::RoutineScheduler::Clear();
        engine::Time::ResetForTests();
        engine::Random::Global().Seed(1);
        engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine.reset();
        engine::RoutineScheduler::Clear();
    }
    /// Runs n frames of dt seconds of real time each.
    void Tick(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Tick(dt);
    }
    /// Runs frames until `seconds` of real time have passed.
    void RunFor(double seconds, float dt = 1.0f / 60.0f) {
        int n = static_cast<int>(seconds / dt + 0.5);
        Tick(n, dt);
    }
    engine::Scene& Scene() { return *engine->ActiveScene(); }

    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testsupport
