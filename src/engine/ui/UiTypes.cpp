/*
 * Maps the C++ members, setters and enumerators of the UI types to the string names under which
 * the type registry knows them. Each Describe function takes a TypeBuilder for one type and chains
 * that type's fields and operations onto it; RegisterUiTypes hands these functions to the
 * registration macros. Enums are registered first, then plain value records, then components, with
 * Graphic and Selectable ahead of the types that name them as their base. The strings stand apart
 * from the C++ identifiers, so renaming a member leaves its registered name as it was until the
 * string is edited too.
 */
#include "engine/ui/UiTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerEventReceiver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// The edge setters are operations, called by name with an argument, while the other entries are
// plain members. On a row of a VerticalLayoutGroup, values written to the anchors or
// AnchoredPosition last only until the next layout pass, because Apply sets them again.
void DescribeRect(TypeBuilder<RectTransform>& t) {
    t.Field("AnchorMin", &RectTransform::AnchorMin)
        .Field("AnchorMax", &RectTransform::AnchorMax)
        .Field("AnchoredPosition", &RectTransform::AnchoredPosition)
        .Field("SizeDelta", &RectTransform::SizeDelta)
        .Field("Pivot", &RectTransform::Pivot)
        .Field("Rotation", &RectTransform::Rotation)
        .Field("Scale", &RectTransform::Scale)
        .Operation("SetLeft", &RectTransform::SetLeft)
        .Operation("SetRight", &RectTransform::SetRight)
        .Operation("SetTop", &RectTransform::SetTop)
        .Operation("SetBottom", &RectTransform::SetBottom);
}

// These are plain fields with no operation among them, so a write through the registry goes to the
// member itself. SortOrder ranks whole canvases: the UiSystem draws by it first and by hierarchy
// order second.
void DescribeCanvas(TypeBuilder<Canvas>& t) {
    t.Field("RenderMode", &Canvas::RenderMode)
        .Field("ScaleMode", &Canvas::ScaleMode)
        .Field("ReferenceResolution", &Canvas::ReferenceResolution)
        .Field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight)
        .Field("ConstantScaleFactor", &Canvas::ConstantScaleFactor)
        .Field("SortOrder", &Canvas::SortOrder)
        .Field("WorldSize", &Canvas::WorldSize);
}

void DescribeGroup(TypeBuilder<CanvasGroup>& t) {
    t.Field("Alpha", &CanvasGroup::Alpha)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts)
        .Field("Interactable", &CanvasGroup::Interactable)
        .Field("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups);
}

// Sprite is a value held inside other objects, not a component on a node, which is why it goes
// through WP_REGISTER_RECORD below. Image exposes one under the field name "Sprite".
void DescribeSprite(TypeBuilder<Sprite>& t) {
    t.Field("Texture", &Sprite::Texture).Field("UvRect", &Sprite::UvRect).Field("PixelSize", &Sprite::PixelSize);
}

// Holds what Image and Text have in common. Both name this type with Base<Graphic>() and list just
// their own members, so a field meant for both belongs here.
void DescribeGraphic(TypeBuilder<Graphic>& t) {
    t.Field("Color", &Graphic::Color).Field("RaycastTarget", &Graphic::RaycastTarget);
}

// The fill amount is offered as the SetFillAmount operation and not as a field, so a change made
// by name runs the setter. The other fill settings are written directly.
void DescribeImage(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("Sprite", &Image::Sprite)
        .Field("Type", &Image::Type)
        .Field("FillMethod", &Image::FillMethod)
        .Field("FillOrigin", &Image::FillOrigin)
        .Field("FillClockwise", &Image::FillClockwise)
        .Field("PreserveAspect", &Image::PreserveAspect)
        .Operation("SetFillAmount", &Image::SetFillAmount);
}

// Content is a directly writable field here, unlike the text of an InputField, which is reached
// through its SetText operation.
void DescribeText(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("Content", &Text::Content)
        .Field("FontSize", &Text::FontSize)
        .Field("Bold", &Text::Bold)
        .Field("Alignment", &Text::Alignment)
        .Field("Wrap", &Text::Wrap)
        .Field("RichText", &Text::RichText)
        .Field("LineSpacing", &Text::LineSpacing);
}

