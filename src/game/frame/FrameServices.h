#pragma once
#include <functional>
#include <string>

namespace engine {
class CanvasGroup;
class SceneNode;
}

namespace game {

// The scene loader calls into the ads. They register themselves here when they exist; an empty
// slot behaves as the loader's failure handling says.

class IAdManager {
public:
    virtual ~IAdManager() = default;
    /// Shows an interstitial if one is ready and its cool-down has passed.
    virtual void LoadInterstitial(std::function<void()> onOpened, std::function<void()> onClosed) = 0;
};

/// Registered instances; each is empty until its owner exists.
struct FrameServices {
    static inline IAdManager* AdManager = nullptr;
    /// The daily-quest overlay's fade group.
    static inline std::function<engine::CanvasGroup*()> QuestOverlayGroup;
};

}  // namespace game
