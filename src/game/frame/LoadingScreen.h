#pragma once
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class CanvasGroup;
class Text;
}

namespace game {

/// Full-screen overlay shown while scenes change; fades in real time and survives scene changes.
class LoadingScreen : public engine::SceneScript {
public:
    static LoadingScreen* Instance() { return s_instance.Get(); }
    /// Raised with the wanted state at every EnableLoadingScreen call.
    static engine::GameEvent<bool>& LoadingScreenStatusChanged();

    engine::Ref<engine::SceneNode> canvas;   ///< the visible layer (first child)
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Text> loaderText;

    bool IsEnabled() const { return isEnabled; }
    float GroupAlpha() const;
    /// Sets the wanted state; forceShow makes the overlay opaque at once.
    void EnableLoadingScreen(bool enable, bool forceShow);

    void OnCreated() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void SetDispatcher(bool on);
    bool isEnabled = false;
    bool _duplicate = false;  // a second copy from the boot scene, going
    static inline engine::Ref<LoadingScreen> s_instance;
};

}  // namespace game
