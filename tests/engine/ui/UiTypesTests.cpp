/*
 * Checks that UI widgets can be reached by name through the type registry: their fields are found,
 * their operations act on live components, and a widget can be created from its type name. The
 * fixture supplies the canvas under which the live widgets are placed.
 */
#include "UiTestFixture.h"
#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

class UiTypes : public uitest::UiFixture {};

TEST_F(UiTypes, DesignerFieldsAndOperationsAreRegistered) {
    RegisterUiTypes();
    RegisterUiTypes();  // harmless twice
    struct Case {
        const char* Type;
        const char* Field;
    } fields[] = {{"RectTransform", "AnchorMin"}, {"Canvas", "SortOrder"},   {"CanvasGroup", "BlocksRaycasts"},
                  {"Image", "Color"},             {"Image", "FillMethod"},   {"Text", "Content"},
                  {"Button", "OnClick"},          {"Button", "Interactable"}, {"Slider", "OnValueChanged"},
                  {"InputField", "OnSubmit"},     {"ScrollRect", "Content"}, {"VerticalLayoutGroup", "Padding"},
                  {"LayoutElement", "PreferredHeight"}};
    for (const auto& c : fields) {
        const TypeInfo* t = TypeRegistry::Find(c.Type);
        // Stops the test here, because the next line dereferences the result.
        ASSERT_NE(t, nullptr) << c.Type;
        EXPECT_NE(t->FindField(c.Field), nullptr) << c.Type << "." << c.Field;
    }
    EXPECT_FALSE(TypeRegistry::Find("Graphic")->CanCreate());  // abstract base

    // Operations bound from data reach the widget.
    auto* node = RectTransform::Create("Bar", Root())->Node();
    auto* image = node->AddComponent<Image>();
    // 3 is beyond a full image and reads back as 1, so the call went through the clamping setter
    // and was no plain write to a field.
    TypeRegistry::Find("Image")->FindOperation("SetFillAmount")->Invoke(image, OpValue(3.0f));
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    auto* slider = node->AddComponent<Slider>();
    // Starts at a value the slider is never given here, so 0.5 can only come from the listener.
    float seen = -1;
    slider->OnValueChanged.AddListener([&](float v) { seen = v; });
    TypeRegistry::Find("Slider")->FindOperation("SetValue")->Invoke(slider, OpValue(0.5f));
    EXPECT_FLOAT_EQ(seen, 0.5f);
    auto made = TypeRegistry::Create("Button");
    EXPECT_NE(dynamic_cast<Button*>(made.get()), nullptr);
}

}  // namespace
