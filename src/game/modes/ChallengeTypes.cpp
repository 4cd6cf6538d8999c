/*
 * Describes the challenge classes to the engine's type registry, so that scene data can refer to
 * their fields and operations by name. One function makes all the registrations: components, the
 * small records nested in them, and one enum. The strings are separate from the C++ names, so a
 * member can be renamed freely as long as its string stays, while changing a string breaks data
 * that uses it. A new field on one of these classes stays unknown to the registry until it gets a
 * line here.
 */
#include "game/modes/ChallengeTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/cameras/PreviewCamera.h"
#include "game/modes/BarrelJumpManager.h"
#include "game/modes/BasketballManager.h"
#include "game/modes/ChallengeZone.h"
#include "game/modes/FootballManager.h"
#include "game/modes/GamemodeManager.h"
#include "game/modes/HighJumpManager.h"
#include "game/modes/Keeper.h"
#include "game/modes/LevelProgressWindow.h"
#include "game/modes/RaceBeginScreen.h"
#include "game/modes/RecordUIManager.h"
#include "game/modes/SkiJumpManager.h"
#include "game/modes/WorldLabel.h"

namespace game {

void RegisterChallengeTypes() {
    using engine::TypeBuilder;
    // The challenge managers below build on this entry. TitleKey is a localization key, not
    // display text, and InfoTextSeconds is the duration that ShowInfoText hands to the popup.
    WP_REGISTER_COMPONENT(GamemodeManager, "GamemodeManager", [](TypeBuilder<GamemodeManager>& t) {
        t.Field("TitleKey", &GamemodeManager::TitleKey);
        t.Field("InfoTextSeconds", &GamemodeManager::InfoTextSeconds);
        t.Field("OnRestartEvent", &GamemodeManager::OnRestartEvent);
        t.Operation("Restart", &GamemodeManager::Restart);
        t.Operation("MakeCurrent", &GamemodeManager::MakeCurrent);
    });
    WP_REGISTER_COMPONENT(RecordUIManager, "RecordUIManager", [](TypeBuilder<RecordUIManager>& t) {
        t.Field("RecordText", &RecordUIManager::RecordText);
        t.Field("ResultText", &RecordUIManager::ResultText);
        t.Field("NewBestLabel", &RecordUIManager::NewBestLabel);
        t.Operation("HideRecord", &RecordUIManager::HideRecord);
    });
    // Continue is the same method that ChallengeZone::Choose calls last, so a zone choice and a
    // direct call leave the briefing by one path.
    WP_REGISTER_COMPONENT(RaceBeginScreen, "RaceBeginScreen", [](TypeBuilder<RaceBeginScreen>& t) {
        t.Field("GameCanvases", &RaceBeginScreen::GameCanvases);
        t.Field("MissionsLayout", &RaceBeginScreen::MissionsLayout);
        t.Field("MissionDollarTemplate", &RaceBeginScreen::MissionDollarTemplate);
        t.Field("MissionRPTemplate", &RaceBeginScreen::MissionRPTemplate);
        t.Field("CollectRPSound", &RaceBeginScreen::CollectRPSound);
        t.Field("IntroCamera", &RaceBeginScreen::IntroCamera);
        t.Operation("Continue", &RaceBeginScreen::Continue);
    });
    // The data name is longer than the C++ name: look for LevelProgressRewardInfo, not RewardInfo,
    // when matching this record with data.
    WP_REGISTER_RECORD(LevelProgressWindow::RewardInfo, "LevelProgressRewardInfo",
                       [](TypeBuilder<LevelProgressWindow::RewardInfo>& t) {
                           t.Field("Panel", &LevelProgressWindow::RewardInfo::Panel);
                           t.Field("RewardNameText", &LevelProgressWindow::RewardInfo::RewardNameText);
                           t.Field("RewardIcon", &LevelProgressWindow::RewardInfo::RewardIcon);
                           t.Field("IsOccupied", &LevelProgressWindow::RewardInfo::IsOccupied);
                       });
    // Only fields are registered for this window, buttons included; it offers no operation by
    // name.
    WP_REGISTER_COMPONENT(LevelProgressWindow, "LevelProgressWindow", [](TypeBuilder<LevelProgressWindow>& t) {
        t.Field("DollarsText", &LevelProgressWindow::DollarsText);
        t.Field("RPText", &LevelProgressWindow::RPText);
        t.Field("TitleText", &LevelProgressWindow::TitleText);
        t.Field("RewardFirst", &LevelProgressWindow::RewardFirst);
        t.Field("RewardSecond", &LevelProgressWindow::RewardSecond);
        t.Field("LevelText", &LevelProgressWindow::LevelText);
        t.Field("ExpToNextLevelText", &LevelProgressWindow::ExpToNextLevelText);
        t.Field("LevelProgressBar", &LevelProgressWindow::LevelProgressBar);
        t.Field("X2RewardButton", &LevelProgressWindow::X2RewardButton);
        t.Field("ConfirmButton", &LevelProgressWindow::ConfirmButton);
        t.Field("BackButton", &LevelProgressWindow::BackButton);
        t.Field("BackgroundBackButton", &LevelProgressWindow::BackgroundBackButton);
    });
    // Base names the parent type, so the shared fields and operations are not listed again. The
    // inherited Restart does not call Reset directly: it raises OnRestartEvent and respawns the
    // car, so a mode's Reset needs its own link to that event.
    WP_REGISTER_COMPONENT(BarrelJumpManager, "BarrelJumpManager", [](TypeBuilder<BarrelJumpManager>& t) {
        t.Base<GamemodeManager>();
        t.Field("Barrels", &BarrelJumpManager::Barrels);
        t.Field("Cam", &BarrelJumpManager::Cam);
        t.Field("LevelForBarrel", &BarrelJumpManager::LevelForBarrel);
        t.Operation("Reset", &BarrelJumpManager::Reset);
    });
    WP_REGISTER_RECORD(BasketballManager::RingInfo, "RingInfo", [](TypeBuilder<BasketballManager::RingInfo>& t) {
        t.Field("TriggerCollider", &BasketballManager::RingInfo::TriggerCollider);
        t.Field("ScoreCount", &BasketballManager::RingInfo::ScoreCount);
    });
    // RecordSaveKey is the name a best score is stored under, so two challenges given the same key
    // would share one record.
    WP_REGISTER_COMPONENT(BasketballManager, "BasketballManager", [](TypeBuilder<BasketballManager>& t) {
        t.Base<GamemodeManager>();
        t.Field("Rings", &BasketballManager::Rings);
        t.Field("RecordSaveKey", &BasketballManager::RecordSaveKey);
    });
    // Each name is paired with its value, so the order of this list does not matter. A new side
    // needs an entry here, a case in KeeperFlag and a place in the loop of SetKeeperSide;
    // otherwise its animator flag is not set or cleared with the others.
    WP_REGISTER_ENUM(KeeperSide, "KeeperSide",
                     {{"Left", KeeperSide::Left},
                      {"Right", KeeperSide::Right},
                      {"RightHalf", KeeperSide::RightHalf},
                      {"LeftHalf", KeeperSide::LeftHalf}});
    WP_REGISTER_RECORD(FootballManager::KeeperInfo, "KeeperInfo", [](TypeBuilder<FootballManager::KeeperInfo>& t) {
        t.Field("KeeperAnimator", &FootballManager::KeeperInfo::KeeperAnimator);
        t.Field("Side", &FootballManager::KeeperInfo::Side);
    });
    // The base is BasketballManager, not GamemodeManager, so rings and the record key come along.
    // A key set in data does not last here: FootballManager::SetUp writes "FootballRecord" over
    // it.
    WP_REGISTER_COMPONENT(FootballManager, "FootballManager", [](TypeBuilder<FootballManager>& t) {
        t.Base<BasketballManager>();
        t.Field("Keepers", &FootballManager::Keepers);
    });
    // This is the free-standing Keeper, whose member SideOfGoal goes by the name "Side" in data.
    // The class of the same name nested in FootballManager is not registered; SetUp adds it to the
    // keeper's body from code.
    WP_REGISTER_COMPONENT(Keeper, "Keeper", [](TypeBuilder<Keeper>& t) { t.Field("Side", &Keeper::SideOfGoal); });
    // The data name "HighJumpTrigger" stands for the member HighJumpTriggerCollider.
    // "LevelCoefficent" is spelled the same way here and in the ski jump, and data has to match
    // that spelling letter for letter.
    WP_REGISTER_COMPONENT(HighJumpManager, "HighJumpManager", [](TypeBuilder<HighJumpManager>& t) {
        t.Base<GamemodeManager>();
        t.Field("HighJumpTrigger", &HighJumpManager::HighJumpTriggerCollider);
        t.Field("CountStartPos", &HighJumpManager::CountStartPos);
        t.Field("LevelCoefficent", &HighJumpManager::LevelCoefficent);
        t.Operation("Reset", &HighJumpManager::Reset);
    });
    WP_REGISTER_COMPONENT(SkiJumpManager, "SkiJumpManager", [](TypeBuilder<SkiJumpManager>& t) {
        t.Base<GamemodeManager>();
        t.Field("TriggerCollider", &SkiJumpManager::TriggerCollider);
        t.Field("LevelCoefficent", &SkiJumpManager::LevelCoefficent);
        t.Operation("Reset", &SkiJumpManager::Reset);
    });
    // Key must equal the name the menu leaves in GameServices for the zone to claim the car at
    // scene start. An empty Key never matches, but such a zone still reacts to the car driving in
    // and to Choose.
    WP_REGISTER_COMPONENT(ChallengeZone, "ChallengeZone",
                          [](TypeBuilder<ChallengeZone>& t) {
                              t.Field("Key", &ChallengeZone::Key);
                              t.Field("Manager", &ChallengeZone::Manager);
                              t.Field("StartPoint", &ChallengeZone::StartPoint);
                              t.Operation("Choose", &ChallengeZone::Choose);
                          });
    WP_REGISTER_COMPONENT(WorldLabel, "WorldLabel",
                          [](TypeBuilder<WorldLabel>& t) { t.Field("MaxDistance", &WorldLabel::MaxDistance); });
}

}  // namespace game
