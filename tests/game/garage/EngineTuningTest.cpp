/*
 * Drives the tuning window through a hand-built garage and checks stats, purchases and preview
 * bars. Window wires the garage, the shown car and the upgrade list together, then loads the save,
 * after which each test works on the returned component. Upgrades are looked up by name, and their
 * bought flags feed both the summed stats and the preview fills. Money lives in static Economics
 * balances, so a test sets the balance it depends on before buying.
 */
#include <gtest/gtest.h>

#include "GarageFixture.h"
#include "engine/ui/Image.h"
#include "game/economy/Economics.h"
#include "game/garage/AutoPark.h"
#include "game/garage/EngineTuning.h"
#include "game/garage/Garage.h"

using namespace game;
using engine::SceneNode;

class EngineTuningTest : public GarageFixture {
protected:
    // A car list with the coupe (factors 0.5, 0.4, 0.6) on show, its upgrade catalogue, and the
    // tuning window with its bars and gain fills.
    EngineTuning* Window(std::vector<UniversalItem> upgrades) {
        // Garage and EngineTuning are put on this same node, while the car park sits on a node of
        // its own.
        auto* menu = SceneNode::Create("Menu");
        auto* garage = menu->AddComponent<Garage>();
        UniversalItem coupe = Item("Coupe", 0, Currency::Dollars, true, true);
        coupe.GarageData.TopSpeed = 0.5f, coupe.GarageData.Power = 0.4f, coupe.GarageData.Control = 0.6f;
        garage->_items = {coupe};
        auto* park = SceneNode::Create("Park")->AddComponent<AutoPark>();
        AutoPark::VehicleInfo car;
        car.Name = "Coupe";
        car.Object.Reset(SceneNode::Create("Coupe"));
        // The list's key must equal the _saveManagerKey set below, since that is what ties these
        // upgrades to the window.
        car.Items.push_back({"EngineTuning", std::move(upgrades)});
        park->_vehicles.push_back(car);
        park->ShowVehicle("Coupe");
        auto* t = menu->AddComponent<EngineTuning>();
        t->_saveManagerKey = "EngineTuning";
        t->_elementTemplate = RowTemplate();
        t->_contentNode.Reset(SceneNode::Create("Content", menu));
        // Gains are matched to catalogue items by name and added to the car's factors. An entry
        // here without a catalogue item adds nothing, so tests may list just the upgrades they
        // need.
        t->_itemReferences = {{"filter", Amounts(0.1f, 0.1f, 0)}, {"chip", Amounts(0, 0.2f, 0.1f)},
                              {"nitro", Amounts(0, 0, 0)}, {"big", Amounts(0.9f, 0.9f, 0.9f)}};
        auto bar = [&](const char* name) { return SceneNode::Create(name, menu)->AddComponent<engine::Image>(); };
        t->_statsUI.TopSpeedBar.Reset(bar("Top"));
        t->_statsUI.PowerBar.Reset(bar("Power"));
        t->_statsUI.ControlBar.Reset(bar("Control"));
        t->_topSpeedDifferenceFill.Reset(bar("Top Gain"));
        t->_powerBarDifferenceFill.Reset(bar("Power Gain"));
        t->_controlDifferenceFill.Reset(bar("Control Gain"));
        Tick();
        Tick();
        // Loading comes last, once the car is on show and the references and bars are in place.
        t->LoadSave();
        return t;
    }
    static VehicleInfo Amounts(float top, float power, float control) {
        VehicleInfo v;
        v.TopSpeed = top, v.Power = power, v.Control = control;
        return v;
    }
};

