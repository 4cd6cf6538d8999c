/*
 * Checks how a tuning window and the car list combine the designer's catalogue with the saved
 * state, and how buying, selecting and watching ads change the flags, the rows, the balance and
 * the store. PaintWindow gets its catalogue from the car shown in a park and is filled by an
 * explicit FillContent; a garage from MakeGarage carries its own list and fills itself shortly
 * after its start. Purchases and choices then go through TryPurchaseItem, previews through
 * LoadItemPreview. The last test stands apart and checks how long the shown copy of a picture
 * lives.
 */
#include <gtest/gtest.h>

#include "GarageFixture.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/garage/AutoPark.h"
#include "engine/ui/Button.h"
#include "game/garage/Garage.h"
#include "game/menu/AdManager.h"
#include "game/garage/UniversalTuning.h"
#include "game/garage/Picture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/core/DrawList2D.h"

using namespace game;
using engine::SceneNode;

namespace {
// Keeps the order of the list, so the comparisons below check the order of the merge as well as
// its contents.
std::vector<std::string> Names(const std::vector<UniversalItem>& items) {
    std::vector<std::string> out;
    for (auto& i : items) out.push_back(i.Name);
    return out;
}
}  // namespace

class CatalogueTest : public GarageFixture {
protected:
    // A park with one car on show whose paint catalogue is `catalogue`, and its paint window.
    UniversalTuning* PaintWindow(std::vector<UniversalItem> catalogue) {
        auto* park = SceneNode::Create("Park")->AddComponent<AutoPark>();
        AutoPark::VehicleInfo van;
        van.Name = "Van";
        van.Object.Reset(SceneNode::Create("Van"));
        van.Items.push_back({"Paint", std::move(catalogue)});
        park->_vehicles.push_back(van);
        // The car has to be on show before the window is filled, because its name selects both the
        // catalogue and the saved entry.
        park->ShowVehicle("Van");
        auto* node = SceneNode::Create("Paint Window");
        content = SceneNode::Create("Content", node);
        auto* w = node->AddComponent<UniversalTuning>();
        w->_saveManagerKey = "Paint";
        w->_elementTemplate = RowTemplate();
        w->_contentNode.Reset(content);
        Tick();
        return w;
    }
    // Parent of the window's rows; child 0 is the row shown first.
    SceneNode* content = nullptr;
};

TEST_F(CatalogueTest, StoredStateMergesWithTheCatalogue) {
    auto* w = PaintWindow({Item("Red", 0, Currency::Dollars, true), Item("Blue", 100), Item("Gold", 200), Item("Green", 50)});
    // Nothing stored: the designer's flags as they are, and nothing is written until a choice.
    w->FillContent();
    EXPECT_EQ(Names(w->Items()), (std::vector<std::string>{"Red", "Blue", "Gold", "Green"}));
    EXPECT_TRUE(w->GetItemByName("Red")->IsBought);
    // The key joins a prefix, the window's key and the car's name. The car list has no car name,
    // so its key further down ends in an underscore.
    EXPECT_FALSE(store->HasKey("UniversalTuning_Paint_Van"));

    // The saved price and currency differ from the catalogue on purpose, so a stale value taken
    // from the store would be noticed.
    UniversalItem blue = Item("Blue", 999, Currency::RP, true, true);
    UniversalItem gold = Item("Gold", 200, Currency::Dollars, false, true);  // a selection without a purchase
    UniversalTuningSaver::SaveItems({Item("Red", 0), blue, gold, Item("Retired", 10, Currency::Dollars, true)}, "Paint", "Van");
    w->FillContent();
    // Saved items come first in their saved order, and "Green", known only to the catalogue, is
    // added at the end. "Retired" exists only in the store and is kept here, whereas the car list
    // drops such entries.
    EXPECT_EQ(Names(w->Items()), (std::vector<std::string>{"Red", "Blue", "Gold", "Retired", "Green"}));
    EXPECT_TRUE(w->GetItemByName("Red")->IsBought);  // the catalogue's "bought" wins over the store
    EXPECT_TRUE(w->GetItemByName("Blue")->IsBought && w->GetItemByName("Blue")->IsSelected);
    EXPECT_EQ(w->GetItemByName("Blue")->Price, 100);  // price and currency from the catalogue
    EXPECT_EQ(w->GetItemByName("Blue")->Currency, Currency::Dollars);
    // A saved selection counts only for an item that is also bought.
    EXPECT_FALSE(w->GetItemByName("Gold")->IsSelected);
    // The selected item's row comes first.
    EXPECT_EQ(content->GetChild(0)->Name, "Blue");
}

