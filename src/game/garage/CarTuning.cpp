/*
 * Restores saved part picks on gameplay scenes only: each used name is looked up in every
 * category, and of two names in one category the later is set last.
 */
#include "game/garage/CarTuning.h"

#include "game/economy/UniversalTuningSaver.h"
#include "game/garage/TunablePart.h"

namespace game {

void CarTuning::OnStart() {
    if (!_isOnGameplayScene) return;
    for (const std::string& used : TuningSaver::LoadUsed())
        for (auto& category : Categories)
            for (const auto& part : category.Parts)
                if (part.Name == used) {
                    if (category.TunablePart) category.TunablePart->SetPart(part.PartIndex);
                    break;
                }
}

}  // namespace game
