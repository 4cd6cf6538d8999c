/*
 * Gives garage tests a running engine whose saves stay in memory and whose analytics lines land in
 * a vector. SetUp installs the store and the log as process-wide instances, and TearDown takes
 * them out again, so no test sees another's state. The static helpers build items and a row
 * template, and EventCount searches the captured lines.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/economy/Economics.h"
#include "game/garage/GarageTypes.h"
#include "game/garage/GarageUIElement.h"
#include "game/garage/UniversalItem.h"
#include "platform/AnalyticsLog.h"
#include "platform/PrefsStore.h"
#include "support/EngineFixture.h"

// A headless engine with an in-memory save store and a captured analytics log.
class GarageFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::RegisterUiTypes();
        game::RegisterGarageTypes();
        store = std::make_unique<platform::PrefsStore>();
        // The instance is a plain pointer; the fixture keeps ownership and must clear it before
        // the store is freed.
        platform::PrefsStore::SetInstance(store.get());
        analytics.Initialize([this](const std::string& line) { events.push_back(line); });
        platform::AnalyticsLog::SetInstance(&analytics);
        analytics.SetConsent(true);
    }
    void TearDown() override {
        // The engine goes down first, while the store and log are still installed for whatever its
        // shutdown touches.
        EngineFixture::TearDown();
        platform::AnalyticsLog::SetInstance(nullptr);
        platform::PrefsStore::SetInstance(nullptr);
        store.reset();
    }
    static game::UniversalItem Item(const std::string& name, int price, game::Currency currency = game::Currency::Dollars,
                                    bool bought = false, bool selected = false) {
        game::UniversalItem i;
        i.Name = name;
        i.Price = price;
        i.Currency = currency;
        i.IsBought = bought;
        i.IsSelected = selected;
        return i;
    }
    // A row template: the row script with its price label.
    static std::shared_ptr<engine::SceneNode> RowTemplate() {
        auto row = std::make_shared<engine::SceneNode>("Row");
        auto* script = row->AddComponent<game::GarageUI_Element>();
        auto* cost = row->AddComponent<engine::Text>();
        // The label lives on the same node as the script, so the reference holds as long as the
        // returned row does.
        script->_buyCostText.Reset(cost);
        return row;
    }
    int EventCount(const std::string& name) const {
        int n = 0;
        // The quotes make the match exact: "player_buy" does not count a "player_buy_tuning" line.
        // A line adds at most one, however often it holds the name.
        for (auto& e : events) n += e.find("\"" + name + "\"") != std::string::npos;
        return n;
    }

    std::unique_ptr<platform::PrefsStore> store;
    platform::AnalyticsLog analytics;
    std::vector<std::string> events;
};
