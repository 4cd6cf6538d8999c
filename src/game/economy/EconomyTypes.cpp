/*
 * Describes the economy's enums, plain records and scene components to the engine's type registry,
 * all in one function. Each entry pairs a text name with a member pointer or an enum value, so the
 * registry can reach that member by name. The parts come before what is built from them: missions
 * and rewards, then quests, then packs, then the quest system. Components may also list
 * operations, which are methods registered by name in the same way.
 */
#include "game/economy/EconomyTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/economy/Economics.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/audio/AudioClip.h"
#include "engine/ui/InputField.h"
#include "game/economy/DailyRewards.h"
#include "game/economy/LocalizedText.h"
#include "game/economy/MissionUIRef.h"
#include "game/economy/Promocode.h"
#include "game/economy/OldSaveUpgrade.h"
#include "game/economy/QuestList.h"
#include "game/economy/QuestSystem.h"

namespace game {

// The text names stand apart from the C++ ones: renaming a member leaves its registered name as it
// was, and changing a string changes the name that users of the registry must ask for. A new
// member is not registered until it gets a line here.
void RegisterEconomyTypes() {
    using engine::TypeBuilder;
    // Nested types are registered under their short name, here "Currency" without the class in
    // front. Ad is listed beside the two real currencies, although TrySpend refuses it.
    WP_REGISTER_ENUM(Economics::Currency, "Currency",
                     {{"RP", Economics::Currency::RP}, {"Dollars", Economics::Currency::Dollars}, {"Ad", Economics::Currency::Ad}});
    // Both labels may stay empty: the balance is still stored and the drawing is skipped. Balances
    // are not fields, because they live in the store and not in the component.
    WP_REGISTER_COMPONENT(Economics, "Economics", [](TypeBuilder<Economics>& t) {
        t.Field("_dollarsText", &Economics::_dollarsText);
        t.Field("_rpText", &Economics::_rpText);
        // These three methods are virtual, and a call through a member pointer still dispatches,
        // so a subclass's override is the one that runs. AddDollars also takes negative amounts
        // and returns false when the balance does not cover them.
        t.Operation("AddDollars", &Economics::AddDollars);
        t.Operation("SmoothAddDollars", &Economics::SmoothAddDollars);
        t.Operation("SmoothAddRP", &Economics::SmoothAddRP);
    });
    using Action = MissionInfo::ActionType;
    // The local alias is Action, but the registered name is "ActionType". A value added to the
    // enum needs its own pair here to have a name.
    WP_REGISTER_ENUM(Action, "ActionType",
                     {{"FlyTotal", Action::FlyTotal},
                      {"ThrowDriverToSoccerGoal", Action::ThrowDriverToSoccerGoal},
                      {"CollectRP", Action::CollectRP},
                      {"DrownCar", Action::DrownCar},
                      {"HitBarrelsWithDriver", Action::HitBarrelsWithDriver},
                      {"LoseWheel", Action::LoseWheel},
                      {"HighJumpScore", Action::HighJumpScore},
                      {"ThrowDriverBasket", Action::ThrowDriverBasket},
                      {"ShredderCar", Action::ShredderCar},
                      {"HitGoalkeeper", Action::HitGoalkeeper}});
    // Holds the progress so far beside the target, so one record carries both the goal and its
    // state; the economy report reads the two from here.
    WP_REGISTER_RECORD(MissionInfo, "MissionInfo", [](TypeBuilder<MissionInfo>& t) {
        t.Field("Action", &MissionInfo::Action);
        t.Field("CurrentProgress", &MissionInfo::CurrentProgress);
        t.Field("TargetProgress", &MissionInfo::TargetProgress);
    });
    WP_REGISTER_RECORD(RewardInfo, "RewardInfo", [](TypeBuilder<RewardInfo>& t) {
        t.Field("Currency", &RewardInfo::Currency);
        t.Field("Reward", &RewardInfo::Reward);
    });
    // Nests a reward and a mission, whose records are registered above. IsCollected is kept on the
    // quest itself, apart from the mission's progress.
    WP_REGISTER_RECORD(Quest, "Quest", [](TypeBuilder<Quest>& t) {
        t.Field("NameKey", &Quest::NameKey);
        t.Field("IsCollected", &Quest::IsCollected);
        t.Field("Reward", &Quest::Reward);
        t.Field("Mission", &Quest::Mission);
    });
    WP_REGISTER_RECORD(QuestPack, "QuestPack", [](TypeBuilder<QuestPack>& t) {
        t.Field("Day", &QuestPack::Day);
        t.Field("Quests", &QuestPack::Quests);
    });
    WP_REGISTER_RECORD(MissionsOverlay, "MissionsOverlay", [](TypeBuilder<MissionsOverlay>& t) {
        t.Field("Group", &MissionsOverlay::Group);
        t.Field("ContentNode", &MissionsOverlay::ContentNode);
        t.Field("MissionRefTemplate", &MissionsOverlay::MissionRefTemplate);
    });
    WP_REGISTER_COMPONENT(QuestSystem, "QuestSystem", [](TypeBuilder<QuestSystem>& t) {
        t.Field("DontDestroy", &QuestSystem::DontDestroy);
        t.Field("_overlay", &QuestSystem::_overlay);
        t.Field("_packs", &QuestSystem::_packs);
        t.Field("PacksFile", &QuestSystem::PacksFile);
    });
    WP_REGISTER_RECORD(CompletedRef, "CompletedRef", [](TypeBuilder<CompletedRef>& t) {
        t.Field("CompletedPanel", &CompletedRef::CompletedPanel);
        t.Field("Name", &CompletedRef::Name);
        t.Field("Progress", &CompletedRef::Progress);
        t.Field("DollarsCountText", &CompletedRef::DollarsCountText);
        t.Field("RPCountText", &CompletedRef::RPCountText);
    });
    WP_REGISTER_COMPONENT(MissionUIRef, "MissionUIRef", [](TypeBuilder<MissionUIRef>& t) {
        t.Field("UnCompletedPanel", &MissionUIRef::UnCompletedPanel);
        t.Field("Name", &MissionUIRef::Name);
        t.Field("RewardCount", &MissionUIRef::RewardCount);
        t.Field("Progress", &MissionUIRef::Progress);
        t.Field("Bar", &MissionUIRef::Bar);
        t.Field("Completed", &MissionUIRef::Completed);
        t.Field("RewardCurrency", &MissionUIRef::RewardCurrency);
        t.Field("CollectButton", &MissionUIRef::CollectButton);
        t.Operation("Collect", &MissionUIRef::Collect);
    });
    WP_REGISTER_COMPONENT(QuestList, "QuestList", [](TypeBuilder<QuestList>& t) {
        t.Field("_content", &QuestList::_content);
        t.Field("_rowTemplate", &QuestList::_rowTemplate);
        t.Field("_dayText", &QuestList::_dayText);
        t.Field("RefreshSeconds", &QuestList::RefreshSeconds);
        t.Operation("UpdateQuests", &QuestList::UpdateQuests);
    });
    using DayInfo = DailyRewards::DayInfo;
    // GetDayInfo finds day n at index n - 1 of _dayInfo, while the labels and the stored claim use
    // DayCount, so the two must agree: the entry with DayCount 3 belongs at index 2. The text,
    // button and icon may each be empty and are then skipped.
    WP_REGISTER_RECORD(DayInfo, "DayInfo", [](TypeBuilder<DayInfo>& t) {
        t.Field("DayCount", &DayInfo::DayCount);
        t.Field("ButtonText", &DayInfo::ButtonText);
        t.Field("Button", &DayInfo::Button);
        t.Field("IconImage", &DayInfo::IconImage);
        t.Field("Reward", &DayInfo::Reward);
    });
    // Registers the setup of the calendar and leaves out its loaded save, click connections and
    // refresh loop, which Start and RefreshWindow rebuild. The claim sound and the notice object
    // may be empty; a claim then pays without a sound or a notice change.
    WP_REGISTER_COMPONENT(DailyRewards, "DailyRewards", [](TypeBuilder<DailyRewards>& t) {
        t.Field("_dayInfo", &DailyRewards::_dayInfo);
        t.Field("_claimColor", &DailyRewards::_claimColor);
        t.Field("_receivedColor", &DailyRewards::_receivedColor);
        t.Field("_waitColor", &DailyRewards::_waitColor);
        t.Field("_claimSound", &DailyRewards::_claimSound);
        t.Field("_noticeImageObject", &DailyRewards::_noticeImageObject);
        // Can be called between the one-second refreshes, because it drops the old click actions
        // before it adds a new one.
        t.Operation("RefreshWindow", &DailyRewards::RefreshWindow);
    });
    using PromoInfo = Promocode::PromoInfo;
    // One code's name with its amounts in both currencies, so a single entry can carry Dollars and
    // RP together.
    WP_REGISTER_RECORD(PromoInfo, "PromoInfo", [](TypeBuilder<PromoInfo>& t) {
        t.Field("PromocodeName", &PromoInfo::PromocodeName);
        t.Field("Dollars", &PromoInfo::Dollars);
        t.Field("RP", &PromoInfo::RP);
    });
    WP_REGISTER_COMPONENT(Promocode, "Promocode", [](TypeBuilder<Promocode>& t) {
        t.Field("_onReceivedKey", &Promocode::_onReceivedKey);
        t.Field("_onNotFoundKey", &Promocode::_onNotFoundKey);
        t.Field("_promocodes", &Promocode::_promocodes);
        t.Field("_inputField", &Promocode::_inputField);
        t.Operation("OnEntered", &Promocode::OnEntered);
        t.Operation("Apply", &Promocode::Apply);
    });
    WP_REGISTER_COMPONENT(LocalizedText, "LocalizedText", [](TypeBuilder<LocalizedText>& t) {
        t.Field("Term", &LocalizedText::Term);
        t.Field("UpperCase", &LocalizedText::UpperCase);
        t.Field("BoldMarkup", &LocalizedText::BoldMarkup);
    });
    // Pairs an old name with a new one; it is registered before the component whose fields include
    // the replacement list.
    WP_REGISTER_RECORD(OldSaveUpgrade::ReplaceInfo, "ReplaceInfo", [](TypeBuilder<OldSaveUpgrade::ReplaceInfo>& t) {
        t.Field("OldName", &OldSaveUpgrade::ReplaceInfo::OldName);
        t.Field("NewName", &OldSaveUpgrade::ReplaceInfo::NewName);
    });
    WP_REGISTER_COMPONENT(OldSaveUpgrade, "OldSaveUpgrade", [](TypeBuilder<OldSaveUpgrade>& t) {
        t.Field("garageSaveKey", &OldSaveUpgrade::garageSaveKey);
        t.Field("paintSaveKey", &OldSaveUpgrade::paintSaveKey);
        t.Field("wheelSaveKey", &OldSaveUpgrade::wheelSaveKey);
        t.Field("carNamesReplace", &OldSaveUpgrade::carNamesReplace);
    });
}

}  // namespace game
