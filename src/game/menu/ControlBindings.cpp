/*
 * Edits an InputBindings table through a fixed list of actions and builds the page that lets the
 * player change it. Reads go through an action's first target, while writes go to all its targets,
 * so bindings that belong together stay equal. On the page, a slot click starts a capture, OnFrame
 * polls for the next press, BindKey or BindPad changes a copy of the live table, and Finish
 * reports, saves and redraws. The copy goes live through SetBindings before Finish runs, because
 * Save serialises the live table. ApplyStored reads that same JSON back.
 */
#include "game/menu/ControlBindings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/Localizer.h"
#include "platform/PlainPrefs.h"

namespace game {

using engine::InputBindings;
using engine::Key;
using engine::PadButton;

namespace {
constexpr const char* StoreKey = "Controls";

// Without a localizer the term itself is shown, so the page still has readable captions.
std::string Tr(const std::string& term) {
    auto* l = platform::Localizer::Instance();
    return l ? l->Localize(term) : term;
}

// The keys and pad buttons one side of a binding holds.
std::vector<Key>* KeysOf(InputBindings& b, const ControlBindings::Target& t) {
    // Direction picks the list: 0 looks among the buttons, above 0 takes the axis's positive side
    // and below 0 its negative side. The pointer leads into the table itself, so writing through
    // it edits the binding. Null means the table has no binding of that name.
    if (t.Direction == 0) {
        for (auto& x : b.Buttons)
            if (x.Name == t.Binding) return &x.Keys;
        return nullptr;
    }
    for (auto& x : b.Axes)
        if (x.Name == t.Binding) return t.Direction > 0 ? &x.PositiveKeys : &x.NegativeKeys;
    return nullptr;
}
std::vector<PadButton>* PadsOf(InputBindings& b, const ControlBindings::Target& t) {
    if (t.Direction == 0) {
        for (auto& x : b.Buttons)
            if (x.Name == t.Binding) return &x.PadButtons;
        return nullptr;
    }
    for (auto& x : b.Axes)
        if (x.Name == t.Binding) return t.Direction > 0 ? &x.PositivePad : &x.NegativePad;
    return nullptr;
}

// Slots are positions in the first target's list; every target of the action gets the same list.
std::vector<Key> KeySlotsOf(const InputBindings& b, const ControlBindings::Action& a) {
    // The result has KeySlots entries whatever the binding holds: a shorter list is padded with
    // Key::None and keys beyond the second are not shown. Callers can therefore index a checked
    // slot directly.
    std::vector<Key> slots(ControlBindings::KeySlots, Key::None);
    // The const_cast only lets KeysOf serve const tables too; nothing is written through the
    // pointer here.
    auto* keys = KeysOf(const_cast<InputBindings&>(b), a.Targets.front());
    if (keys)
        for (size_t i = 0; i < keys->size() && i < slots.size(); ++i) slots[i] = (*keys)[i];
    return slots;
}
void WriteKeys(InputBindings& b, const ControlBindings::Action& a, const std::vector<Key>& slots) {
    // Empty slots are squeezed out, so positions can shift. Slots {None, F} are stored as {F}, and
    // the next KeySlotsOf reads F in slot 0. Likewise, a key put in slot 1 while slot 0 is empty
    // ends up in slot 0.
    std::vector<Key> list;
    for (Key k : slots)
        if (k != Key::None) list.push_back(k);
    for (const auto& t : a.Targets) {
        // A button missing from the table is handed to SetButton with this key list; a missing
        // axis side is passed over.
        if (auto* keys = KeysOf(b, t)) *keys = list;
        else if (t.Direction == 0) b.SetButton({t.Binding, list, {}, {}});
    }
}
void WritePad(InputBindings& b, const ControlBindings::Action& a, std::optional<PadButton> pad) {
    // The whole pad list is replaced, so a target holds one pad button afterwards, or none when
    // pad is empty. PadAxes are not touched, which keeps triggers and sticks working after a
    // rebind.
    for (const auto& t : a.Targets)
        if (auto* pads = PadsOf(b, t)) {
            if (pad) *pads = {*pad};
            else pads->clear();
        }
}
engine::InputModule* Module() { return engine::InputModule::Instance(); }

// Triggers and sticks are not rebound here, but the row says which one drives the action.
std::string PadAxisText(const InputBindings& b, const ControlBindings::Action& a) {
    const auto& t = a.Targets.front();
    const std::vector<engine::PadAxisSource>* axes = nullptr;
    // The target's name is tried as an axis first and then as a button, since both kinds can carry
    // pad axes. Only the first source is named; an action without one shows "-".
    if (auto* ax = b.FindAxis(t.Binding)) axes = &ax->PadAxes;
    else if (auto* bt = b.FindButton(t.Binding)) axes = &bt->PadAxes;
    if (!axes || axes->empty()) return "-";
    switch (axes->front().Axis) {
        case engine::PadAxis::LeftTrigger: return "LT";
        case engine::PadAxis::RightTrigger: return "RT";
        case engine::PadAxis::LeftX:
        case engine::PadAxis::LeftY: return "L-Stick";
        default: return "R-Stick";
    }
}

// Indexed by the PadButton value in Report, so the order has to follow that enum. ApplyStored
// passes these names to PadButtonFromName, so a changed spelling would also affect tables already
// saved.
const char* PadNames[] = {"a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
                          "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2",
                          "paddle3", "paddle4", "touchpad"};
}  // namespace

const std::vector<ControlBindings::Action>& ControlBindings::Actions() {
    // Built once and never changed, so pointers from FindAction stay valid for the whole run. An
    // Id serves as the JSON key, the row's node name and the {token} in texts, so renaming one
    // drops the player's stored choice for it. Every action needs at least one target, because
    // readers take Targets.front() unchecked.
    static const std::vector<Action> actions = {
        {"Accelerate", "controls_accelerate", {{"Acceleration", 1}, {"Vertical", 1}}},
        {"Brake", "controls_brake", {{"BrakeReverse", 1}, {"Vertical", -1}}},
        {"SteerLeft", "controls_steer_left", {{"Steer", -1}, {"Horizontal", -1}}},
        {"SteerRight", "controls_steer_right", {{"Steer", 1}, {"Horizontal", 1}}},
        {"HandBrake", "controls_hand_brake", {{"HandBrake", 0}}},
        {"Boost", "controls_boost", {{"Boost", 0}}},
        {"Kick", "controls_kick", {{"Kick", 0}}},
        {"ChangeView", "controls_change_view", {{"ChangeView", 0}}},
        {"ResetCar", "controls_reset_car", {{"ResetCar", 0}}},
        {"RestoreCar", "controls_restore_car", {{"RestoreCar", 0}}},
        {"SwitchLights", "controls_lights", {{"SwitchLights", 0}}},
        {"SwitchLeftTurnLights", "controls_left_signal", {{"SwitchLeftTurnLights", 0}}},
        {"SwitchRightTurnLights", "controls_right_signal", {{"SwitchRightTurnLights", 0}}},
        {"SwitchAlarm", "controls_hazard", {{"SwitchAlarm", 0}}},
        {"NextGear", "controls_next_gear", {{"NextGear", 0}}},
        {"PrevGear", "controls_prev_gear", {{"PrevGear", 0}}},
    };
    return actions;
}

const ControlBindings::Action* ControlBindings::FindAction(const std::string& id) {
    for (const auto& a : Actions())
        if (a.Id == id) return &a;
    return nullptr;
}

Key ControlBindings::KeyAt(const InputBindings& b, const Action& a, int slot) {
    auto slots = KeySlotsOf(b, a);
    return slot >= 0 && slot < KeySlots ? slots[static_cast<size_t>(slot)] : Key::None;
}

// Reports only the first pad button of the first target. An empty result can still mean that a
// trigger or stick drives the action, which Refresh covers with PadAxisText.
std::optional<PadButton> ControlBindings::PadAt(const InputBindings& b, const Action& a) {
    auto* pads = PadsOf(const_cast<InputBindings&>(b), a.Targets.front());
    if (!pads || pads->empty()) return std::nullopt;
    return pads->front();
}

bool ControlBindings::IsReserved(Key key) {
    switch (key) {
        // Refusing None means BindKey cannot be used to empty a slot, and that its search for the
        // key's current holder never matches an empty slot.
        case Key::None:
        case Key::Escape:  // cancels a capture and opens the pause screen
        case Key::F1:
        case Key::F3:
        case Key::F11:
        case Key::F12:
        case Key::N:
        case Key::Equals:
        case Key::Minus: return true;
        default: return false;
    }
}

bool ControlBindings::IsReserved(PadButton button) { return button == PadButton::Start || button == PadButton::Guide; }

ControlBindings::Result ControlBindings::BindKey(InputBindings& b, const Action& a, int slot, Key key,
                                                 std::string* swappedWith) {
    if (slot < 0 || slot >= KeySlots || IsReserved(key)) return Result::Refused;
    // Both the slots and the old key are read before anything is written, because the swap below
    // hands the old key to the other action.
    auto mine = KeySlotsOf(b, a);
    Key old = mine[static_cast<size_t>(slot)];
    if (old == key) return Result::Unchanged;
    Result result = Result::Bound;
    for (const auto& other : Actions()) {
        auto theirs = KeySlotsOf(b, other);
        for (size_t i = 0; i < theirs.size(); ++i) {
            if (theirs[i] != key) continue;
            // With slots {W, Up}, binding Up to slot 0 puts W in slot 1 here and Up in slot 0
            // after the loop, giving {Up, W}. The result stays Bound, as no other action was
            // changed.
            if (other.Id == a.Id) {
                // Both slots of one action: the two trade places.
                mine[i] = old;
                continue;
            }
            // The other action receives whatever this slot held. If that was None it simply loses
            // the key: {E, F} becomes {F}, with F moving up to its first slot. The result is
            // Swapped in that case too.
            theirs[i] = old;
            WriteKeys(b, other, theirs);
            if (swappedWith) *swappedWith = other.Id;
            result = Result::Swapped;
        }
    }
    mine[static_cast<size_t>(slot)] = key;
    WriteKeys(b, a, mine);
    return result;
}

ControlBindings::Result ControlBindings::BindPad(InputBindings& b, const Action& a, PadButton button,
                                                 std::string* swappedWith) {
    if (IsReserved(button)) return Result::Refused;
    auto old = PadAt(b, a);
    if (old == button) return Result::Unchanged;
    Result result = Result::Bound;
    for (const auto& other : Actions()) {
        if (other.Id == a.Id || PadAt(b, other) != button) continue;
        // An empty old value clears the other action's pad buttons, so the button has moved rather
        // than been exchanged; this also counts as Swapped.
        WritePad(b, other, old);
        if (swappedWith) *swappedWith = other.Id;
        result = Result::Swapped;
    }
    WritePad(b, a, button);
    return result;
}

std::string ControlBindings::KeyText(Key key) {
    if (key == Key::None) return "-";
    std::string name = engine::KeyName(key);
    // The order of these tests matters. "Alpha7" gives "7" and "LeftArrow" gives "Left"; were the
    // Left prefix tested before the Arrow ending, it would give "L-Arrow". "LeftShift" gets past
    // both and becomes "L-Shift".
    if (name.rfind("Alpha", 0) == 0) return name.substr(5);
    if (name.size() > 5 && name.ends_with("Arrow")) return name.substr(0, name.size() - 5);
    if (name.rfind("Left", 0) == 0 && name.size() > 4) return "L-" + name.substr(4);
    if (name.rfind("Right", 0) == 0 && name.size() > 5) return "R-" + name.substr(5);
    if (name.rfind("Keypad", 0) == 0) return "Num " + name.substr(6);
    return name;
}

std::string ControlBindings::PadText(std::optional<PadButton> button) {
    if (!button) return "-";
    static const char* texts[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "L-Stick", "R-Stick", "LB", "RB",
                                  "D-Up", "D-Down", "D-Left", "D-Right", "Misc", "P1", "P2", "P3", "P4", "Touchpad"};
    // The texts follow the PadButton order, as PadNames does, but these are for display and never
    // stored.
    int i = static_cast<int>(*button);
    return i >= 0 && i < engine::PadButtonCount ? texts[i] : "?";
}

std::string ControlBindings::FillKeys(std::string text) {
    auto* m = Module();
    if (!m || text.find('{') == std::string::npos) return text;
    for (const auto& a : Actions()) {
        std::string token = "{" + a.Id + "}";
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
            std::string key = KeyText(KeyAt(m->Bindings(), a, 0));
            text.replace(at, token.size(), key);
            // Continues behind the inserted key name, so inserted text is not searched again for
            // the same token. An action without a key inserts "-", and a token that names no
            // action stays as written.
            at += key.size();
        }
    }
    return text;
}