void DescribeColors(TypeBuilder<ColorBlock>& t) {
    t.Field("Normal", &ColorBlock::Normal)
        .Field("Highlighted", &ColorBlock::Highlighted)
        .Field("Pressed", &ColorBlock::Pressed)
        .Field("Selected", &ColorBlock::Selected)
        .Field("Disabled", &ColorBlock::Disabled)
        .Field("ColorMultiplier", &ColorBlock::ColorMultiplier)
        .Field("FadeDuration", &ColorBlock::FadeDuration);
}

// The registered name "Transition" points at the member TransitionMode, since
// Selectable::Transition is already the name of the nested enum. Data has to use "Transition"; the
// member's own name is not registered.
void DescribeSelectable(TypeBuilder<Selectable>& t) {
    t.Field("Interactable", &Selectable::Interactable)
        .Field("Transition", &Selectable::TransitionMode)
        .Field("Colors", &Selectable::Colors)
        .Field("TargetGraphic", &Selectable::TargetGraphic);
}

// Adds to Selectable the OnClick member and a Press operation, so a button can be pressed by name
// as well as by the pointer.
void DescribeButton(TypeBuilder<Button>& t) {
    t.Base<Selectable>().Field("OnClick", &Button::OnClick).Operation("Press", &Button::Press);
}

// "Direction" maps to SliderDirection, because Slider::Direction is the enum type. The current
// value has no field entry: by name it is changed through SetValue, while the limits and
// WholeNumbers are written straight to their members.
void DescribeSlider(TypeBuilder<Slider>& t) {
    t.Base<Selectable>()
        .Field("Direction", &Slider::SliderDirection)
        .Field("MinValue", &Slider::MinValue)
        .Field("MaxValue", &Slider::MaxValue)
        .Field("WholeNumbers", &Slider::WholeNumbers)
        .Field("FillRect", &Slider::FillRect)
        .Field("HandleRect", &Slider::HandleRect)
        .Field("OnValueChanged", &Slider::OnValueChanged)
        .Operation("SetValue", &Slider::SetValue);
}

// The edited text is not listed as a field; SetText is the way to change it by name. TextComponent
// and Placeholder are separate members, not the text itself.
void DescribeInputField(TypeBuilder<InputField>& t) {
    t.Base<Selectable>()
        .Field("TextComponent", &InputField::TextComponent)
        .Field("Placeholder", &InputField::Placeholder)
        .Field("CharacterLimit", &InputField::CharacterLimit)
        .Field("Password", &InputField::Password)
        .Field("OnValueChanged", &InputField::OnValueChanged)
        .Field("OnSubmit", &InputField::OnSubmit)
        .Field("OnEndEdit", &InputField::OnEndEdit)
        .Operation("SetText", &InputField::SetText);
}

