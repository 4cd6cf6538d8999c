#include "game/frame/FrameTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/frame/AskScreen.h"
#include "game/frame/CanvasGroupController.h"
#include "game/frame/LoadScene.h"
#include "game/frame/LoadingScreen.h"

namespace game {

namespace {
void DescribeLoadScene(engine::TypeBuilder<LoadScene>& t) {
    t.Field("loadingScreen", &LoadScene::loadingScreen);
    t.Field("askScreen", &LoadScene::askScreen);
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
void DescribeNothing(engine::TypeBuilder<Init>&) {}
void DescribeKeep(engine::TypeBuilder<KeepAcrossScenes>&) {}
void DescribeFadeCompanion(engine::TypeBuilder<CanvasGroupController>&) {}
}  // namespace

void RegisterFrameTypes() {
    WP_REGISTER_COMPONENT(LoadScene, "LoadScene", DescribeLoadScene);
    WP_REGISTER_COMPONENT(LoadingScreen, "LoadingScreen", DescribeLoadingScreen);
    WP_REGISTER_COMPONENT(AskScreen, "AskScreen", DescribeAskScreen);
    WP_REGISTER_COMPONENT(Init, "Init", DescribeNothing);
    WP_REGISTER_COMPONENT(KeepAcrossScenes, "KeepAcrossScenes", DescribeKeep);
    WP_REGISTER_COMPONENT(CanvasGroupController, "CanvasGroupController", DescribeFadeCompanion);
}

}  // namespace game
