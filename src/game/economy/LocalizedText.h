#pragma once
#include <string>

#include "engine/scene/SceneScript.h"

namespace game {

/// Puts a term's text in the current language on the label of its node (fixed captions and titles).
class LocalizedText : public engine::SceneScript {
public:
    std::string Term;
    bool UpperCase = false;
    bool BoldMarkup = false;  ///< wrap the text in <b>…</b>

    void Apply();
    void OnStart() override { Apply(); }
};

}  // namespace game