nlohmann::json ControlBindings::Report() {
    nlohmann::json out = nlohmann::json::object();
    auto* m = Module();
    if (!m) return out;
    for (const auto& a : Actions()) {
        nlohmann::json keys = nlohmann::json::array();
        // Empty slots are left out, so "keys" holds zero to two names; an action without a pad
        // button gets a null "pad".
        for (int s = 0; s < KeySlots; ++s)
            if (Key k = KeyAt(m->Bindings(), a, s); k != Key::None) keys.push_back(engine::KeyName(k));
        auto pad = PadAt(m->Bindings(), a);
        out[a.Id] = {{"keys", keys}, {"pad", pad ? nlohmann::json(PadNames[static_cast<int>(*pad)]) : nlohmann::json()}};
    }
    return out;
}

void ControlBindings::Save() {
    auto* prefs = platform::PlainPrefs::Instance();
    if (prefs) prefs->SetString(StoreKey, Report().dump());
}

void ControlBindings::ApplyStored() {
    auto* prefs = platform::PlainPrefs::Instance();
    auto* m = Module();
    if (!prefs || !m || !prefs->HasKey(StoreKey)) return;
    // With exceptions switched off, malformed text yields a discarded value, which fails the
    // is_object test below and leaves the bindings alone.
    auto stored = nlohmann::json::parse(prefs->GetString(StoreKey, ""), nullptr, false);
    if (!stored.is_object()) {
        engine::Log::Warning("Controls: the stored key table is unreadable; the defaults stay");
        return;
    }
    // All changes gather in this copy and go live in a single SetBindings at the end.
    InputBindings b = m->Bindings();
    for (const auto& a : Actions()) {
        auto it = stored.find(a.Id);
        // An action absent from the stored table keeps its current bindings. One that is present
        // is replaced completely: an entry without "keys" or "pad" leaves that side empty.
        if (it == stored.end() || !it->is_object()) continue;
        std::vector<Key> keys;
        if (auto k = it->find("keys"); k != it->end() && k->is_array())
            for (const auto& name : *k)
                if (name.is_string()) {
                    Key key = engine::KeyFromName(name.get<std::string>());
                    // Dropped names leave no gap: a reserved key followed by K in the stored list
                    // puts K in slot 0. Names beyond the second accepted key are ignored.
                    if (key != Key::None && !IsReserved(key) && keys.size() < KeySlots) keys.push_back(key);
                }
        keys.resize(KeySlots, Key::None);
        WriteKeys(b, a, keys);
        std::optional<PadButton> pad;
        PadButton p;
        // The tests run left to right, so p is read only after PadButtonFromName has succeeded in
        // filling it.
        if (auto pj = it->find("pad"); pj != it->end() && pj->is_string() && engine::PadButtonFromName(pj->get<std::string>(), p) &&
                                        !IsReserved(p))
            pad = p;
        WritePad(b, a, pad);
    }
    m->SetBindings(std::move(b));
}

