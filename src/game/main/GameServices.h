#pragma once
#include <functional>
#include <string>

namespace engine {
class SceneNode;
}

namespace game {

class IRespawnDriver;

// The scene loader's port to the ads, which set themselves in GameServices when they come up; a
// missing one behaves as the loader's failure handling says. The park, the transfers, the garage
// and the menu are reached through their own Instance.

class IAdManager {
public:
    virtual ~IAdManager() = default;
    /// Shows an interstitial if one is ready and its cool-down has passed: true, and onEnd runs
    /// when it closes. Otherwise false, and onError runs at once.
    virtual bool LoadInterstitial(std::function<void()> onEnd, std::function<void()> onError) = 0;
    /// Leaves the ad-free state.
    virtual void EnableAds() = 0;
    virtual bool IsInterstitialReady() const = 0;
};

/// The game's one set of cross-scene services: everything that is neither a scene script's
/// Instance nor found in the scene. Owners set their entry when they come up and clear it when
/// they go; SetupGame and the test fixtures start from Reset().
struct GameServices {
    IAdManager* AdManager = nullptr;
    /// The running scene's ragdoll driver as the respawn and the hazards see it (null without one).
    IRespawnDriver* Driver = nullptr;
    /// The challenge the menu asked for ("BarrelJump", ...); the Challenges map starts the car there.
    std::string ChallengeZone;

    static GameServices& Get();
    /// Empties every entry.
    static void Reset() { Get() = GameServices{}; }
};

}  // namespace game