TEST_F(EngineTuningTest, CurrentStatsAddTheBoughtUpgradesAndNitroSwitchesBoost) {
    // Power is 0.4 + 0.1 + 0.2 = 0.7. Nitro has zero gains, so its purchase shows in IsNitroBought
    // and not in the stats.
    auto* t = Window({Item("filter", 100, Currency::Dollars, true), Item("chip", 200, Currency::Dollars, true), Item("nitro", 50, Currency::RP)});
    VehicleInfo s = t->GetCurrentStats();
    EXPECT_FLOAT_EQ(s.TopSpeed, 0.6f);
    EXPECT_FLOAT_EQ(s.Power, 0.7f);
    EXPECT_FLOAT_EQ(s.Control, 0.7f);
    EXPECT_FALSE(t->IsNitroBought());
    EXPECT_FALSE(t->IsTurboBought());  // the catalogue has no turbo

    // 80 RP less the price of 50 leaves the 30 checked below.
    Economics::SetRPStatic(80);
    t->TryPurchaseItem(t->GetItemByName("nitro"), nullptr);
    EXPECT_TRUE(t->IsNitroBought());
    EXPECT_EQ(Economics::RPStatic(), 30);
    EXPECT_EQ(EventCount("player_buy_tuning"), 1);
}

TEST_F(EngineTuningTest, AnUpgradeIsBoughtOnceAndAnAdPriceIsPaidInRP) {
    auto* t = Window({Item("filter", 100), Item("chip", 40, Currency::Ad)});
    // One purchase at 100 leaves 150; a second payment would leave 50.
    Economics::SetDollarsStatic(250);
    Economics::SetRPStatic(100);
    t->TryPurchaseItem(t->GetItemByName("filter"), nullptr);
    t->TryPurchaseItem(t->GetItemByName("filter"), nullptr);
    EXPECT_EQ(Economics::DollarsStatic(), 150);  // the second press pays nothing
    EXPECT_EQ(EventCount("player_buy_tuning"), 1);
    t->TryPurchaseItem(t->GetItemByName("chip"), nullptr);
    EXPECT_TRUE(t->GetItemByName("chip")->IsBought);
    EXPECT_EQ(Economics::RPStatic(), 60);
    // Too little money: nothing changes.
    auto* poor = t->GetItemByName("filter");
    // Clearing the flag gets the purchase past the already-bought case, so the balance of 10
    // against a price of 100 is what refuses it.
    poor->IsBought = false;
    Economics::SetDollarsStatic(10);
    t->TryPurchaseItem(poor, nullptr);
    EXPECT_FALSE(poor->IsBought);
    EXPECT_EQ(Economics::DollarsStatic(), 10);
}

TEST_F(EngineTuningTest, PreviewDrawsTheGainBehindTheBarsAndFullBarsPastOne) {
    auto* t = Window({Item("filter", 100), Item("chip", 200, Currency::Dollars, true), Item("big", 900)});
    // chip bought: the bars are (0.5, 0.6, 0.7); previewing filter shows its gain on top.
    t->LoadItemPreview(t->GetItemByName("filter"), false, false);
    EXPECT_FLOAT_EQ(t->_statsUI.PowerBar->FillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(t->_powerBarDifferenceFill->FillAmount(), 0.7f);
    // Top speed is 0.5 + 0.1 = 0.6. Filter adds no control, so that fill just equals its bar at
    // 0.7.
    EXPECT_FLOAT_EQ(t->_topSpeedDifferenceFill->FillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(t->_controlDifferenceFill->FillAmount(), 0.7f);
    // A bought upgrade has no gain to show.
    t->LoadItemPreview(t->GetItemByName("chip"), false, false);
    EXPECT_FLOAT_EQ(t->_powerBarDifferenceFill->FillAmount(), 0.0f);
    // Factors past 1 are drawn as full bars, not as nothing or as overflow.
    t->LoadItemPreview(t->GetItemByName("big"), false, false);
    // Unclamped, power would be 0.6 + 0.9 = 1.5 and control 0.7 + 0.9 = 1.6.
    EXPECT_FLOAT_EQ(t->_powerBarDifferenceFill->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(t->_controlDifferenceFill->FillAmount(), 1.0f);
}