// --- The page ---

void ControlBindings::OnStart() { BuildRows(); }

void ControlBindings::BuildRows() {
    // _built is set only once a parent exists, so a call without RowsParent builds nothing and a
    // later one still can. After that, repeated calls do not add the rows twice.
    if (_built || !RowsParent) return;
    _built = true;
    engine::SceneNode* parent = RowsParent->Node();
    int i = 0;
    for (const auto& a : Actions()) {
        auto* row = engine::SceneNode::Create("Row " + a.Id, parent);
        auto* rt = row->AddComponent<engine::RectTransform>();
        rt->AnchorMin = {0, 1};
        rt->AnchorMax = {1, 1};
        rt->Pivot = {0.5f, 1};
        rt->SizeDelta = {0, RowHeight - 6};
        // Rows hang from the parent's top edge. With RowHeight 50, row 2 sits at -100 and is 44
        // high, leaving a gap of 6 before the next.
        rt->AnchoredPosition = {0, -RowHeight * static_cast<float>(i)};
        auto* bg = row->AddComponent<engine::Image>();
        bg->Color = i % 2 ? engine::Color(0.11f, 0.13f, 0.19f, 0.9f) : engine::Color(0.15f, 0.18f, 0.25f, 0.9f);
        bg->RaycastTarget = false;

        auto* name = engine::SceneNode::Create("Name", row);
        auto* nrt = name->AddComponent<engine::RectTransform>();
        nrt->AnchorMin = {0, 0};
        nrt->AnchorMax = {0.46f, 1};
        nrt->SizeDelta = {-24, 0};
        nrt->AnchoredPosition = {12, 0};
        auto* text = name->AddComponent<engine::Text>();
        text->FontSize = 28;
        text->Alignment = engine::TextAnchor::MiddleLeft;
        text->Color = engine::Color(0.93f, 0.95f, 0.97f);
        text->Wrap = false;

        const char* slotNames[] = {"Key", "Alt", "Pad"};
        for (int s = 0; s < 3; ++s) {
            auto* slot = engine::SceneNode::Create(std::string("Bind ") + a.Id + " " + slotNames[s], row);
            auto* srt = slot->AddComponent<engine::RectTransform>();
            // The three columns start at 0.48, 0.653 and 0.826 of the row's width and are 0.16
            // wide, so the last one ends at 0.986.
            float x0 = 0.48f + 0.173f * static_cast<float>(s);
            srt->AnchorMin = {x0, 0.08f};
            srt->AnchorMax = {x0 + 0.16f, 0.92f};
            srt->SizeDelta = {0, 0};
            auto* img = slot->AddComponent<engine::Image>();
            img->Color = engine::Color(0.17f, 0.2f, 0.25f);
            img->RaycastTarget = true;
            auto* button = slot->AddComponent<engine::Button>();
            std::string id = a.Id;
            // The column index is also the capture slot: 0 and 1 are the key slots and 2 equals
            // PadSlot.
            _clicks.emplace_back(button->OnClick.AddListener([this, id, s] { BeginCapture(id, s); }));
            auto* label = engine::SceneNode::Create("Label", slot);
            auto* lrt = label->AddComponent<engine::RectTransform>();
            lrt->AnchorMin = {0, 0};
            lrt->AnchorMax = {1, 1};
            lrt->SizeDelta = {0, 0};
            auto* lt = label->AddComponent<engine::Text>();
            lt->FontSize = 26;
            lt->Alignment = engine::TextAnchor::MiddleCenter;
            lt->Color = engine::Color(0.95f, 0.66f, 0.23f);
            lt->Bold = true;
            lt->Wrap = false;
        }
        ++i;
    }
    Refresh();
}

