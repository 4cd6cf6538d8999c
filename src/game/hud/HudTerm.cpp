#include "game/hud/HudTerm.h"

#include <cctype>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "platform/Localizer.h"

namespace game {

std::string HudTerm::Localize(const std::string& term) {
    auto* loc = platform::Localizer::Instance();
    return loc ? loc->Localize(term) : term;
}

void HudTerm::OnCreated() {
    auto* text = Node()->GetComponent<engine::Text>();
    if (!text || Term.empty()) return;
    std::string s = Localize(Term);
    // Only ASCII letters change case; umlauts stay as written in the table.
    if (UpperCase)
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text->Content = s;
}

}  // namespace game
