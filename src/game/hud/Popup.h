#pragma once
#include <string>

#include "engine/core/Object.h"
#include "game/frame/Singleton.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

class RagdollDriver;

/// The info popup of the driving HUD: a title, a value line and a progress bar, faded in, shown
/// for a number of seconds of real time and faded out by itself.
///
/// Callers reach it through `Popup::Instance()` (null in scenes without a HUD):
///   - `ShowPopup(title, value, appearSpeed, autoHideSeconds, ignoreRagdoll)`: texts are shown
///     as given (localize them first, e.g. "+{0}" scores); appearSpeed is alpha per second (3 fades
///     in ~0.33 s, 999 within a frame). Returns false and shows nothing while the driver has been
///     kicked out, unless ignoreRagdoll. A new call restarts the display time and replaces the texts.
///   - `ChangeProgressBar(fill)`: the bar under the value, 0..1; drive it only after a true ShowPopup.
///   - `HidePopup(speed)`: fade out from the next frame, at the last show's speed (the argument is
///     not used).
///   - `ShowPopup("", "", 9999, 0, true)` clears it (respawn, kick).
class Popup : public Singleton<Popup> {
public:
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _valueText;
    engine::Ref<engine::CanvasGroup> _group;
    engine::Ref<engine::Image> _progressBar;

    /// The title of the last ShowPopup call, also of a refused one.
    std::string TitleKey;

    bool ShowPopup(const std::string& title, const std::string& value, float appearSpeed, float autoHideSeconds,
                   bool ignoreRagdoll);
    void HidePopup(float speed);
    void ChangeProgressBar(float value);

    engine::CanvasGroup* Group() const { return _group.Get(); }
    /// Shown and not yet expired, or already fading out.
    bool IsActive() const;
    std::string Title() const;
    std::string Value() const;
    /// On screen now (some alpha left).
    bool Visible() const;
    /// Within its display time and not yet fading out.
    bool Showing() const;

    void OnFrame() override;

private:
    double _lastTimeShow = 0;  // real time at which the fade out starts
    float _guiSpeed = 0;
    bool _isHiding = true;
    engine::Ref<RagdollDriver> _driverInstance;
};

}  // namespace game
