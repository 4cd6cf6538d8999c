/*
 * Fades one shared panel in and out and fills its record and result texts. UpdateText and
 * MarkNewBest only change the contents, so a caller also needs DisplayRecord to make them visible.
 * The panel's opacity is the only sign of whether it is showing.
 */
#include "game/modes/RecordUIManager.h"

#include "engine/core/Format.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/frame/Extensions.h"

namespace game {

void RecordUIManager::OnStart() {
    _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    if (NewBestLabel) NewBestLabel->SetActive(false);
}

bool RecordUIManager::IsCanvasGroupActive() const { return _group && _group->Alpha > 0; }

void RecordUIManager::DisplayRecord(float time, float speed, bool autoHide) {
    // Covers a call that comes before OnStart has looked the group up.
    if (!_group) _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    Extensions::SmoothAppear(_group.Get(), speed);
    if (!autoHide) return;
    // A wait left from an earlier call would hide the panel too soon: called again 1 s into a 3 s
    // wait, after only 2 s.
    StopRoutine(_recordDisplayRoutine);
    _recordDisplayRoutine = StartRoutine(AutoHide(time, speed));
}

engine::TimedRoutine RecordUIManager::AutoHide(float time, float speed) {
    co_await engine::Seconds(time);
    Extensions::SmoothDisappear(_group.Get(), speed);
}

void RecordUIManager::HideRecord(float) {
    Extensions::SmoothDisappear(_group.Get(), 2);
    if (NewBestLabel) NewBestLabel->SetActive(false);
}

void RecordUIManager::UpdateText(int record, int result, const std::string& postfix) {
    if (RecordText) RecordText->Content = engine::Format("{0} {1}", record, postfix);
    if (ResultText) ResultText->Content = engine::Format("{0} {1}", result, postfix);
}

void RecordUIManager::MarkNewBest() {
    if (NewBestLabel) NewBestLabel->SetActive(true);
}

bool RecordUIManager::ShowsNewBest() const { return NewBestLabel && NewBestLabel->ActiveSelf(); }

}  // namespace game
