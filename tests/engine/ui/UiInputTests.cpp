/*
 * Drives the UI with made-up pointer, wheel, text and key input and checks which widget reacts, in
 * what order and how often. Pointer tests press, move and release at pixel positions, with an
 * optional pointer id to tell fingers apart; the widgets' events then append to a log or vector
 * that the test compares. The scroll tests add a clipped list of rows, where the same drag has to
 * choose between scrolling and clicking. Several tests call `Layout()` before reading rectangles,
 * since scrolling and row changes show up in them only after that.
 */
#include <functional>
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerEventReceiver.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

class UiInput : public uitest::UiFixture {
protected:
    // Builds an image with a button on it and logs its click, enter and exit as "click A" and so
    // on. The name is captured by value because the listeners outlive this call. Two buttons with
    // one name write identical entries and can't be told apart in the log.
    Button* ButtonAt(const std::string& name, Vec2 centre, Vec2 size = {200, 80}, SceneNode* parent = nullptr) {
        Image* img = ImageAt(name, parent ? parent : Root(), centre, size);
        auto* b = img->Node()->AddComponent<Button>();
        b->OnClick.AddListener([this, name] { log.push_back("click " + name); });
        b->PointerEnter.AddListener([this, name](const PointerEventData&) { log.push_back("enter " + name); });
        b->PointerExit.AddListener([this, name](const PointerEventData&) { log.push_back("exit " + name); });
        return b;
    }
    // Counts exact matches, so "click A" doesn't include entries of a button called "AB".
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    std::vector<std::string> log;
};

TEST_F(UiInput, HitsTheTopMostTargetRespectingFlagsAndSortOrder) {
    Image* back = ImageAt("Back", Root(), {500, 500}, {200, 200});
    Image* front = ImageAt("Front", Root(), {500, 500}, {100, 100});
    // Back covers 400..600 and Front 450..550 on both axes. Siblings made later lie on top, so the
    // shared centre belongs to Front, while x 420 touches only Back.
    EXPECT_EQ(ui->Raycast({500, 500}), front->Node());
    EXPECT_EQ(ui->Raycast({420, 500}), back->Node());  // outside the front one
    EXPECT_EQ(ui->Raycast({50, 50}), nullptr);

    front->RaycastTarget = false;
    EXPECT_EQ(ui->Raycast({500, 500}), back->Node());
    front->RaycastTarget = true;
    auto* group = front->Node()->AddComponent<CanvasGroup>();
    // Has the same effect on the hit as switching off the image's own flag, but comes from a group
    // on the node.
    group->BlocksRaycasts = false;
    EXPECT_EQ(ui->Raycast({500, 500}), back->Node());
    // Invisible but still blocking: alpha alone does not let hits through.
    group->BlocksRaycasts = true;
    group->Alpha = 0;
    EXPECT_EQ(ui->Raycast({500, 500}), front->Node());
    front->Node()->SetActive(false);
    EXPECT_EQ(ui->Raycast({500, 500}), back->Node());

    // A canvas made later but sorted lower stays underneath; a higher one goes on top.
    auto* low = MakeCanvas("Low", -5);
    Image* lowImage = ImageAt("LowImage", low->Node(), {500, 500}, {300, 300});
    EXPECT_EQ(ui->Raycast({500, 500}), back->Node());
    // Takes effect at the next raycast, with no layout call in between.
    low->SortOrder = 5;
    EXPECT_EQ(ui->Raycast({500, 500}), lowImage->Node());
    EXPECT_TRUE(ui->IsPointerOverUI({500, 500}));
    EXPECT_FALSE(ui->IsPointerOverUI({1800, 1000}));
}

