#include "game/economy/LocalizedText.h"

#include "engine/core/Format.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/economy/MissionUIRef.h"
#include "game/menu/ControlBindings.h"

namespace game {

void LocalizedText::Apply() {
    auto* label = Node()->GetComponent<engine::Text>();
    if (!label || Term.empty()) return;
    // "{Kick}" and the other action names show the player's own keys.
    std::string text = ControlBindings::FillKeys(MissionUIRef::Localize(Term));
    if (UpperCase) text = engine::ToUpper(text);
    label->Content = BoldMarkup ? "<b>" + text + "</b>" : text;
}

}  // namespace game
