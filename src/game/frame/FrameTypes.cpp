/*
 * Gives the frame's components their names in the type registry, with one describing function per
 * component type. Each describer pairs strings with pointers to members and reads no component
 * instance. RegisterFrameTypes hands every describer to the registration macro together with its
 * type and the type's name. The quoted strings are separate from the C++ identifiers, so renaming
 * a member leaves its registered name as it was.
 */
#include "game/frame/FrameTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/frame/AskScreen.h"
#include "game/frame/CanvasGroupController.h"
#include "game/frame/GameController.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleController.h"
#include "game/frame/LoadScene.h"
#include "game/frame/LoadingScreen.h"

namespace game {

namespace {
void DescribeLoadScene(engine::TypeBuilder<LoadScene>& t) {
    t.Field("loadingScreen", &LoadScene::loadingScreen);
    t.Field("askScreen", &LoadScene::askScreen);
    // Only public entry points can be named here: LoadSteps, CaptureVehicle and LoadWithCapture
    // are private, and a free function cannot take their address.
    t.Operation("Load", &LoadScene::Load);
    t.Operation("LoadWithAsk", &LoadScene::LoadWithAsk);
    t.Operation("LoadWithVehicle", &LoadScene::LoadWithVehicle);
    t.Operation("LoadWithVehicleDriver", &LoadScene::LoadWithVehicleDriver);
    t.Operation("LoadWithVehicleDriverSelect", &LoadScene::LoadWithVehicleDriverSelect);
    t.Operation("LoadChallenge", &LoadScene::LoadChallenge);
    t.Operation("LoadByIndex", &LoadScene::LoadByIndex);
}
void DescribeLoadingScreen(engine::TypeBuilder<LoadingScreen>& t) {
    t.Field("canvas", &LoadingScreen::canvas);
    t.Field("group", &LoadingScreen::group);
    t.Field("loaderText", &LoadingScreen::loaderText);
}
void DescribeAskScreen(engine::TypeBuilder<AskScreen>& t) {
    t.Field("group", &AskScreen::group);
    t.Field("titleText", &AskScreen::titleText);
    t.Field("agreeButton", &AskScreen::agreeButton);
    t.Field("disagreeButton", &AskScreen::disagreeButton);
}
// Init has no data members, so there is nothing to describe; the empty function only fills the
// describer argument.
void DescribeNothing(engine::TypeBuilder<Init>&) {}
void DescribeKeep(engine::TypeBuilder<KeepAcrossScenes>&) {}
void DescribeFadeCompanion(engine::TypeBuilder<CanvasGroupController>&) {}
void DescribeInitializePlayer(engine::TypeBuilder<InitializePlayer>& t) {
    // InitializePlayer::OnStart reads this: a set vehicle is bound there, while an empty one
    // switches the player's node off, unless the player was bound earlier.
    t.Field("TargetVehicle", &InitializePlayer::TargetVehicle);
}
void DescribePlayerController(engine::TypeBuilder<PlayerController>& t) {
    // TargetVehicle is described once, for the base, and is not repeated below.
    t.Base<InitializePlayer>();
    t.Field("InitializeObjects", &PlayerController::InitializeObjects);
    t.Field("NeedAddAudiolistinerToCar", &PlayerController::NeedAddAudiolistinerToCar);
    t.Field("CanExitFromCar", &PlayerController::CanExitFromCar);
}
void DescribeGameController(engine::TypeBuilder<GameController>& t) {
    t.Field("DontDestroy", &GameController::DontDestroy);
    t.Field("TimeScaleText", &GameController::TimeScaleText);
    // May stay empty: GameController::OnStart then collects the nodes tagged "Respawn".
    t.Field("StartPositions", &GameController::StartPositions);
    // Entries given here come first in the car order, because OnStart appends the cars it finds
    // behind them.
    t.Field("AllCars", &GameController::AllCars);
    t.Field("m_SplitScreen", &GameController::m_SplitScreen);
    t.Operation("SetNextCar", &GameController::SetNextCar);
    t.Operation("RestartScene", &GameController::RestartScene);
    t.Operation("ChangeTimeScale", &GameController::ChangeTimeScale);
}
}  // namespace

void RegisterFrameTypes() {
    WP_REGISTER_COMPONENT(LoadScene, "LoadScene", DescribeLoadScene);
    WP_REGISTER_COMPONENT(LoadingScreen, "LoadingScreen", DescribeLoadingScreen);
    WP_REGISTER_COMPONENT(AskScreen, "AskScreen", DescribeAskScreen);
    WP_REGISTER_COMPONENT(Init, "Init", DescribeNothing);
    WP_REGISTER_COMPONENT(KeepAcrossScenes, "KeepAcrossScenes", DescribeKeep);
    WP_REGISTER_COMPONENT(CanvasGroupController, "CanvasGroupController", DescribeFadeCompanion);
    // The base is registered before PlayerController, whose describer refers to it; keep that
    // order when adding derived types.
    WP_REGISTER_COMPONENT(InitializePlayer, "InitializePlayer", DescribeInitializePlayer);
    WP_REGISTER_COMPONENT(PlayerController, "PlayerController", DescribePlayerController);
    WP_REGISTER_COMPONENT(GameController, "GameController", DescribeGameController);
}

}  // namespace game
