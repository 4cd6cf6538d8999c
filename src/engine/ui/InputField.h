#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

/// A one-line text box. Pressing it focuses it (it becomes the selected object); typed text
/// goes in at the caret; Enter submits and ends the edit; losing focus ends the edit.
class InputField : public Selectable {
public:
    /// Shows the text (rich text is switched off on it so typed '<' stays literal).
    Ref<engine::Text> TextComponent;
    /// Shown only while the text is empty.
    Ref<engine::Text> Placeholder;
    size_t CharacterLimit = 0;  ///< code points; 0 for none
    bool Password = false;      ///< show '*' per code point

    GameEvent<std::string> OnValueChanged;  ///< after each edit
    GameEvent<std::string> OnSubmit;        ///< Enter, before OnEndEdit
    GameEvent<std::string> OnEndEdit;       ///< focus lost or Enter

    /// UTF-8.
    std::string GetText() const;
    /// Replaces the text (cut to the limit); raises OnValueChanged when it changes.
    void SetText(const std::string& utf8);
    void SetTextWithoutNotify(std::string_view utf8);
    /// Code point index of the caret, 0..length.
    size_t CaretPosition() const { return _caret; }
    void SetCaretPosition(size_t index);
    bool IsFocused() const { return _focused; }

    /// Types text at the caret (control characters and line breaks are dropped).
    void InsertText(std::string_view utf8);
    void ProcessKey(UiKey key);

    void OnSelect() override;
    void OnDeselect() override;
    void OnCreated() override { UpdateDisplay(); }

    /// Pushes the text to the display and placeholder labels.
    void UpdateDisplay();

private:
    void Changed();
    void EndEdit();
    std::u32string _text;
    size_t _caret = 0;
    bool _focused = false;
};

}  // namespace engine
