#include "game/cameras/RenderOnSide.h"

#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Image.h"

namespace game {

void RenderOnSide::OnStart() {
    if (auto* e = engine::Engine::Instance()) e->KeepAcrossScenes(Node());
    StartRoutine(Recolour());
}

engine::TimedRoutine RenderOnSide::Recolour() {
    for (;;) {
        if (StaticImage) {
            // Channels are drawn as 1..200 of 255: never black, never blown out to white.
            auto& rnd = engine::Random::Global();
            auto c = [&rnd] { return rnd.Range(1.0f, 200.0f) / 255.0f; };
            StaticImage->Color = engine::Color{c(), c(), c(), 1};
        }
        co_await engine::RealSeconds(0.01);
    }
}

}  // namespace game
