#pragma once
#include <string>

#include "engine/scene/SceneScript.h"

namespace game {

/// Fills the text label on its node with a term in the current language.
class HudTerm : public engine::SceneScript {
public:
    std::string Term;
    bool UpperCase = false;

    void OnCreated() override;
    bool WantsFrameCalls() const override { return false; }
    /// The term in the current language (the term itself without a localizer).
    static std::string Localize(const std::string& term);
};

}  // namespace game
