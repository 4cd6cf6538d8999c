/*
 * Checks where widgets end up on screen, and which group state reaches them. The tests set
 * anchors, pivots, offsets, rotation or scale in canvas units with y upwards, run `Layout()`, and
 * compare the result in screen pixels with y downwards. At 1920x1080 the scale is 1, so canvas
 * units and pixels agree; other screen sizes test the scaling. The last two tests turn to canvas
 * groups: how their states combine along the tree, and whether the copy that the layout stores for
 * placed nodes matches a fresh walk.
 */
#include <functional>
#include <utility>
#include <vector>
#include <cmath>

#include "UiTestFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using uitest::ExpectRect;

namespace {

class UiLayout : public uitest::UiFixture {};

TEST_F(UiLayout, ScaleFactorBlendsWidthAndHeightInLogSpace) {
    struct Case {
        Vec2 Screen;
        // Match 0 follows the width, 1 the height. 3840x1080 has ratios 2 and 1, and halfway
        // between them in log space is 2^0.5 = 1.414, where a plain average would give 1.5.
        float Match, Expected;
    } cases[] = {
        {{1920, 1080}, 0.5f, 1.0f},      {{960, 540}, 0.5f, 0.5f},   {{3840, 1080}, 0.5f, std::sqrt(2.0f)},
        {{3840, 1080}, 0.0f, 2.0f},      {{3840, 1080}, 1.0f, 1.0f}, {{1280, 720}, 0.5f, 2.0f / 3.0f},
    };
    for (const auto& c : cases) {
        canvas->MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(canvas->ScaleFactorFor(c.Screen), c.Expected, 1e-4f) << c.Screen.x << "x" << c.Screen.y;
    }
    canvas->ScaleMode = Canvas::Scaling::ConstantPixelSize;
    canvas->ConstantScaleFactor = 2;
    // In this mode the screen size has no influence; 640x480 would otherwise give a factor far
    // below 1.
    EXPECT_FLOAT_EQ(canvas->ScaleFactorFor({640, 480}), 2.0f);
}

TEST_F(UiLayout, StretchedPanelWithInsetsFollowsTheScreen) {
    auto* panel = RectTransform::Create("Panel", Root());
    panel->Stretch();
    panel->SetLeft(10);
    panel->SetRight(20);
    panel->SetTop(30);
    panel->SetBottom(40);
    EXPECT_FLOAT_EQ(panel->Right(), 20);
    EXPECT_FLOAT_EQ(panel->Top(), 30);
    // Insets count inwards while offsets are measured from the anchors with y upwards, so right 20
    // and top 30 appear as negative numbers.
    EXPECT_EQ(panel->OffsetMax(), Vec2(-20, -30));

    ui->Layout();
    // Width 1920 - 10 - 20 = 1890 and height 1080 - 30 - 40 = 1010. Half the screen size halves
    // these numbers, insets included.
    ExpectRect(panel->ScreenRect(), 10, 30, 1890, 1010);
    ui->SetScreenSize(960, 540);
    ui->Layout();
    ExpectRect(panel->ScreenRect(), 5, 15, 945, 505);
    // A wider screen: scale sqrt(2), the canvas gets wider in canvas units, insets keep their units.
    ui->SetScreenSize(3840, 1080);
    ui->Layout();
    float s = std::sqrt(2.0f);
    // The insets are multiplied by the scale but the screen edges are not: both side insets
    // together take 30 * s off the 3840 pixels.
    ExpectRect(panel->ScreenRect(), 10 * s, 30 * s, 3840 - 30 * s, 1080 - 70 * s, 1e-2f);
}

TEST_F(UiLayout, PivotAnchorsAndNestedRects) {
    // Top-right corner widget, pivot in its own top-right corner.
    auto* corner = Widget("Corner", Root(), {1, 1}, {-10, -10}, {200, 100});
    corner->Pivot = {1, 1};
    // A centred panel with a child stretched over its left half, inset by 5.
    auto* panel = Widget("Panel", Root(), {0.5f, 0.5f}, {0, 0}, {400, 300});
    auto* half = RectTransform::Create("Half", panel->Node());
    half->AnchorMin = {0, 0};
    half->AnchorMax = {0.5f, 1};
    half->SizeDelta = {0, 0};
    half->SetOffsetMin({5, 5});
    half->SetOffsetMax({-5, -5});
    // Bottom-left pivot: the anchored position moves the widget's bottom-left corner.
    auto* bl = Widget("BottomLeft", Root(), {0, 0}, {50, 60}, {10, 20});
    bl->Pivot = {0, 0};

    ui->Layout();
    // The right edge is at 1920 - 10 and the width is 200, so x is 1710.
    ExpectRect(corner->ScreenRect(), 1710, 10, 200, 100);
    ExpectRect(panel->ScreenRect(), 760, 390, 400, 300);
    // The panel's left half covers x 760..960; 5 off each side gives 765 and a width of 190.
    ExpectRect(half->ScreenRect(), 765, 395, 190, 290);
    // The bottom edge is 60 above the screen's, at y 1020, and the height of 20 puts the top at
    // 1000.
    ExpectRect(bl->ScreenRect(), 50, 1000, 10, 20);
    ui->SetScreenSize(960, 540);
    ui->Layout();
    ExpectRect(corner->ScreenRect(), 855, 5, 100, 50);
    ExpectRect(half->ScreenRect(), 382.5f, 197.5f, 95, 145);
}

TEST_F(UiLayout, OffsetSettersKeepTheOppositeCorner) {
    // Separate anchors and an off-centre pivot make this the hard case: moving one corner has to
    // change both size and position, weighted by the pivot. The top-right corner starts at 12 +
    // 0.75 * 80 = 72 and -7 + 0.25 * 40 = 3 from its anchor, and must still be there after the
    // bottom-left one moves.
    auto* rt = Widget("W", Root(), {0.2f, 0.3f}, {12, -7}, {80, 40});
    rt->AnchorMax = {0.6f, 0.9f};
    rt->Pivot = {0.25f, 0.75f};
    Vec2 max = rt->OffsetMax();
    rt->SetOffsetMin({-3, 4});
    EXPECT_NEAR(rt->OffsetMax().x, max.x, 1e-4f);
    EXPECT_NEAR(rt->OffsetMax().y, max.y, 1e-4f);
    EXPECT_NEAR(rt->OffsetMin().x, -3, 1e-4f);
    Vec2 min = rt->OffsetMin();
    rt->SetOffsetMax({9, -11});
    EXPECT_NEAR(rt->OffsetMin().x, min.x, 1e-4f);
    EXPECT_NEAR(rt->OffsetMin().y, min.y, 1e-4f);
    EXPECT_NEAR(rt->OffsetMax().y, -11, 1e-4f);
}

TEST_F(UiLayout, RotationAndScaleTurnAboutThePivotForHits) {
    auto* rt = Widget("Bar", Root(), {0.5f, 0.5f}, {0, 0}, {200, 100});
    rt->Rotation = 90;
    // Its centre is 5 inside the bar's right end, so 95 from the pivot. A quarter turn keeps that
    // distance and points it upwards.
    auto* child = Widget("Tip", rt->Node(), {1, 0.5f}, {-5, 0}, {10, 10});
    ui->Layout();
    // Turned a quarter: now 100 wide and 200 tall around the screen centre.
    EXPECT_TRUE(rt->ContainsScreenPoint({960, 540 + 90}));
    EXPECT_FALSE(rt->ContainsScreenPoint({960 + 90, 540}));
    ExpectRect(rt->ScreenRect(), 910, 440, 100, 200, 1e-2f);
    // The child at the bar's right end turns with it: counter-clockwise puts it at the top.
    Vec2 c = child->ScreenRect().Center();
    EXPECT_NEAR(c.x, 960, 1e-2f);
    EXPECT_NEAR(c.y, 540 - 95, 1e-2f);

    rt->Rotation = 0;
    rt->Scale = {2, 0.5f};
    ui->Layout();
    // Scaling about the centre: 200 * 2 = 400 wide and 100 * 0.5 = 50 tall, still centred on (960,
    // 540).
    ExpectRect(rt->ScreenRect(), 760, 515, 400, 50, 1e-2f);
    // A scale of zero leaves no area and can't be inverted to map a screen point back, so even the
    // pivot itself must count as outside.
    rt->Scale = {0, 0};
    ui->Layout();
    EXPECT_FALSE(rt->ContainsScreenPoint({960, 540}));
}

TEST_F(UiLayout, WorldSpaceCanvasFollowsItsProjectedPoint) {
    auto* world = MakeCanvas("Nameplate", 0);
    world->RenderMode = Canvas::Mode::WorldSpace;
    world->WorldSize = {200, 50};
    std::optional<Vec2> projected = Vec2(300, 400);
    // Captures the variable by reference, so changing `projected` later moves or hides the canvas
    // without setting the callback again.
    world->WorldToScreen = [&](Vec3) { return projected; };
    auto* label = RectTransform::Create("Back", world->Node());
    label->Stretch();
    label->Node()->AddComponent<Image>();
    ui->Layout();
    // The 200x50 canvas is centred on the projected point (300, 400).
    ExpectRect(label->ScreenRect(), 200, 375, 200, 50);
    EXPECT_TRUE(ui->IsPointerOverUI({210, 380}));
    projected.reset();  // behind the camera
    // No layout call comes before this check: the hit test has to notice by itself that the point
    // is gone.
    EXPECT_FALSE(ui->IsPointerOverUI({210, 380}));
}

TEST_F(UiLayout, GroupsCombineDownTheTree) {
    auto* outer = RectTransform::Create("Outer", Root());
    auto* g1 = outer->Node()->AddComponent<CanvasGroup>();
    g1->Alpha = 0.5f;
    auto* inner = RectTransform::Create("Inner", outer->Node());
    auto* g2 = inner->Node()->AddComponent<CanvasGroup>();
    g2->Alpha = 0.4f;
    g2->Interactable = false;
    auto* leaf = RectTransform::Create("Leaf", inner->Node());

    auto s = CanvasGroup::StateAt(leaf->Node());
    // Alphas multiply, 0.5 * 0.4, while for the two flags a single group saying no is enough.
    EXPECT_FLOAT_EQ(s.Alpha, 0.2f);
    EXPECT_FALSE(s.Interactable);
    EXPECT_TRUE(s.BlocksRaycasts);
    g1->BlocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::StateAt(leaf->Node()).BlocksRaycasts);
    // Cuts off the outer group entirely, so its alpha and its raycast flag stop counting.
    // Switching this group off afterwards also removes the cut, and the outer 0.5 applies again.
    g2->IgnoreParentGroups = true;
    s = CanvasGroup::StateAt(leaf->Node());
    EXPECT_FLOAT_EQ(s.Alpha, 0.4f);
    EXPECT_TRUE(s.BlocksRaycasts);
    g2->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::StateAt(leaf->Node()).Alpha, 0.5f);
}

