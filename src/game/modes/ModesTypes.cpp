/*
 * Describes the mode scripts to the type registry by pairing names with member pointers. Plain
 * records come first, then the components, with fields for data and operations for methods that
 * can be called by name. The names are ordinary strings that the compiler does not compare with
 * the members, so renaming a member leaves its registered name as it was. A new member stays out
 * of this description until it gets a line here.
 */
#include "game/modes/ModesTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/modes/CarDrift.h"
#include "game/modes/DamageEarn.h"
#include "game/modes/FlyEarn.h"
#include "game/modes/MoneyCollectSource.h"
#include "game/modes/RPCounter.h"
#include "game/modes/RecordCounter.h"
#include "game/modes/RingRecordManager.h"
#include "game/modes/SkiLineReward.h"
#include "game/modes/TrampolineBounce.h"
#include "game/modes/TrampolineRecordManager.h"

namespace game {

void RegisterModesTypes() {
    using engine::TypeBuilder;
    WP_REGISTER_RECORD(MinMax, "MinMax", [](TypeBuilder<MinMax>& t) {
        t.Field("min", &MinMax::min);
        t.Field("max", &MinMax::max);
    });
    WP_REGISTER_RECORD(DamageMoneyScale, "DamageMoneyScale", [](TypeBuilder<DamageMoneyScale>& t) {
        t.Field("SceneName", &DamageMoneyScale::SceneName);
        t.Field("Scale", &DamageMoneyScale::Scale);
    });
    // Uses the same field names as DamageMoneyScale, but the pointers belong to a struct of its
    // own, so a field added to one does not appear in the other.
    WP_REGISTER_RECORD(FlyMoneyScale, "FlyMoneyScale", [](TypeBuilder<FlyMoneyScale>& t) {
        t.Field("SceneName", &FlyMoneyScale::SceneName);
        t.Field("Scale", &FlyMoneyScale::Scale);
    });
    // Describes one entry of RPCounter::UI. SceneName must equal the scene name in the stored loot
    // list, or the label stays at "0/max".
    WP_REGISTER_RECORD(RPCounterInfo, "RPCounterInfo", [](TypeBuilder<RPCounterInfo>& t) {
        t.Field("SceneName", &RPCounterInfo::SceneName);
        t.Field("MaxAmount", &RPCounterInfo::MaxAmount);
        t.Field("Text", &RPCounterInfo::Text);
    });
    WP_REGISTER_COMPONENT(DamageEarn, "DamageEarn", [](TypeBuilder<DamageEarn>& t) {
        t.Field("MoneyScales", &DamageEarn::MoneyScales);
        t.Field("Canvas", &DamageEarn::Canvas);
        t.Operation("OnDamage", &DamageEarn::OnDamage);
    });
    // OnStuntEnd is registered as a field, not as an operation like OnDamage above.
    WP_REGISTER_COMPONENT(FlyEarn, "FlyEarn", [](TypeBuilder<FlyEarn>& t) {
        t.Field("MoneyScales", &FlyEarn::MoneyScales);
        t.Field("OnStuntEnd", &FlyEarn::OnStuntEnd);
    });
    WP_REGISTER_COMPONENT(CarDrift, "CarDrift", [](TypeBuilder<CarDrift>& t) {
        t.Field("DriftGroup", &CarDrift::DriftGroup);
        t.Field("SlipThreshold", &CarDrift::SlipThreshold);
        t.Field("ScorePerSecond", &CarDrift::ScorePerSecond);
    });
    // The PlayAudio operation does the whole collecting, with RP, quest, stored list and hiding,
    // not just the sound. SpinSpeed is a compile-time constant shared by all pickups, so it is not
    // a field.
    WP_REGISTER_COMPONENT(MoneyCollectSource, "MoneyCollectSource", [](TypeBuilder<MoneyCollectSource>& t) {
        t.Field("Clips", &MoneyCollectSource::Clips);
        t.Operation("PlayAudio", &MoneyCollectSource::PlayAudio);
    });
    // Refresh rebuilds each label from the stored list, so calling it again by name adds nothing
    // twice.
    WP_REGISTER_COMPONENT(RPCounter, "RPCounter", [](TypeBuilder<RPCounter>& t) {
        t.Field("UI", &RPCounter::UI);
        t.Operation("Refresh", &RPCounter::Refresh);
    });
    // Only the start of a new run is offered by name; the current count and the best are not
    // registered.
    WP_REGISTER_COMPONENT(RingRecordManager, "RingRecordManager", [](TypeBuilder<RingRecordManager>& t) {
        t.Operation("NewRun", &RingRecordManager::NewRun);
    });
    // An empty builder still registers the type under its name, just without fields or operations.
    WP_REGISTER_COMPONENT(RingTrigger, "RingTrigger", [](TypeBuilder<RingTrigger>&) {});
    WP_REGISTER_COMPONENT(TrampolineRecordManager, "TrampolineRecordManager", [](TypeBuilder<TrampolineRecordManager>& t) {
        t.Operation("NewRun", &TrampolineRecordManager::NewRun);
    });
    WP_REGISTER_COMPONENT(TrampolineTrigger, "TrampolineTrigger", [](TypeBuilder<TrampolineTrigger>&) {});
    WP_REGISTER_COMPONENT(TrampolineBounce, "TrampolineBounce", [](TypeBuilder<TrampolineBounce>& t) {
        t.Field("BounceSpeed", &TrampolineBounce::BounceSpeed);
        t.Field("KeepHorizontal", &TrampolineBounce::KeepHorizontal);
    });
    WP_REGISTER_COMPONENT(RecordCounter, "RecordCounter", [](TypeBuilder<RecordCounter>& t) {
        t.Field("RampsRecordText", &RecordCounter::RampsRecordText);
        t.Field("RingsRecordText", &RecordCounter::RingsRecordText);
    });
    // Has operations only, so no field of it is described here.
    WP_REGISTER_COMPONENT(SkiLineReward, "SkiLineReward", [](TypeBuilder<SkiLineReward>& t) {
        t.Operation("TryGet", &SkiLineReward::TryGet);
        t.Operation("OnItemBuy", &SkiLineReward::OnItemBuy);
    });
}

}  // namespace game