TEST_F(UiInput, ClickNeedsDownAndUpOnTheSameButton) {
    ButtonAt("A", {300, 300});
    ButtonAt("B", {700, 300});
    Click({300, 300});
    // The count of A stays at 1 through the next steps, so a wrong second click would show up as
    // 2.
    EXPECT_EQ(Count("click A"), 1);
    // Down on A, up on B: neither clicks.
    Press({300, 300});
    Move({700, 300});
    Release({700, 300});
    EXPECT_EQ(Count("click A"), 1);
    EXPECT_EQ(Count("click B"), 0);
    // Down on empty space, up on a button: no click either.
    Press({1500, 900});
    Move({700, 300});
    Release({700, 300});
    EXPECT_EQ(Count("click B"), 0);
    // A press on a child label reaches the button above it.
    auto* b = ButtonAt("C", {300, 700});
    auto* label = RectTransform::Create("Label", b->Node());
    label->Stretch();
    label->Node()->AddComponent<Text>()->RaycastTarget = true;
    EXPECT_EQ(ui->Raycast({300, 700}), label->Node());
    Click({300, 700});
    EXPECT_EQ(Count("click C"), 1);
}

TEST_F(UiInput, NoClickWhenSomethingSaysNo) {
    struct Case {
        const char* Name;
        // Puts one obstacle in the way of a click. The list mixes the button's own state, a group
        // on its parent and the input system as a whole.
        std::function<void(Button&)> Block;
    } cases[] = {
        {"button not interactable", [](Button& b) { b.Interactable = false; }},
        {"group not interactable", [](Button& b) { b.Node()->Parent()->AddComponent<CanvasGroup>()->Interactable = false; }},
        {"dispatcher off", [this](Button&) { ui->SetEnabled(false); }},
        {"button disabled", [](Button& b) { b.SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        // A new full-size holder for each case, so the group case can add its `CanvasGroup` to a
        // parent that no other case uses.
        auto* holder = RectTransform::Create(c.Name, Root());
        holder->Stretch();
        Button* b = ButtonAt("X", {400, 400}, {200, 80}, holder->Node());
        c.Block(*b);
        Click({400, 400});
        EXPECT_EQ(Count("click X"), 0) << c.Name;
        // The same button clicks once the block is gone.
        ui->SetEnabled(true);
        // Undoes the obstacles of the four cases without asking which one was applied; the group
        // exists only in its own case, hence the null check.
        b->Interactable = true;
        b->SetEnabled(true);
        if (auto* g = holder->Node()->GetComponent<CanvasGroup>()) g->Interactable = true;
        Click({400, 400});
        EXPECT_EQ(Count("click X"), 1) << c.Name;
        // Hides this case's button, because the next one is placed at the same spot. Together with
        // the cleared log this lets each case start from a count of 0.
        holder->Node()->SetActive(false);
        log.clear();
    }
}

TEST_F(UiInput, FingerSlidingAcrossButtonsEntersAndExits) {
    ButtonAt("A", {300, 300});
    ButtonAt("B", {700, 300});
    Press({300, 300}, 3);
    Move({700, 300}, 3);
    Move({1500, 900}, 3);
    Move({700, 300}, 3);
    Release({700, 300}, 3);
    // The last "exit B" comes from the release: a lifted finger no longer hovers over anything.
    // There is no click on B, because the press began on A.
    std::vector<std::string> expected{"enter A", "exit A", "enter B", "exit B", "enter B", "exit B"};
    EXPECT_EQ(log, expected);
    // The mouse keeps hovering after its button goes up.
    log.clear();
    Move({300, 300});
    Click({300, 300});
    // Unlike the finger above, the mouse leaves no "exit A" after its release.
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "click A"}));
}

TEST_F(UiInput, TwoFingersHoldTwoButtonsIndependently) {
    Button* gas = ButtonAt("Gas", {1700, 900});
    Button* brake = ButtonAt("Brake", {200, 900});
    // Pointer ids 0 and 1 keep two presses apart; releasing one must leave the other button held.
    Press({1700, 900}, 0);
    Press({200, 900}, 1);
    EXPECT_TRUE(gas->IsPointerDown());
    EXPECT_TRUE(brake->IsPointerDown());
    Release({200, 900}, 1);
    EXPECT_TRUE(gas->IsPointerDown());
    EXPECT_FALSE(brake->IsPointerDown());
    // Input switched off mid-press releases the held button, without a click.
    ui->SetEnabled(false);
    // The button must be let go at once, without waiting for a release event or a tick. Brake was
    // released normally before that, so it alone has a click.
    EXPECT_FALSE(gas->IsPointerDown());
    EXPECT_FALSE(gas->IsPointerInside());
    EXPECT_EQ(Count("click Gas"), 0);
    EXPECT_EQ(Count("click Brake"), 1);
}

