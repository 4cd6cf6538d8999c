#pragma once
#include <string>

#include "platform/Localizer.h"

namespace game {

/// The current language's text for a term (the term itself without a localizer).
inline std::string Localize(const std::string& term) {
    auto* l = platform::Localizer::Instance();
    return l ? l->Localize(term) : term;
}

}  // namespace game
