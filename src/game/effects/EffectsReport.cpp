/*
 * Gathers a snapshot of the game's audio as JSON from three singletons, with a default in place of
 * one that does not exist.
 */
#include "game/effects/EffectsReport.h"

#include "engine/audio/AudioModule.h"
#include "game/effects/AudioManager.h"
#include "game/effects/MusicManager.h"

namespace game {

nlohmann::json AudioReport() {
    nlohmann::json a;
    MusicManager* music = MusicManager::Instance();
    std::string piece = music ? music->PlayingPiece() : std::string();
    // A default-built JSON value is null, so silence is not reported as an empty string.
    a["music"] = piece.empty() ? nlohmann::json() : nlohmann::json(piece);
    engine::AudioModule* m = engine::AudioModule::Instance();
    a["sources"] = m ? m->PlayingSourceCount() : 0;
    AudioManager* am = AudioManager::Instance();
    a["volume"] = {{"sound", am ? am->SoundVolume() : 1.0f}, {"music", am ? am->MusicVolume() : 1.0f}};
    return a;
}

}  // namespace game
