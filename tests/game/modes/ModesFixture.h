/*
 * Replaces the process-wide save store and analytics log with ones the fixture owns, so a test can
 * seed saved values and read back what game code stored or logged. SetUp names the scene and
 * resets shared game state before installing them. TearDown takes the scene down first, while both
 * are still installed.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/data/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneNode.h"
#include "game/main/GameServices.h"
#include "game/modes/StuntPopup.h"
#include "platform/AnalyticsLog.h"
#include "platform/PrefsStore.h"
#include "support/EngineFixture.h"

/// A headless engine with an in-memory save store and a captured analytics log.
class ModesFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->ActiveScene()->Name = MapName;
        game::GameServices::Reset();
        game::StuntPopup::Reset();
        store = std::make_unique<platform::PrefsStore>();
        platform::PrefsStore::SetInstance(store.get());
        analytics.Initialize([this](const std::string& line) { events.push_back(line); });
        // Consent is given before the log is installed, so events from the first frame on can
        // reach the list.
        analytics.SetConsent(true);
        platform::AnalyticsLog::SetInstance(&analytics);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        platform::AnalyticsLog::SetInstance(nullptr);
        platform::PrefsStore::SetInstance(nullptr);
        // Freed last, once no global pointer leads to it.
        store.reset();
    }
    static constexpr const char* MapName = "TestMap";

    std::unique_ptr<platform::PrefsStore> store;
    platform::AnalyticsLog analytics;
    std::vector<std::string> events;
};