TEST_F(UiInput, ReceiverGetsEventsOnAnyWidget) {
    Image* img = ImageAt("Pad", Root(), {960, 540}, {400, 400});
    auto* r = img->Node()->AddComponent<PointerEventReceiver>();
    std::vector<std::string> got;
    r->Down.AddListener([&](const PointerEventData&) { got.push_back("down"); });
    r->Up.AddListener([&](const PointerEventData&) { got.push_back("up"); });
    r->Enter.AddListener([&](const PointerEventData&) { got.push_back("enter"); });
    r->Exit.AddListener([&](const PointerEventData&) { got.push_back("exit"); });
    r->Click.AddListener([&](const PointerEventData&) { got.push_back("click"); });
    Vec2 total{0, 0};
    // Sums the movement reported by drag events, to show how much of the path they carry.
    r->Drag.AddListener([&](const PointerEventData& e) {
        got.push_back("drag");
        total += e.Delta;
    });
    r->EndDrag.AddListener([&](const PointerEventData&) { got.push_back("enddrag"); });
    Press({960, 540}, 0);
    Move({965, 540}, 0);   // under the threshold: no drag yet
    Move({1000, 540}, 0);  // begins and drags
    Release({1000, 540}, 0);
    // The receiver is both pressed and dragged, so its click survives the drag.
    std::vector<std::string> expected{"enter", "down", "drag", "up", "click", "enddrag", "exit"};
    EXPECT_EQ(got, expected);
    // The drag starts with the second move and reports only that step, 1000 - 965 = 35. The 5
    // pixels spent below the threshold aren't added afterwards.
    EXPECT_EQ(total, Vec2(35, 0));
}

TEST_F(UiInput, ButtonTintFadesInUnscaledTime) {
    Button* b = ButtonAt("A", {300, 300});
    auto* img = b->Node()->GetComponent<Image>();
    Tick();
    EXPECT_EQ(img->Tint(), b->Colors.Normal);
    Time::SetTimeScale(0);  // paused game: the UI still fades
    Move({300, 300});
    // Halfway through the fade: the tint has left the normal colour but not yet reached the
    // highlighted one. The next 0.06 s bring the total to 0.11 s, past the end of the fade.
    Tick(1, 0.05f);
    Color half = img->Tint();
    EXPECT_LT(half.r, 1.0f);
    EXPECT_GT(half.r, b->Colors.Highlighted.r);
    Tick(1, 0.06f);
    EXPECT_EQ(img->Tint(), b->Colors.Highlighted);
    Press({300, 300});
    Tick(1, 0.2f);
    EXPECT_EQ(img->Tint(), b->Colors.Pressed);
    // The pointer is still down at this point, so the disabled colour must win over the pressed
    // one.
    b->Interactable = false;
    Tick(1, 0.2f);
    EXPECT_EQ(img->Tint(), b->Colors.Disabled);
}

