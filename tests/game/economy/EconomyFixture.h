/*
 * Sets up the surroundings for economy tests: SetUp brings up the engine and then installs a
 * preference store, a localizer and a fake clock behind static setters, and TearDown uninstalls
 * them. The fixture owns all three, and the setters receive only raw pointers. Tests that look at
 * balances also call MakeEconomics, which builds the paying script and keeps its two labels for
 * them to read.
 */
#pragma once
#include <memory>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/economy/Economics.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Localizer.h"
#include "platform/PrefsStore.h"
#include "support/TestPaths.h"
#include "support/EngineFixture.h"

// A headless engine with an in-memory save store and a fake calendar clock.
class EconomyFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        store = std::make_unique<platform::PrefsStore>();
        platform::PrefsStore::SetInstance(store.get());
        localizer = std::make_unique<platform::Localizer>(testsupport::AssetsDir() + "/lang");
        platform::Localizer::SetInstance(localizer.get());
        // Tests compare stored times with this moment, 5 January 2027 at 10:00:00.
        clock.Set(platform::DateTime::FromParts(2027, 1, 5, 10, 0, 0)->ToUnixSeconds());
        platform::DateTime::SetClockForTests(&clock);
    }
    void TearDown() override {
        // The engine goes down while the three are still installed, and each pointer is cleared
        // before its object is freed.
        EngineFixture::TearDown();
        platform::DateTime::SetClockForTests(nullptr);
        platform::PrefsStore::SetInstance(nullptr);
        platform::Localizer::SetInstance(nullptr);
        store.reset();
    }
    // An Economics script with both balance labels.
    game::Economics* MakeEconomics() {
        auto* node = engine::SceneNode::Create("Economics");
        dollarsLabel = engine::SceneNode::Create("Dollars", node)->AddComponent<engine::Text>();
        rpLabel = engine::SceneNode::Create("RP", node)->AddComponent<engine::Text>();
        auto* e = node->AddComponent<game::Economics>();
        e->_dollarsText.Reset(dollarsLabel);
        e->_rpText.Reset(rpLabel);
        return e;
    }

    std::unique_ptr<platform::PrefsStore> store;
    std::unique_ptr<platform::Localizer> localizer;
    platform::FakeClock clock;
    engine::Text* dollarsLabel = nullptr;
    engine::Text* rpLabel = nullptr;
};