// The layout hands each placed node the fade state CanvasGroup::StateAt would give it, so the
// widgets' colour states need not walk up the tree each frame. It must agree with StateAt however
// the groups sit: above the canvas, on the canvas, several on one node (StateAt applies a node's
// last group first), ignoring their parents, switched off, more of them than fit inline.
TEST_F(UiLayout, PlacedNodesCarryTheGroupStateTheirWidgetsAsk) {
    auto* above = SceneNode::Create("Above");
    canvas->Node()->SetParent(above);
    auto* aboveGroup = above->AddComponent<CanvasGroup>();
    auto* canvasGroup = canvas->Node()->AddComponent<CanvasGroup>();
    auto* panel = RectTransform::Create("Panel", Root());
    auto* first = panel->Node()->AddComponent<CanvasGroup>();
    auto* second = panel->Node()->AddComponent<CanvasGroup>();
    auto* crowd = RectTransform::Create("Crowd", panel->Node());
    std::vector<CanvasGroup*> many;
    for (int i = 0; i < 6; ++i) many.push_back(crowd->Node()->AddComponent<CanvasGroup>());
    auto* button = RectTransform::Create("Button", crowd->Node())->Node()->AddComponent<Button>();
    auto* image = button->Node()->AddComponent<Image>();
    button->Colors.FadeDuration = 0;  // each frame shows its state's colour at once

    // The steps build on each other; nothing is reset between them, so their order matters. After
    // "the ignoring one switched off", for example, the first group still ignores the groups above
    // it, and the button becomes interactable again although both of those still say no.
    const std::vector<std::pair<const char*, std::function<void()>>> setups = {
        {"plain", [] {}},
        {"above the canvas", [&] { aboveGroup->Interactable = false; aboveGroup->Alpha = 0.5f; }},
        {"the canvas's own", [&] { canvasGroup->Interactable = false; }},
        {"first of two ignores its parents", [&] { first->IgnoreParentGroups = true; second->Interactable = false; }},
        {"second of two ignores its parents", [&] { second->IgnoreParentGroups = true; first->Alpha = 0.3f; }},
        {"the ignoring one switched off", [&] { second->SetEnabled(false); }},
        {"past the inline groups", [&] { many[5]->IgnoreParentGroups = true; many[4]->Interactable = false; many[1]->Alpha = 0.7f; }},
        {"a crowd member ignores", [&] { many[0]->IgnoreParentGroups = true; many[5]->BlocksRaycasts = false; }},
        {"all allowed again", [&] {
             for (CanvasGroup* g : {aboveGroup, canvasGroup, first, second}) g->Interactable = true;
             for (CanvasGroup* g : many) g->Interactable = true;
         }},
    };
    for (const auto& [name, setup] : setups) {
        setup();
        engine->Tick(1.0f / 60);  // the frame's layout, then the colour states
        size_t checked = 0;
        for (const UiItem& item : ui->Items()) {
            const CanvasGroup::State want = CanvasGroup::StateAt(item.Node);
            // Compared exactly, not within a tolerance: the stored state has to equal the walked
            // one.
            EXPECT_EQ(item.Inherited.Alpha, want.Alpha) << name << ": " << item.Node->Name;
            EXPECT_EQ(item.Inherited.Interactable, want.Interactable) << name << ": " << item.Node->Name;
            EXPECT_EQ(item.Inherited.BlocksRaycasts, want.BlocksRaycasts) << name << ": " << item.Node->Name;
            ++checked;
        }
        // Canvas, panel, crowd and button. Without this count an empty item list would pass the
        // loop unnoticed.
        EXPECT_EQ(checked, 4u) << name;
        const Color shown = button->IsInteractable() ? button->Colors.Normal : button->Colors.Disabled;
        const float m = button->Colors.ColorMultiplier;
        // Ties the stored state to something visible: with no fade time, the tint after one tick
        // must already be the colour for the current state, times the multiplier in all four
        // channels.
        EXPECT_EQ(image->Tint(), Color(shown.r * m, shown.g * m, shown.b * m, shown.a * m)) << name;
    }
}

}  // namespace