TEST_F(CatalogueTest, BuyingNeedsTheBalanceAndSelectsTheItem) {
    auto* w = PaintWindow({Item("Red", 0, Currency::Dollars, true, true), Item("Blue", 100), Item("Dust", 30, Currency::RP)});
    w->FillContent();
    // Less than Blue's price of 100, so the purchase must fail and leave the balance alone. It
    // would cover Dust's 30 if that were wrongly charged in dollars.
    Economics::SetDollarsStatic(50);
    w->TryPurchaseItem(w->GetItemByName("Blue"), nullptr);
    EXPECT_FALSE(w->GetItemByName("Blue")->IsBought);
    EXPECT_EQ(Economics::DollarsStatic(), 50);
    w->TryPurchaseItem(w->GetItemByName("Dust"), nullptr);  // RP is its own balance
    EXPECT_FALSE(w->GetItemByName("Dust")->IsBought);
    EXPECT_EQ(Economics::DollarsStatic(), 50);

    Economics::SetDollarsStatic(150);
    w->TryPurchaseItem(w->GetItemByName("Blue"), nullptr);
    // 150 - 100 = 50.
    EXPECT_EQ(Economics::DollarsStatic(), 50);
    EXPECT_TRUE(w->GetItemByName("Blue")->IsBought && w->GetItemByName("Blue")->IsSelected);
    EXPECT_FALSE(w->GetItemByName("Red")->IsSelected);
    EXPECT_EQ(w->CurrentItem(), w->GetItemByName("Blue"));
    auto stored = UniversalTuningSaver::LoadItems("Paint", "Van");
    // The whole list is saved, not just the bought item. It keeps the catalogue's order, so Blue
    // is at index 1 here although its row has moved to the front.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(stored[1].IsBought && stored[1].IsSelected);
    EXPECT_EQ(content->GetChild(0)->Name, "Blue");

    // Selecting an owned item costs nothing.
    w->TryPurchaseItem(w->GetItemByName("Red"), nullptr);
    EXPECT_TRUE(w->GetItemByName("Red")->IsSelected);
    EXPECT_FALSE(w->GetItemByName("Blue")->IsSelected);
    EXPECT_EQ(Economics::DollarsStatic(), 50);
}

TEST_F(CatalogueTest, AdItemUnlocksAfterItsLastWatchedAd) {
    UniversalItem gold = Item("Gold", 0, Currency::Ad);
    gold.AdToWatch = 3;
    auto* w = PaintWindow({Item("Red", 0, Currency::Dollars, true, true), gold});
    w->FillContent();
    auto* ads = SceneNode::Create("Ad Layer")->AddComponent<AdManager>();
    RunFor(2.5);  // the service starts and loads its first video
    // One video through the real ad layer: watched to the end, then closed.
    auto watch = [&] {
        w->TryPurchaseItem(w->GetItemByName("Gold"), nullptr);
        Tick();
        // Complete must come before Close: a video that is closed without it, as tried further
        // down, adds nothing to the count.
        ads->Service().Complete();
        ads->Service().Close();
        Tick();
        RunFor(2.5);  // the next video loads
    };
    // Finds the row again on each call, so the text is read from the current row even if the rows
    // have been rebuilt.
    auto cost = [&] { return w->GetUIElementByItem(w->GetItemByName("Gold"))->_buyCostText->Content; };
    EXPECT_EQ(cost(), "3");
    // The label shows the ads still to watch: 3 at first, then 3 - 1 = 2 and 3 - 2 = 1. The item
    // stays locked until the third.
    for (const char* left : {"2", "1"}) {
        watch();
        EXPECT_EQ(cost(), left);
        EXPECT_FALSE(w->GetItemByName("Gold")->IsBought);
    }
    EXPECT_EQ(store->GetInt("Gold_AdsWatched"), 2);
    // Closed before the end: nothing counts.
    w->TryPurchaseItem(w->GetItemByName("Gold"), nullptr);
    Tick();
    ads->Service().Close();
    RunFor(2.5);
    EXPECT_EQ(store->GetInt("Gold_AdsWatched"), 2);
    // The third complete video. The one closed early did not count, so the total goes from 2 to 3
    // and the item is both unlocked and selected.
    watch();
    EXPECT_TRUE(w->GetItemByName("Gold")->IsBought && w->GetItemByName("Gold")->IsSelected);
    EXPECT_EQ(w->CurrentItem(), w->GetItemByName("Gold"));
    // Neither the finished videos nor the abandoned one may leave their helper component on the
    // window's node.
    EXPECT_TRUE(w->Node()->GetComponents<AdManager::RewardedVideo>().empty());
}

namespace {
// A car list with its designer catalogue.
Garage* MakeGarage(std::vector<UniversalItem> cars) {
    auto* g = SceneNode::Create("Garage")->AddComponent<Garage>();
    g->_saveManagerKey = "Garage";
    g->_items = std::move(cars);
    return g;
}
}  // namespace

