#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

/// The game's music: a small sequencer with synthesised instruments (drums, bass, plucks, pads,
/// leads, bells) and the pieces written for it. Everything is computed, nothing is read from disk.
namespace content {

/// Sample rate the pieces are rendered at (mono; the music needs no more and a minute stays ~5 MB).
constexpr int MusicSampleRate = 22050;

/// "MenuTheme", "Arcade1", "Arcade2", "FreeRide1", "FreeRide2", "FreeRide3", "Transition".
const std::vector<std::string>& MusicPieceNames();
/// Renders one piece (a few hundred ms of work); null for an unknown name. Thread-safe.
std::shared_ptr<engine::AudioClip> RenderMusic(std::string_view name, int sampleRate = MusicSampleRate);

/// A silent stand-in of exactly the piece's length, made at once (for outputs nobody hears:
/// headless runs keep their timing without rendering music). Null for an unknown name.
std::shared_ptr<engine::AudioClip> SilentMusic(std::string_view name);

/// Rendered pieces, made on a worker thread so no frame waits for them.
class MusicLibrary {
public:
    /// Queues every piece (in the order given first, then the rest) on the worker.
    static void Prefetch(const std::vector<std::string>& first = {});
    /// The piece when it is rendered, else null (and it moves to the front of the queue).
    /// With wait, blocks until it is rendered (for runs that must be deterministic).
    static std::shared_ptr<engine::AudioClip> Get(const std::string& name, bool wait = false);
    /// Pieces rendered so far.
    static size_t ReadyCount();
};

}  // namespace content