TEST_F(UiInput, SliderNotifiesOnlyOnChange) {
    Image* img = ImageAt("Slider", Root(), {960, 540}, {400, 40});
    auto* s = img->Node()->AddComponent<Slider>();
    s->MinValue = 0;
    s->MaxValue = 10;
    std::vector<float> seen;
    s->OnValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(3);
    s->SetValue(3);
    s->SetValue(42);   // clamps to 10
    s->SetValue(11);   // still 10: no notice
    // Changes the value silently. The following `SetValue(5)` then finds nothing to change, so
    // neither call adds to the list.
    s->SetValueWithoutNotify(5);
    s->SetValue(5);
    EXPECT_EQ(seen, (std::vector<float>{3, 10}));
    s->WholeNumbers = true;
    s->SetValue(6.6f);
    // 6.6 is rounded to the nearest whole number. This is the third notice, after 3 and 10.
    EXPECT_FLOAT_EQ(s->Value(), 7);
    // Pressing three quarters along sets the value; dragging follows.
    s->WholeNumbers = false;
    // The slider spans x 760..1160, so 300 of 400 pixels along a range of 0..10 gives 7.5; moving
    // back to 100 pixels gives 2.5.
    Press({760 + 300, 540});
    EXPECT_NEAR(s->Value(), 7.5f, 1e-3f);
    Move({760 + 100, 540});
    EXPECT_NEAR(s->Value(), 2.5f, 1e-3f);
    Release({760 + 100, 540});
    // 3, 10, 7, 7.5 and 2.5. The release repeats the last position and adds no notice.
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(UiInput, SliderDrivesFillAndHandleAnchors) {
    auto* rt = Widget("Slider", Root(), {0.5f, 0.5f}, {0, 0}, {400, 40});
    auto* s = rt->Node()->AddComponent<Slider>();
    auto* fill = RectTransform::Create("Fill", rt->Node());
    // With no size of its own, the fill's rectangle comes from the anchors alone, and those are
    // what the slider moves.
    fill->SizeDelta = {0, 0};
    auto* handle = RectTransform::Create("Handle", rt->Node());
    handle->SizeDelta = {20, 0};
    s->FillRect = fill;
    s->HandleRect = handle;
    s->SetValue(0.25f);
    ui->Layout();
    // A value of 0.25 fills a quarter of the 400 pixels, x 760..860. The 20 pixel wide handle is
    // centred on the end of that fill.
    uitest::ExpectRect(fill->ScreenRect(), 760, 520, 100, 40);
    EXPECT_NEAR(handle->ScreenRect().Center().x, 860, 1e-3f);
}

TEST_F(UiInput, InputFieldTypesEditsAndSubmits) {
    Image* box = ImageAt("Name", Root(), {960, 300}, {400, 60});
    auto* field = box->Node()->AddComponent<InputField>();
    auto* textRt = RectTransform::Create("Text", box->Node());
    textRt->Stretch();
    field->TextComponent = textRt->Node()->AddComponent<Text>();
    field->CharacterLimit = 10;
    std::vector<std::string> changed, submitted, ended;
    field->OnValueChanged.AddListener([&](std::string s) { changed.push_back(s); });
    field->OnSubmit.AddListener([&](std::string s) { submitted.push_back(s); });
    field->OnEndEdit.AddListener([&](std::string s) { ended.push_back(s); });

    ui->FeedText("ignored");  // not focused yet
    EXPECT_EQ(field->GetText(), "");
    Click({960, 300});
    EXPECT_TRUE(field->IsFocused());
    // A hex escape swallows following hex digits; it ends properly here because "l" is not one.
    // Keep that in mind when changing the text after such an escape.
    ui->FeedText("h\xC3\xA9llo");  // "héllo"
    ui->FeedKey(UiKey::Backspace);
    ui->FeedKey(UiKey::Left);
    ui->FeedKey(UiKey::Left);
    ui->FeedText("<b>\n!");  // line break dropped, markup kept literal
    // Backspace leaves four letters and two steps left put the caret behind the accented one, so
    // the new text lands before "ll".
    EXPECT_EQ(field->GetText(), "h\xC3\xA9<b>!ll");
    // Counted in code points: two before the caret plus the four inserted. In bytes it would be 7,
    // since the accented letter takes two.
    EXPECT_EQ(field->CaretPosition(), 6u);
    EXPECT_EQ(field->TextComponent->Content, "h\xC3\xA9<b>!ll");
    EXPECT_FALSE(field->TextComponent->RichText);
    ui->FeedText("1234567");  // only 2 fit the 10 code point limit
    // The field held 8 code points, so "12" fits and the rest of the input is cut off, not refused
    // as a whole.
    EXPECT_EQ(field->GetText(), "h\xC3\xA9<b>!12ll");
    ui->FeedKey(UiKey::Enter);
    EXPECT_EQ(submitted, (std::vector<std::string>{"h\xC3\xA9<b>!12ll"}));
    // Enter raises both events with the same text and also gives up focus, so the "x" fed below
    // goes nowhere.
    EXPECT_EQ(ended, submitted);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ui->Selected(), nullptr);
    ui->FeedText("x");
    EXPECT_EQ(field->GetText(), "h\xC3\xA9<b>!12ll");
    EXPECT_EQ(changed.size(), 4u);  // typing, backspace, typing, typing

    // Focus lost by pressing elsewhere ends the edit without a submit.
    Click({960, 300});
    // Moves the caret to the start, so that Delete removes the "h" and the final text differs from
    // the one submitted earlier.
    ui->FeedKey(UiKey::Home);
    ui->FeedKey(UiKey::Delete);
    Click({100, 1000});
    EXPECT_EQ(ended.back(), "\xC3\xA9<b>!12ll");
    EXPECT_EQ(submitted.size(), 1u);
}