void ControlBindings::Refresh() {
    auto* m = Module();
    if (!RowsParent || !m) return;
    for (const auto& a : Actions()) {
        // Rows, slots and labels are found again by the node names BuildRows gave them, so both
        // methods must form those names alike.
        engine::SceneNode* row = RowsParent->Node()->FindChild("Row " + a.Id);
        if (!row) continue;
        if (auto* n = row->FindChild("Name")) n->GetComponent<engine::Text>()->Content = Tr(a.Term);
        const char* slotNames[] = {"Key", "Alt", "Pad"};
        for (int s = 0; s < 3; ++s) {
            engine::SceneNode* slot = row->FindChild(std::string("Bind ") + a.Id + " " + slotNames[s]);
            engine::SceneNode* label = slot ? slot->FindChild("Label") : nullptr;
            if (!label) continue;
            bool waiting = _captureAction == a.Id && _captureSlot == s;
            std::string text = s < KeySlots ? KeyText(KeyAt(m->Bindings(), a, s)) : PadText(PadAt(m->Bindings(), a));
            if (s == PadSlot && !PadAt(m->Bindings(), a)) text = PadAxisText(m->Bindings(), a);
            label->GetComponent<engine::Text>()->Content = waiting ? "..." : text;
        }
    }
}

void ControlBindings::BeginCapture(const std::string& actionId, int slot) {
    // A valid request replaces a capture that is still waiting; an unknown action or slot leaves
    // the present state as it is.
    if (!FindAction(actionId) || slot < 0 || slot > PadSlot) return;
    _captureAction = actionId;
    _captureSlot = slot;
    // A pad button already held (the one that pressed this slot) must be let go first.
    for (int b = 0; b < engine::PadButtonCount; ++b) _padHeld[b] = engine::Input::GetPadButton(static_cast<PadButton>(b));
    Say(Tr(slot == PadSlot ? "controls_press_pad" : "controls_press_key"));
    Refresh();
}

