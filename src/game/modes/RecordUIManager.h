#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/frame/Singleton.h"

namespace engine {
class CanvasGroup;
class SceneNode;
class Text;
}  // namespace engine

namespace game {

/// The record display shared by the challenges and record tracks: best and current result on one
/// panel, faded in and out.
class RecordUIManager : public Singleton<RecordUIManager> {
public:
    engine::Ref<engine::Text> RecordText;
    engine::Ref<engine::Text> ResultText;
    /// Shown from a new best until the display hides (optional).
    engine::Ref<engine::SceneNode> NewBestLabel;

    /// The panel's opacity is above 0.
    bool IsCanvasGroupActive() const;
    /// Fades in at speed; with autoHide, fades out at speed after time s of game time.
    void DisplayRecord(float time, float speed, bool autoHide);
    /// Fades out at speed 2, whatever is asked.
    void HideRecord(float speed);
    /// "{record} {postfix}" and "{result} {postfix}".
    void UpdateText(int record, int result, const std::string& postfix);
    void MarkNewBest();
    bool ShowsNewBest() const;
    engine::CanvasGroup* Group() const { return _group.Get(); }

    void OnStart() override;

private:
    engine::TimedRoutine AutoHide(float time, float speed);
    engine::Ref<engine::CanvasGroup> _group;
    engine::RoutineHandle _recordDisplayRoutine;
};

}  // namespace game
