/*
 * Checks how the garage's appearance windows change the materials and meshes of the car on show,
 * and how that look reaches the car's copy in a driving scene. The fixture builds one car, a park
 * holding its catalogues and one window per category; the tests then preview, buy or switch
 * finishes through the windows and read the result from the car's renderers. Paint and vinyl write
 * to the same body slots, and rim design and rim colour to the same rim, so several tests look at
 * what one window's choice does to another's. The part-swap test at the end uses the plain garage
 * fixture and builds its own cars.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GarageFixture.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/economy/Economics.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/garage/AutoPark.h"
#include "game/garage/CarTransfer.h"
#include "game/garage/CarTuning.h"
#include "game/garage/TunablePart.h"
#include "game/garage/Garage.h"
#include "game/garage/GlassTint.h"
#include "game/garage/MaterialTypeHider.h"
#include "game/garage/Paint.h"
#include "game/garage/Skins.h"
#include "game/garage/Vinyl.h"
#include "game/garage/Wheels.h"
#include "game/garage/WheelsColor.h"
#include "game/menu/Menu.h"

using namespace game;
using engine::MaterialPtr;
using engine::MeshRenderer;
using engine::SceneNode;

namespace {
// Each call makes a separate object, even for a name already used. The transfer test relies on
// this: it has two materials called "Glass" and compares pointers to see which one was put on.
MaterialPtr Mat(const std::string& name, engine::Color c = engine::Color::White()) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetMainColor(c);
    return m;
}
// The at() call throws when the renderer has fewer slots than asked for, so a lost material cannot
// turn into a read past the end.
std::string Name(MeshRenderer* r, size_t slot = 0) { return r->SharedMaterials().at(slot)->Name; }
}  // namespace

// A coupe on show with a painted body, a painted door, a window and one rim, and every
// appearance window on the menu node with its catalogue in the park.
class AppearanceTest : public GarageFixture {
protected:
    // Fields are filled in before the final Tick, so the components find their catalogues,
    // references and row templates in place when they start. The park shows the car before the
    // windows are made, because their items come from the catalogues of the car on show.
    void SetUp() override {
        GarageFixture::SetUp();
        menu = SceneNode::Create("Menu");
        auto* garage = menu->AddComponent<Garage>();
        garage->_items = {Item("Coupe", 0, Currency::Dollars, true, true)};
        garage->_elementTemplate = RowTemplate();
        garage->_contentNode.Reset(SceneNode::Create("Car Rows", menu));
        SceneNode* car = SceneNode::Create("Coupe");
        // Slot 0 holds paint and slot 1 holds trim, on the body and the door alike. The door hangs
        // under the body and the window under the door; the copy in the transfer test has to
        // repeat these names and this nesting, since parts are matched by their path.
        body = Renderer("Body", car, {red, trim});
        door = Renderer("DoorFL", body->Node(), {red, trim});
        window = Renderer("WindowFL", door->Node(), {glass});
        // The rim starts with a material that no rim colour refers to, so a later "RimGold" must
        // have come from the rim colour window.
        rim = Renderer("Rim", car, {Mat("Chrome"), trim});
        rim->Node()->AddComponent<engine::MeshHolder>();
        garage->_items[0].GarageData.WheelsRenders = {engine::Ref<MeshRenderer>(rim)};

        auto* park = SceneNode::Create("Park")->AddComponent<AutoPark>();
        AutoPark::VehicleInfo info;
        info.Name = "Coupe";
        info.Object.Reset(car);
        // Apart from vinyl, each category has a free item that is already bought and selected,
        // plus one that must be paid for. Vinyl has no starting choice, so the car begins in red
        // paint.
        info.Items = {{"Paint", {Item("Red", 0, Currency::Dollars, true, true), Item("Blue", 100)}},
                      {"Vinyl", {Item("Flames", 100)}},
                      {"Wheels", {Item("Classic", 0, Currency::Dollars, true, true), Item("Mesh", 100)}},
                      {"WheelsColor", {Item("Chrome", 0, Currency::Dollars, true, true), Item("Gold", 50)}},
                      {"GlassTint", {Item("Clear", 0, Currency::Dollars, true, true), Item("Limo", 50)}}};
        park->_vehicles.push_back(info);
        park->ShowVehicle("Coupe");

        paint = Window<Paint>("Paint");
        // The reference names repeat the catalogue's item names. That is how the item "Blue" leads
        // to the material "CarPaintBlue"; a name that differs would leave the item without a
        // material.
        paint->_itemReferences = {{"Red", red, nullptr}, {"Blue", blue, nullptr}};
        vinyl = Window<Vinyl>("Vinyl");
        vinyl->_itemReferences = {{"Flames", flames, nullptr}};
        wheels = Window<Wheels>("Wheels");
        classicMesh = std::make_shared<engine::Mesh>();
        meshMesh = std::make_shared<engine::Mesh>();
        // Both designs bring chrome as their own material, so a rim that is still gold after a
        // change of design must have been coloured again. The scale of 1.1 on the second design
        // makes the swap visible on the node as well as in the mesh.
        wheels->_itemReferences = {{"Classic", nullptr, classicMesh, {chrome, trim}, engine::Vec3(1), nullptr},
                                   {"Mesh", nullptr, meshMesh, {chrome, trim}, engine::Vec3(1.1f), nullptr}};
        colour = Window<WheelsColor>("WheelsColor");
        colour->_itemReferences = {{"Chrome", chrome, nullptr}, {"Gold", gold, nullptr}};
        tint = Window<GlassTint>("GlassTint");
        tint->_itemReferences = {{"Clear", glass}, {"Limo", limo}};
        // Several frames are needed because the garage fills its list only two frames after its
        // start.
        Tick(6);
    }
    MeshRenderer* Renderer(const char* name, SceneNode* parent, std::vector<MaterialPtr> mats) {
        auto* r = SceneNode::Create(name, parent)->AddComponent<MeshRenderer>();
        r->SetSharedMaterials(std::move(mats));
        return r;
    }
    // The key must be one of the category names given to the park in SetUp, because it picks the
    // catalogue that the window lists.
    template <class W>
    W* Window(const char* key) {
        auto* w = menu->AddComponent<W>();
        w->_saveManagerKey = key;
        w->_elementTemplate = RowTemplate();
        w->_contentNode.Reset(SceneNode::Create(std::string(key) + " Rows", menu));
        return w;
    }

    // GoogleTest builds a new fixture object for each test, so these materials are made afresh and
    // a float changed in one test cannot show up in the next.
    MaterialPtr red = Mat("CarPaintRed", {0.7f, 0.1f, 0.1f}), blue = Mat("CarPaintBlue", {0.1f, 0.2f, 0.7f});
    MaterialPtr flames = Mat("VinylFlames"), trim = Mat("BlackTrim"), glass = Mat("Glass"), limo = Mat("GlassDark");
    MaterialPtr chrome = Mat("RimChrome"), gold = Mat("RimGold");
    engine::MeshPtr classicMesh, meshMesh;
    SceneNode* menu = nullptr;
    MeshRenderer *body = nullptr, *door = nullptr, *window = nullptr, *rim = nullptr;
    Paint* paint = nullptr;
    Vinyl* vinyl = nullptr;
    Wheels* wheels = nullptr;
    WheelsColor* colour = nullptr;
    GlassTint* tint = nullptr;
};

TEST_F(AppearanceTest, PaintFinishesSetTheirFloatsOnEveryPaintedSlotAndUnknownKeysChangeNothing) {
    struct Case {
        const char* key;
        float metallic, gloss;
    };
    // "metal" is the beginning of "metallic" and both have a gloss of 1, so a key matched only by
    // its first letters would show up as a metallic value of 1 instead of 0.02, or the other way
    // round.
    for (Case c : {Case{"matte", 0, 0}, Case{"metal", 1, 1}, Case{"metallic", 0.02f, 1}}) {
        SCOPED_TRACE(c.key);
        paint->OnMatSwitch(c.key);
        for (MeshRenderer* r : {body, door}) {
            // The suffix shows that the renderer holds its own copy of the material. The finish is
            // written to that copy, which is why the gloss of the shared red material can stay at
            // 0.5.
            EXPECT_EQ(Name(r), "CarPaintRed (Instance)");
            // The fallback of -1 is a value that no finish uses, so a float that was never set
            // cannot pass for the 0 of matte.
            EXPECT_FLOAT_EQ(r->SharedMaterials()[0]->GetFloat("_Metallic", -1), c.metallic);
            EXPECT_FLOAT_EQ(r->SharedMaterials()[0]->GetFloat("_Glossiness", -1), c.gloss);
            EXPECT_EQ(Name(r, 1), "BlackTrim");  // trim is not paint
        }
        EXPECT_FLOAT_EQ(red->GetFloat("_Glossiness"), 0.5f);  // the designer's material is left as it was
    }
    // A key that is no finish (the settings' quality switchers share the name pattern), and a
    // switch while nothing is on preview: nothing changes, nothing breaks.
    paint->OnMatSwitch("material_shiny");
    // The loop above ended on metallic, and the unknown key must leave that choice standing.
    EXPECT_EQ(paint->CurrentMaterialType(), MaterialType::metallic);
    paint->LoadItemPreview(nullptr, false, false);
    paint->OnMatSwitch("matte");
    // The choice of finish is remembered even with no item on preview, but it is not applied: the
    // body still has the gloss of 1 from the metallic pass.
    EXPECT_EQ(paint->CurrentMaterialType(), MaterialType::matte);
    EXPECT_FLOAT_EQ(body->SharedMaterials()[0]->GetFloat("_Glossiness", -1), 1);
}

TEST_F(AppearanceTest, VinylAndPaintDressEachOthersSlotsAndASelectionClearsTheOther) {
    // The finish is chosen in the paint window before any vinyl is shown, so a gloss of 0 on the
    // vinyl below means the two windows share it.
    paint->OnMatSwitch("matte");
    vinyl->LoadItemPreview(vinyl->GetItemByName("Flames"), false, false);
    EXPECT_EQ(Name(body), "VinylFlames (Instance)");
    EXPECT_EQ(Name(door), "VinylFlames (Instance)");
    EXPECT_FLOAT_EQ(body->SharedMaterials()[0]->GetFloat("_Glossiness", -1), 0);  // the car's finish holds for vinyl
    paint->LoadItemPreview(paint->GetItemByName("Blue"), false, false);
    EXPECT_EQ(Name(body), "CarPaintBlue (Instance)");

    // Enough for both purchases below, at 100 each.
    Economics::SetDollarsStatic(500);
    vinyl->TryPurchaseItem(vinyl->GetItemByName("Flames"), nullptr);
    EXPECT_TRUE(vinyl->GetItemByName("Flames")->IsSelected);
    EXPECT_EQ(paint->GetSelectedItem(), nullptr);
    // The saved list is checked besides the one in memory: a selection left in the store could
    // bring back a paint and a vinyl both selected at the next load.
    auto storedPaint = UniversalTuningSaver::LoadItems("Paint", "Coupe");
    ASSERT_FALSE(storedPaint.empty());
    for (auto& i : storedPaint) EXPECT_FALSE(i.IsSelected) << i.Name;
    // Buying a paint hands the body back to paint and drops the vinyl.
    paint->TryPurchaseItem(paint->GetItemByName("Blue"), nullptr);
    EXPECT_EQ(Name(body), "CarPaintBlue (Instance)");
    EXPECT_EQ(vinyl->GetSelectedItem(), nullptr);
    EXPECT_EQ(EventCount("player_change_color"), 0);  // a purchase is not a change of a bought colour
    // Red was bought from the start, so this call only selects it, and that is the case the event
    // counts.
    paint->TryPurchaseItem(paint->GetItemByName("Red"), nullptr);
    EXPECT_EQ(EventCount("player_change_color"), 1);
}

TEST_F(AppearanceTest, LeavingAWindowAfterPreviewingPutsTheChosenLookBack) {
    // Three previews are left open at once. The vinyl comes last, so the body wears flames when
    // the windows are left, although nothing was bought.
    paint->LoadItemPreview(paint->GetItemByName("Blue"), false, false);  // not owned
    tint->LoadItemPreview(tint->GetItemByName("Limo"), false, false);
    vinyl->LoadItemPreview(vinyl->GetItemByName("Flames"), false, false);
    EXPECT_EQ(Name(window), "GlassDark");
    // Vinyl takes its turn after paint and has no selected item to go back to, so its return must
    // not disturb the red body. The element type is spelled out because the three pointers have
    // different classes and share only the base.
    for (UniversalTuning* w : std::vector<UniversalTuning*>{paint, vinyl, tint}) w->ReturnSelectedItem();
    EXPECT_EQ(Name(body), "CarPaintRed (Instance)");
    EXPECT_EQ(Name(door), "CarPaintRed (Instance)");
    EXPECT_EQ(Name(window), "Glass");
    EXPECT_EQ(paint->CurrentItem()->Name, "Red");
}

TEST_F(AppearanceTest, ANewRimDesignKeepsTheChosenRimColour) {
    // The rim finish is kept in "_Smoothness", whereas body paint uses "_Glossiness", so the two
    // are read under different names.
    colour->OnMatSwitch("matte");
    colour->LoadItemPreview(colour->GetItemByName("Gold"), false, false);
    EXPECT_EQ(Name(rim), "RimGold (Instance)");
    EXPECT_FLOAT_EQ(rim->SharedMaterials()[0]->GetFloat("_Smoothness", -1), 0);
    // This puts the design's own chrome and trim on the rim, so the gold has to be applied again
    // afterwards. The mesh and the scale are already in place when the call returns; the colour is
    // not.
    wheels->LoadItemPreview(wheels->GetItemByName("Mesh"), false, false);
    EXPECT_EQ(rim->Node()->GetComponent<engine::MeshHolder>()->SharedMesh(), meshMesh);
    EXPECT_FLOAT_EQ(rim->Node()->LocalScale().x, 1.1f);
    Tick();  // the colour is put on the new rims at the end of the frame
    EXPECT_EQ(Name(rim), "RimGold (Instance)");
    // Both slots become copies, yet the trim keeps its name: only slot 0 takes the rim colour.
    EXPECT_EQ(Name(rim, 1), "BlackTrim (Instance)");
}

TEST_F(AppearanceTest, TheFinishSwitcherShowsOnlyInThePaintAndRimColourWindows) {
    auto* m = menu->AddComponent<Menu>();
    auto* hider = menu->AddComponent<MaterialTypeHider>();
    hider->_materialSwitcher.Reset(SceneNode::Create("Finish Row"));
    Tick();
    // "Customize Wheel Color" and "Customize Wheels" begin alike, so a test for "Customize Wheel"
    // alone would show the row in both. Inside the loop, the name window stands for the title and
    // hides the fixture's renderer.
    for (auto [window, shown] : std::vector<std::pair<const char*, bool>>{{"Customize Paint", true},
                                                                           {"Customize Vinyl", false},
                                                                           {"Customize Wheel Color", true},
                                                                           {"Customize Wheels", false},
                                                                           {"Customize Skin", false}}) {
        // An empty callback gives the menu an entry under this title, so the window can be opened
        // without building a canvas for it.
        m->CustomCanvases[window] = [] {};
        m->OpenWindow(window);
        EXPECT_EQ(hider->_materialSwitcher->ActiveSelf(), shown) << window;
    }
}

TEST_F(AppearanceTest, ASkinPreviewJumpsOnceAndSwapsTheModelMidJump) {
    auto* skins = menu->AddComponent<Skins>();
    skins->_saveManagerKey = "Skins";
    skins->_elementTemplate = RowTemplate();
    skins->_contentNode.Reset(SceneNode::Create("Skin Rows", menu));
    // The skins get their list directly, as the garage does, and not from the catalogues of the
    // car on show.
    skins->_items = {Item("DriverMan", 0, Currency::Dollars, true, true), Item("DriverRacer", 100)};
    SceneNode* root = SceneNode::Create("Menu Drivers");
    SceneNode* man = SceneNode::Create("DriverMan", root);
    SceneNode* racer = SceneNode::Create("DriverRacer", root);
    skins->_itemReferences = {{"DriverMan", nullptr, engine::Ref<SceneNode>(man), nullptr},
                              {"DriverRacer", nullptr, engine::Ref<SceneNode>(racer), nullptr}};
    // The jump moves this parent node and not a single driver, so the height carries over when one
    // model is switched off and the other on in mid-air.
    skins->_driverRoot.Reset(root);
    Tick(3);
    ASSERT_TRUE(skins->CurrentReference());
    EXPECT_EQ(skins->CurrentReference()->Name, "DriverMan");
    // Both drivers are created the same way, so the start has to leave on only the one whose item
    // is selected.
    EXPECT_TRUE(man->ActiveSelf());
    EXPECT_FALSE(racer->ActiveSelf());

    skins->LoadItemPreview(skins->GetItemByName("DriverMan"), false, false);
    EXPECT_FALSE(skins->IsJumping());  // the driver on show: no second jump
    skins->LoadItemPreview(skins->GetItemByName("DriverRacer"), false, false);
    EXPECT_TRUE(skins->IsJumping());
    Tick(20);  // 0.33 s: in the air, not swapped yet
    EXPECT_GT(root->LocalPosition().y, 0.1f);
    EXPECT_EQ(skins->CurrentReference()->Name, "DriverMan");
    Tick(20);  // 0.67 s: swapped
    EXPECT_EQ(skins->CurrentReference()->Name, "DriverRacer");
    EXPECT_TRUE(racer->ActiveSelf());
    EXPECT_FALSE(man->ActiveSelf());
    // That makes 70 frames, about 1.17 s at the rate the times above imply. By then the jump has
    // ended and the root is back at height 0.
    Tick(30);
    EXPECT_FALSE(skins->IsJumping());
    EXPECT_FLOAT_EQ(root->LocalPosition().y, 0);
}

// The driving scene's copy takes the captured names by exact name first, and only the paints
// take the paint finish.
TEST_F(AppearanceTest, TheTransferPutsTheExactMaterialOnAndFinishesOnlyPaint) {
    auto* t = SceneNode::Create("Transfer")->AddComponent<CarTransfer>();
    // These share their names with the car's own materials but are different objects, so the
    // pointer checks below tell whether the resource was really put on.
    MaterialPtr resGlass = Mat("Glass"), resDark = Mat("GlassDark"), resBlue = Mat("CarPaintBlue");
    t->_resourcesMaterials = {resDark, resGlass, resBlue};
    paint->OnMatSwitch("matte");
    paint->LoadItemPreview(paint->GetItemByName("Blue"), false, false);
    // The parent of the body is the car's root node. The names are captured here, after the
    // preview, so they hold blue and not the red of the purchased item.
    t->GetRenders(body->Node()->Parent());
    EXPECT_TRUE(t->HasPaintFinish);
    EXPECT_EQ(t->BodyPaint, MaterialType::matte);

    SceneNode* copy = SceneNode::Create("Coupe");
    MeshRenderer* b = Renderer("Body", copy, {red, trim});
    MeshRenderer* d = Renderer("DoorFL", b->Node(), {red, trim});
    MeshRenderer* w = Renderer("WindowFL", d->Node(), {glass});
    t->SetRenders(copy);
    // The resource itself goes on the copy, not an instance of it, so the finish is written to the
    // resource and can be read from it two lines down.
    EXPECT_EQ(b->SharedMaterials()[0], resBlue);
    EXPECT_EQ(w->SharedMaterials()[0], resGlass);  // not "GlassDark", listed first
    EXPECT_FLOAT_EQ(resBlue->GetFloat("_Glossiness", -1), 0);
    EXPECT_FLOAT_EQ(resGlass->GetFloat("_Glossiness"), 0.5f);  // glass keeps its own
}

// Part swaps in a driving scene follow the stored list of used parts, and only there.
TEST_F(GarageFixture, CarTuningShowsTheStoredPartsOnlyInAGameplayScene) {
    auto a = std::make_shared<engine::Mesh>(), b = std::make_shared<engine::Mesh>(), stray = std::make_shared<engine::Mesh>();
    // Builds a car whose spoiler starts on mesh a at index 0. "Wing" stands for index 1, which is
    // mesh b, so a spoiler at index 1 has followed the stored list. The flag is set before the
    // first Tick, when the stored list is applied.
    auto make = [&](bool gameplay) {
        SceneNode* car = SceneNode::Create("Car");
        auto* spoiler = SceneNode::Create("Spoiler", car)->AddComponent<TunablePart>();
        spoiler->Node()->AddComponent<engine::MeshHolder>()->SetSharedMesh(a);
        spoiler->_availableParts = {a, b};
        auto* tuning = car->AddComponent<CarTuning>();
        tuning->_isOnGameplayScene = gameplay;
        tuning->Categories = {{"Spoiler", engine::Ref<TunablePart>(spoiler), {}, {{"Low", 0, 0}, {"Wing", 1, 300}}}};
        return spoiler;
    };
    // Both cars see this same list, so the only thing that can make their results differ is the
    // gameplay flag.
    store->SetString("Tuning_UsedParts", R"({"list":["Wing"]})");
    TunablePart* driven = make(true);
    TunablePart* shown = make(false);
    Tick();
    EXPECT_EQ(driven->SelectedPartIndex(), 1);
    EXPECT_EQ(driven->Node()->GetComponent<engine::MeshHolder>()->SharedMesh(), b);
    EXPECT_EQ(shown->SelectedPartIndex(), 0);
    // A mesh that is not one of the part's, or an index past the list, changes nothing.
    driven->SetPart(stray);
    // The part has two meshes, so the valid indices are 0 and 1.
    driven->SetPart(7);
    EXPECT_EQ(driven->SelectedPartIndex(), 1);
    EXPECT_EQ(driven->Node()->GetComponent<engine::MeshHolder>()->SharedMesh(), b);
}