// No base is named, so every registered member of a scroll view is listed here. The vertical
// position is set through an operation; there is no matching entry for the horizontal one.
void DescribeScroll(TypeBuilder<ScrollRect>& t) {
    t.Field("Content", &ScrollRect::Content)
        .Field("Vertical", &ScrollRect::Vertical)
        .Field("Horizontal", &ScrollRect::Horizontal)
        .Field("ScrollSensitivity", &ScrollRect::ScrollSensitivity)
        .Field("ClipContent", &ScrollRect::ClipContent)
        .Operation("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

// Describes the type of VerticalLayoutGroup's Padding member, so that the four insets can be named
// one by one inside that field.
void DescribePadding(TypeBuilder<UiPadding>& t) {
    t.Field("Left", &UiPadding::Left).Field("Right", &UiPadding::Right).Field("Top", &UiPadding::Top).Field("Bottom", &UiPadding::Bottom);
}

void DescribeVertical(TypeBuilder<VerticalLayoutGroup>& t) {
    t.Field("Padding", &VerticalLayoutGroup::Padding)
        .Field("Spacing", &VerticalLayoutGroup::Spacing)
        .Field("ControlChildWidth", &VerticalLayoutGroup::ControlChildWidth)
        .Field("FitContentHeight", &VerticalLayoutGroup::FitContentHeight);
}

// For both heights a negative value means "not set": VerticalLayoutGroup::RowHeight skips them
// below zero, while 0 is a real height.
void DescribeElement(TypeBuilder<LayoutElement>& t) {
    t.Field("PreferredHeight", &LayoutElement::PreferredHeight)
        .Field("MinHeight", &LayoutElement::MinHeight)
        .Field("IgnoreLayout", &LayoutElement::IgnoreLayout);
}

}  // namespace

void RegisterUiTypes() {
    // Enums nested in a class get a flat name that includes their owner or use, such as
    // "CanvasMode" for Canvas::Mode, so that names like Mode or Direction do not meet in the
    // registry. A new enumerator needs its own pair here to be known by name.
    WP_REGISTER_ENUM(Canvas::Mode, "CanvasMode",
                     {{"ScreenSpaceOverlay", Canvas::Mode::ScreenSpaceOverlay}, {"WorldSpace", Canvas::Mode::WorldSpace}});
    WP_REGISTER_ENUM(Canvas::Scaling, "CanvasScaling",
                     {{"ConstantPixelSize", Canvas::Scaling::ConstantPixelSize},
                      {"ScaleWithScreenSize", Canvas::Scaling::ScaleWithScreenSize}});
    WP_REGISTER_ENUM(Image::Kind, "ImageType", {{"Simple", Image::Kind::Simple}, {"Filled", Image::Kind::Filled}});
    WP_REGISTER_ENUM(Image::Fill, "FillMethod",
                     {{"Horizontal", Image::Fill::Horizontal}, {"Vertical", Image::Fill::Vertical},
                      {"Radial360", Image::Fill::Radial360}});
    // The strings pair with enumerators by name, not by position, so the order of this list can
    // differ from the enum's declaration.
    WP_REGISTER_ENUM(Image::Origin, "FillOrigin",
                     {{"Bottom", Image::Origin::Bottom}, {"Right", Image::Origin::Right}, {"Top", Image::Origin::Top},
                      {"Left", Image::Origin::Left}});
    WP_REGISTER_ENUM(TextAnchor, "TextAnchor",
                     {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                      {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                      {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                      {"LowerRight", TextAnchor::LowerRight}});
    WP_REGISTER_ENUM(Selectable::Transition, "SelectableTransition",
                     {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
    WP_REGISTER_ENUM(Slider::Direction, "SliderDirection",
                     {{"LeftToRight", Slider::Direction::LeftToRight}, {"RightToLeft", Slider::Direction::RightToLeft},
                      {"BottomToTop", Slider::Direction::BottomToTop}, {"TopToBottom", Slider::Direction::TopToBottom}});
    // Records are the value types nested in components; they are registered before the components
    // whose fields hold them.
    WP_REGISTER_RECORD(Sprite, "Sprite", DescribeSprite);
    WP_REGISTER_RECORD(ColorBlock, "ColorBlock", DescribeColors);
    WP_REGISTER_RECORD(UiPadding, "UiPadding", DescribePadding);

    WP_REGISTER_COMPONENT(RectTransform, "RectTransform", DescribeRect);
    WP_REGISTER_COMPONENT(Canvas, "Canvas", DescribeCanvas);
    WP_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup", DescribeGroup);
    // Graphic and Selectable are registered in their own right as well as serving as bases. Keep
    // each one above its derived types when adding a component.
    WP_REGISTER_COMPONENT(Graphic, "Graphic", DescribeGraphic);
    WP_REGISTER_COMPONENT(Image, "Image", DescribeImage);
    WP_REGISTER_COMPONENT(Text, "Text", DescribeText);
    WP_REGISTER_COMPONENT(Selectable, "Selectable", DescribeSelectable);
    WP_REGISTER_COMPONENT(Button, "Button", DescribeButton);
    WP_REGISTER_COMPONENT(Slider, "Slider", DescribeSlider);
    WP_REGISTER_COMPONENT(InputField, "InputField", DescribeInputField);
    WP_REGISTER_COMPONENT(ScrollRect, "ScrollRect", DescribeScroll);
    WP_REGISTER_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup", DescribeVertical);
    WP_REGISTER_COMPONENT(LayoutElement, "LayoutElement", DescribeElement);
    // Registered by name alone: with nullptr in place of a Describe function, it contributes no
    // fields or operations from here.
    WP_REGISTER_COMPONENT(PointerEventReceiver, "PointerEventReceiver", nullptr);
}

}  // namespace engine