// Adds a scrolling list to the fixture. The view covers x 760..1160 and y 390..690, and the
// content is 595 high, which leaves 295 pixels to scroll.
class UiScroll : public UiInput {
protected:
    void SetUp() override {
        UiInput::SetUp();
        // A 400x300 viewport at the screen centre with 10 rows of 50, spacing 10, padding 5 on top.
        view = Widget("View", Root(), {0.5f, 0.5f}, {0, 0}, {400, 300});
        // Rows and content have no graphic of their own, so this image is what a pointer over the
        // list lands on.
        view->Node()->AddComponent<Image>();
        scroll = view->Node()->AddComponent<ScrollRect>();
        content = RectTransform::Create("Content", view->Node());
        // Pinned to the view's top edge over its full width, with the pivot on that edge, so a
        // change in height grows the content downwards.
        content->AnchorMin = {0, 1};
        content->AnchorMax = {1, 1};
        content->Pivot = {0.5f, 1};
        content->SizeDelta = {0, 0};
        auto* vlg = content->Node()->AddComponent<VerticalLayoutGroup>();
        vlg->Spacing = 10;
        // Left, right, top, bottom, as the row rectangles show: x starts at 760 + 8 and the width
        // is 400 - 8 - 12 = 380.
        vlg->Padding = {8, 12, 5, 0};
        vlg->FitContentHeight = true;
        scroll->Content = content;
        for (int i = 0; i < 10; ++i) {
            auto* row = RectTransform::Create("Row" + std::to_string(i), content->Node());
            row->Node()->AddComponent<LayoutElement>()->PreferredHeight = 50;
            rows.push_back(row);
        }
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<RectTransform*> rows;
};

TEST_F(UiScroll, RowsStackTopDownAndTheContentFitsThem) {
    ui->Layout();
    uitest::ExpectRect(content->ScreenRect(), 760, 390, 400, 5 + 10 * 50 + 9 * 10);
    // Rows start 60 apart, 50 of height plus 10 of spacing, beginning below the top padding at 390
    // + 5.
    for (int i = 0; i < 10; ++i) uitest::ExpectRect(rows[i]->ScreenRect(), 768, 395 + 60 * i, 380, 50);
    rows[1]->Node()->SetActive(false);  // inactive rows take no room
    ui->Layout();
    // Row 2 moves up into the slot that row 1 had.
    EXPECT_NEAR(rows[2]->ScreenRect().Y, 395 + 60, 1e-3f);
}

TEST_F(UiScroll, WheelAndDragScrollWithinLimits) {
    ui->FeedScroll({960, 540}, -2);  // towards the user: further down
    ui->Layout();
    // Two wheel steps move the content by 80 pixels, so three steps back would overshoot by 40 and
    // have to be held at the top.
    EXPECT_NEAR(content->ScreenRect().Y, 390 - 80, 1e-3f);
    ui->FeedScroll({960, 540}, 3);  // past the top: held there
    ui->Layout();
    EXPECT_NEAR(content->ScreenRect().Y, 390, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    ui->FeedScroll({100, 100}, -2);  // not over the view
    ui->Layout();
    EXPECT_NEAR(content->ScreenRect().Y, 390, 1e-3f);

    // A finger drag moves the content with it; past the end it stops at the last row.
    Press({960, 600}, 0);
    Move({960, 500}, 0);
    Move({960, 400}, 0);
    ui->Layout();
    // The content follows the finger by the full distance from the press, 600 - 400 = 200.
    EXPECT_NEAR(content->ScreenRect().Y, 390 - 200, 1e-3f);
    Move({960, -2000}, 0);
    Release({960, -2000}, 0);
    ui->Layout();
    // At the far end the content's bottom edge meets the view's bottom edge at 390 + 300 = 690.
    // The normalized position is 1 at the top and 0 here.
    EXPECT_NEAR(content->ScreenRect().Y + content->ScreenRect().Height, 690, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    scroll->SetVerticalNormalizedPosition(1);
    ui->Layout();
    EXPECT_NEAR(content->ScreenRect().Y, 390, 1e-3f);
}

TEST_F(UiScroll, DraggingARowButtonScrollsInsteadOfClicking) {
    auto* button = rows[0]->Node()->AddComponent<Button>();
    rows[0]->Node()->AddComponent<Image>();
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });
    // The finger stays on row 0 from press to release, so only the drag can be what prevents the
    // click. The drag goes to the scroll view, not to the pressed button, and that cancels the
    // press.
    Press({960, 420}, 0);
    Move({960, 400}, 0);
    Release({960, 400}, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPointerDown());
    ui->Layout();
    EXPECT_NEAR(content->ScreenRect().Y, 390 - 20, 1e-3f);
    // After scrolling by 20 the row covers y 375..425, so this press lands on it, and a click
    // without movement works again.
    Click({960, 400}, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiScroll, ContentOutsideTheViewportIsClipped) {
    auto* img = rows[9]->Node()->AddComponent<Image>();
    ui->Layout();
    // Row 9 is below the viewport: a hit there finds nothing, not the row.
    Vec2 rowCentre = rows[9]->ScreenRect().Center();
    // Row 9 starts at 395 + 9 * 60 = 935, so its centre lies at 960, well below the view's lower
    // edge at 690.
    EXPECT_GT(rowCentre.y, 690);
    EXPECT_EQ(ui->Raycast(rowCentre), nullptr);
    DrawList2D list;
    ui->BuildDrawList(list);
    // Neither image sets a texture, so it is the clip that splits them into two commands. The row
    // is still emitted although it lies wholly outside; hiding it is left to the clip rectangle.
    ASSERT_EQ(list.Commands.size(), 2u);  // the view unclipped, then the row clipped
    EXPECT_FALSE(list.Commands[0].Clip);
    EXPECT_TRUE(list.Commands[1].Clip);
    EXPECT_EQ(list.Commands[1].ClipRect, Vec4(760, 390, 400, 300));
    (void)img;
}

}  // namespace

namespace {
// Gives the name search its own test suite, with the logging buttons of the input tests.
class UiFindButton : public UiInput {};
}  // namespace

// Input tracks click buttons by name: only one a player could press right now is found.
TEST_F(UiFindButton, FindsTheFirstPressableButtonByNameOrPath) {
    // Four buttons share one name and each is ruled out for a different reason: invisible,
    // covered, not interactable, inactive. An alpha of 0 counts here, although a raycast would
    // still hit such a widget.
    Button* hidden = ButtonAt("Play", {200, 200});
    hidden->Node()->AddComponent<CanvasGroup>()->Alpha = 0;
    Button* covered = ButtonAt("Play", {600, 200});
    ImageAt("Cover", Root(), {600, 200}, {300, 120});
    Button* locked = ButtonAt("Play", {1000, 200});
    locked->Interactable = false;
    Button* off = ButtonAt("Play", {1400, 200});
    off->Node()->SetActive(false);
    EXPECT_EQ(ui->FindButtonCentre("Play"), std::nullopt);

    ButtonAt("Play", {800, 700});
    // The search must pass over the four unusable ones made earlier and return the fifth. Clicking
    // the returned point shows that it really presses the button.
    auto at = ui->FindButtonCentre("Play");
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->x, 800, 1e-3f);
    EXPECT_NEAR(at->y, 700, 1e-3f);
    Click(*at);
    EXPECT_EQ(std::count(log.begin(), log.end(), "click Play"), 1);

    auto* other = MakeCanvas("Other", 0);
    ButtonAt("Play", {1500, 700}, {200, 80}, other->Node());
    // The path picks the button on the other canvas, which the bare name couldn't single out from
    // the one at (800, 700).
    auto byPath = ui->FindButtonCentre("/Other/Play");
    ASSERT_TRUE(byPath.has_value());
    EXPECT_NEAR(byPath->x, 1500, 1e-3f);
    EXPECT_EQ(covered->Node()->Path(), "/Canvas/Play");
    // With input switched off no button can be pressed, so the search finds none, even though two
    // were available just before.
    ui->SetEnabled(false);
    EXPECT_EQ(ui->FindButtonCentre("Play"), std::nullopt);
}