void ControlBindings::ResetToDefaults() {
    auto* m = Module();
    if (!m) return;
    // The defaults must be live before Save, which reads the module's current bindings. Clearing
    // the capture keeps a waiting slot from taking the next press.
    m->SetBindings(m->DefaultBindings());
    _captureAction.clear();
    Save();
    Say(Tr("controls_reset_done"));
    Refresh();
}

bool ControlBindings::TookKeysThisFrame() const {
    // The frame stamp covers the frame in which a capture ends, when Capturing() is already false
    // but the same key press can still be seen by other code.
    return Capturing() || _capturedFrame == engine::Time::FrameCount();
}

void ControlBindings::OnFrame() {
    if (!Capturing()) return;
    _capturedFrame = engine::Time::FrameCount();
    auto* m = Module();
    // The pointer leads into the static action list, not into _captureAction, so it outlives the
    // clearing of that string.
    const Action* a = FindAction(_captureAction);
    if (!m || !a) return;
    // Checked before the slot kind is looked at, so Escape cancels a pad capture as well and never
    // reaches BindKey.
    if (engine::Input::GetKeyDown(Key::Escape)) {
        _captureAction.clear();
        Say(Tr("controls_cancelled"));
        Refresh();
        return;
    }
    InputBindings b = m->Bindings();
    std::string other;
    if (_captureSlot == PadSlot) {
        for (int i = 0; i < engine::PadButtonCount; ++i) {
            bool down = engine::Input::GetPadButton(static_cast<PadButton>(i));
            // Only a change from up to down counts. A button held since BeginCapture is ignored
            // until a frame sees it released, after which its next press is taken.
            bool pressed = down && !_padHeld[i];
            _padHeld[i] = down;
            if (!pressed) continue;
            Result r = BindPad(b, *a, static_cast<PadButton>(i), &other);
            if (r != Result::Refused) m->SetBindings(b);
            Finish(r, PadText(static_cast<PadButton>(i)), other);
            return;
        }
        // While a pad slot waits, keys other than Escape are ignored.
        return;
    }
    for (int i = 1; i < engine::KeyCount; ++i) {
        Key k = static_cast<Key>(i);
        if (!engine::Input::GetKeyDown(k)) continue;
        Result r = BindKey(b, *a, _captureSlot, k, &other);
        // A refused key leaves the live table untouched. Unchanged writes equal contents back, and
        // Finish then closes the capture as for a normal bind.
        if (r != Result::Refused) m->SetBindings(b);
        Finish(r, KeyText(k), other);
        return;
    }
}

void ControlBindings::Finish(Result result, const std::string& keyText, const std::string& other) {
    if (result == Result::Refused) {
        // The slot keeps waiting: the player can press another key or Escape.
        Say(engine::Format(Tr("controls_reserved"), keyText));
        return;
    }
    _captureAction.clear();
    if (result == Result::Swapped) {
        // BindKey and BindPad hand back the other action's Id, so its caption is looked up for the
        // message.
        const Action* o = FindAction(other);
        Say(engine::Format(Tr("controls_swapped"), keyText, o ? Tr(o->Term) : other));
    } else {
        Say("");
    }
    Save();
    Refresh();
}

void ControlBindings::Say(const std::string& text) {
    if (MessageText) MessageText->Content = text;
}

}  // namespace game
