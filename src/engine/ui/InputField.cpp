/*
 * Edits a line of text held as code points, so caret, limit and erasing work on whole code points
 * and UTF-8 appears only at the edges. OnSelect opens an edit and OnDeselect closes it; in
 * between, InsertText and ProcessKey change the text at the caret and finish through Changed. The
 * caret must stay within 0..length, so code that shortens the text has to adjust it.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace engine {

std::string InputField::GetText() const { return utf8::Encode(_text); }

void InputField::SetTextWithoutNotify(std::string_view text) {
    _text = utf8::Decode(text);
    if (CharacterLimit > 0 && _text.size() > CharacterLimit) _text.resize(CharacterLimit);
    _caret = std::min(_caret, _text.size());
    UpdateDisplay();
}

void InputField::SetText(const std::string& text) {
    std::u32string before = _text;
    SetTextWithoutNotify(text);
    // Compared after the cut: with a limit of 3 and text "abc", setting "abcd" raises nothing.
    if (_text != before) OnValueChanged.Invoke(GetText());
}

void InputField::SetCaretPosition(size_t index) { _caret = std::min(index, _text.size()); }

void InputField::Changed() {
    // Labels are refreshed first, so listeners see them matching the new text.
    UpdateDisplay();
    OnValueChanged.Invoke(GetText());
}

void InputField::InsertText(std::string_view text) {
    if (!_focused || !IsInteractable()) return;
    std::u32string add;
    for (char32_t c : utf8::Decode(text))
        if (c >= 0x20 && c != 0x7F) add.push_back(c);
    if (CharacterLimit > 0) {
        // Limit 5 with 3 present leaves room for 2. The test keeps the unsigned subtraction from
        // wrapping when the limit was lowered below the current length.
        size_t room = CharacterLimit > _text.size() ? CharacterLimit - _text.size() : 0;
        if (add.size() > room) add.resize(room);
    }
    if (add.empty()) return;
    _text.insert(_caret, add);
    _caret += add.size();
    Changed();
}

void InputField::ProcessKey(UiKey key) {
    if (!_focused || !IsInteractable()) return;
    switch (key) {
        case UiKey::Backspace:
            if (_caret > 0) {
                _text.erase(_caret - 1, 1);
                --_caret;
                Changed();
            }
            break;
        case UiKey::Delete:
            if (_caret < _text.size()) {
                _text.erase(_caret, 1);
                Changed();
            }
            break;
        case UiKey::Left: if (_caret > 0) --_caret; break;
        case UiKey::Right: if (_caret < _text.size()) ++_caret; break;
        case UiKey::Home: _caret = 0; break;
        case UiKey::End: _caret = _text.size(); break;
        case UiKey::Enter:
            OnSubmit.Invoke(GetText());
            EndEdit();
            break;
        // Escape ends the edit without OnSubmit and keeps what was typed.
        case UiKey::Escape: EndEdit(); break;
    }
}

void InputField::EndEdit() {
    // Leaving focus through the UiSystem keeps its selection in step; OnDeselect raises OnEndEdit.
    auto* ui = UiSystem::Instance();
    if (ui && ui->Selected() == this) ui->SetSelected(nullptr);
    else OnDeselect();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (_focused) return;
    _focused = true;
    _caret = _text.size();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    if (!_focused) return;
    // Cleared before the event, so a listener sees the field unfocused and a repeated deselect
    // does not raise OnEndEdit twice.
    _focused = false;
    OnEndEdit.Invoke(GetText());
}

void InputField::UpdateDisplay() {
    if (auto* t = TextComponent.Get()) {
        t->RichText = false;
        t->Content = Password ? std::string(_text.size(), '*') : GetText();
    }
    if (auto* p = Placeholder.Get()) p->SetEnabled(_text.empty());
}

}  // namespace engine