TEST_F(CatalogueTest, CarListDropsCarsTheCatalogueLostAndAddsNewOnes) {
    // Saved before the garage exists, so that it finds this state when it fills. Alpha is missing
    // from the catalogue below, and Beta has a new price there.
    UniversalTuningSaver::SaveItems({Item("Alpha", 0, Currency::Dollars, true), Item("Beta", 500, Currency::Dollars, true, true)},
                                    "Garage", "");
    auto* g = MakeGarage({Item("Beta", 700), Item("Gamma", 900)});
    RunFor(0.1);  // the garage fills two frames after its start
    EXPECT_EQ(Names(g->Items()), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_TRUE(g->GetItemByName("Beta")->IsBought && g->GetItemByName("Beta")->IsSelected);
    EXPECT_EQ(g->GetItemByName("Beta")->Price, 700);
    EXPECT_FALSE(g->GetItemByName("Gamma")->IsBought);
    EXPECT_EQ(store->GetString("UniversalTuning_Garage_").find("Alpha") != std::string::npos, true);  // until the next save

    Economics::SetDollarsStatic(1000);
    // 900 of the 1000 dollars are spent. The purchase saves the merged list, and this is what
    // finally removes Alpha from the store.
    g->TryPurchaseItem(g->GetItemByName("Gamma"), nullptr);
    EXPECT_EQ(EventCount("player_buy_car"), 1);
    EXPECT_EQ(store->GetString("UniversalTuning_Garage_").find("Alpha"), std::string::npos);
    g->TryPurchaseItem(g->GetItemByName("Beta"), nullptr);  // a select, not a purchase
    EXPECT_EQ(EventCount("player_buy_car"), 1);
}

TEST_F(CatalogueTest, ReadyOnlyForTheOwnedSelectedCar) {
    auto* g = MakeGarage({Item("Beta", 0, Currency::Dollars, true, true), Item("Gamma", 900)});
    auto* button = SceneNode::Create("Main Button")->AddComponent<engine::Button>();
    auto* label = SceneNode::Create("Label")->AddComponent<engine::Text>();
    // Set before the garage's first frame, so the button and its label are there when the list is
    // filled.
    g->_statsUI.UniversalButton.Reset(button);
    g->_statsUI.UniversalButtonText.Reset(label);
    RunFor(0.1);
    int ready = 0;
    g->ReadyAction = [&] { ++ready; };
    g->LoadItemPreview(g->GetItemByName("Gamma"), false, false);
    EXPECT_EQ(label->Content, "buy");
    // The label depends on two things: the car must be owned and selected, and a ReadyAction must
    // be set.
    g->LoadItemPreview(g->GetSelectedItem(), false, false);
    EXPECT_EQ(label->Content, "ready");
    button->Press();
    EXPECT_EQ(ready, 1);
    // Without a handler the same car reads "selected", and pressing the button must do nothing, so
    // the count stays at 1.
    g->ReadyAction = nullptr;
    g->LoadItemPreview(g->GetSelectedItem(), false, false);
    EXPECT_EQ(label->Content, "selected");
    button->Press();
    EXPECT_EQ(ready, 1);
}

// Rows made per menu visit show pictures made per visit: once a picture is gone its shown copy
// goes too (the menu grew by every visit's row pictures), while a picture still held keeps its own.
TEST_F(CatalogueTest, APictureGoneIsDroppedOnceAnotherIsShownAndAHeldOneStays) {
    // The pixel data has four bytes per pixel: 4 × 4 × 4 = 64. The pictures differ in width (4, 8
    // and 2), so the checks at the end can tell whose copy an id leads to.
    auto held = std::make_shared<engine::Texture>(4, 4, std::vector<uint8_t>(64, 200));
    SceneNode* node = SceneNode::Create("Pictures");
    auto* a = node->AddComponent<engine::Image>();
    auto* b = node->AddComponent<engine::Image>();
    auto* c = node->AddComponent<engine::Image>();
    ShowPicture(a, held);
    // Only the id is kept outside the block. It does not own the texture, so it cannot keep the
    // copy alive.
    engine::TextureId goneId = 0;
    {
        auto gone = std::make_shared<engine::Texture>(8, 8, std::vector<uint8_t>(256, 100));
        ShowPicture(b, gone);
        goneId = b->Sprite.Texture;
        ASSERT_NE(engine::TextureRegistry::Get(goneId), nullptr);
    }
    auto next = std::make_shared<engine::Texture>(2, 2, std::vector<uint8_t>(16, 50));
    // The copy is not removed at the moment its picture goes; showing the next picture does the
    // clearing. Without this call the old id would not be expected to be gone.
    ShowPicture(c, next);
    EXPECT_EQ(engine::TextureRegistry::Get(goneId), nullptr) << "the copy of a picture gone was kept";
    ASSERT_NE(engine::TextureRegistry::Get(a->Sprite.Texture), nullptr);
    EXPECT_EQ(engine::TextureRegistry::Get(a->Sprite.Texture)->Width, 4);
    EXPECT_EQ(engine::TextureRegistry::Get(c->Sprite.Texture)->Width, 2);
    SceneNode::Destroy(node);
}
