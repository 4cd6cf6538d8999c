/*
 * Runs one timed popup through a deadline and a flag. ShowPopup fades the group in and sets
 * _lastTimeShow to the real time at which it expires, and OnFrame starts the fade out once that
 * time has passed. HidePopup only moves the deadline into the past, leaving the fade to OnFrame.
 */
#include "game/hud/Popup.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/driver/RagdollDriver.h"
#include "game/frame/Extensions.h"

namespace game {

bool Popup::ShowPopup(const std::string& title, const std::string& value, float appearSpeed, float autoHideSeconds,
                      bool ignoreRagdoll) {
    TitleKey = title;
    if (!ignoreRagdoll) {
        if (!_driverInstance) _driverInstance.Reset(RagdollDriver::Instance());
        // Refused before the texts, the deadline and the fade are touched, so a popup already on
        // screen runs on unchanged.
        if (_driverInstance && _driverInstance->IsKicked()) return false;
    }
    _guiSpeed = appearSpeed;
    _isHiding = false;
    Extensions::SmoothAppear(_group.Get(), appearSpeed);
    if (_titleText) _titleText->Content = title;
    if (_valueText) _valueText->Content = value;
    _lastTimeShow = engine::Time::RealtimeSinceStartup() + autoHideSeconds;
    return true;
}

void Popup::HidePopup(float) {
    _lastTimeShow = engine::Time::RealtimeSinceStartup() - 1;
    _isHiding = false;
}

void Popup::ChangeProgressBar(float value) {
    if (_progressBar) _progressBar->SetFillAmount(value);
}

bool Popup::IsActive() const { return engine::Time::RealtimeSinceStartup() <= _lastTimeShow || _isHiding; }

std::string Popup::Title() const { return _titleText ? _titleText->Content : TitleKey; }
std::string Popup::Value() const { return _valueText ? _valueText->Content : std::string(); }
bool Popup::Showing() const { return !_isHiding && engine::Time::RealtimeSinceStartup() <= _lastTimeShow; }
bool Popup::Visible() const { return _group && _group->Alpha > 0; }

void Popup::OnFrame() {
    // _isHiding lets the fade start once per show instead of being requested again every frame.
    if (_lastTimeShow < engine::Time::RealtimeSinceStartup() && !_isHiding) {
        _isHiding = true;
        Extensions::SmoothDisappear(_group.Get(), _guiSpeed);
    }
}

}  // namespace game
