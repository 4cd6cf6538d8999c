#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/input/InputBindings.h"
#include "engine/input/Key.h"
#include "game/frame/Singleton.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// The controls page: every action with its two keys and its pad button; a slot is rebound by
/// pressing it and then the new key or button. A key another action uses is swapped onto that
/// action's slot; keys the game keeps for itself (Escape, the F-keys, the developer keys) are
/// refused. The table is saved with the settings ("Controls") and drives the car, the kick, the
/// flight steering and the pause screen's shortcuts through the input bindings.
class ControlBindings : public Singleton<ControlBindings> {
public:
    /// A binding an action writes: a button (Direction 0) or one side of an axis (+1 / -1).
    struct Target {
        std::string Binding;
        int Direction = 0;
    };
    struct Action {
        std::string Id;    ///< stored name, also the row's node name
        std::string Term;  ///< its caption
        std::vector<Target> Targets;
    };
    static constexpr int KeySlots = 2;
    static constexpr int PadSlot = 2;
    enum class Result { Bound, Swapped, Refused, Unchanged };

    engine::Ref<engine::RectTransform> RowsParent;  ///< the rows are built under it
    engine::Ref<engine::Text> MessageText;          ///< answers: swapped, refused, press a key
    float RowHeight = 50;

    static const std::vector<Action>& Actions();
    static const Action* FindAction(const std::string& id);
    static engine::Key KeyAt(const engine::InputBindings& b, const Action& a, int slot);
    static std::optional<engine::PadButton> PadAt(const engine::InputBindings& b, const Action& a);
    /// Puts `key` in a key slot of an action. `swappedWith` names the action that gave it up.
    static Result BindKey(engine::InputBindings& b, const Action& a, int slot, engine::Key key, std::string* swappedWith);
    static Result BindPad(engine::InputBindings& b, const Action& a, engine::PadButton button, std::string* swappedWith);
    /// Keys no action may take: they cancel a capture or belong to the game itself.
    static bool IsReserved(engine::Key key);
    static bool IsReserved(engine::PadButton button);
    /// "W", "7", "Up", "L-Shift"; "-" for none.
    static std::string KeyText(engine::Key key);
    static std::string PadText(std::optional<engine::PadButton> button);

    /// The stored table applied to the live bindings (at start-up).
    static void ApplyStored();
    /// Stores the live table.
    static void Save();
    /// Replaces each "{ActionId}" in text by the action's first key ("{Kick}" → "E").
    static std::string FillKeys(std::string text);
    /// The live table for reports: {"Kick": {"keys": ["E"], "pad": "b"}, ...}.
    static nlohmann::json Report();

    /// Waits for the next key (slot 0, 1) or pad button (slot 2) for an action.
    void BeginCapture(const std::string& actionId, int slot);
    bool Capturing() const { return !_captureAction.empty(); }
    /// Waiting for a key, or took one this frame: the menu's own keys stand aside.
    bool TookKeysThisFrame() const;
    void ResetToDefaults();
    /// Rewrites the rows from the live bindings.
    void Refresh();

    void OnStart() override;
    void OnFrame() override;

private:
    void BuildRows();
    void Finish(Result result, const std::string& keyText, const std::string& other);
    void Say(const std::string& text);

    std::string _captureAction;
    int64_t _capturedFrame = -1;
    int _captureSlot = 0;
    bool _padHeld[engine::PadButtonCount] = {};
    bool _built = false;
    std::vector<engine::ScopedConnection> _clicks;
};

}  // namespace game
