#include "game/economy/EconomyTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/economy/Economics.h"
#include "game/economy/OldSaveUpgrade.h"

namespace game {

void RegisterEconomyTypes() {
    using engine::TypeBuilder;
    WP_REGISTER_ENUM(Economics::Currency, "Currency",
                     {{"RP", Economics::Currency::RP}, {"Dollars", Economics::Currency::Dollars}, {"Ad", Economics::Currency::Ad}});
    WP_REGISTER_COMPONENT(Economics, "Economics", [](TypeBuilder<Economics>& t) {
        t.Field("_dollarsText", &Economics::_dollarsText);
        t.Field("_rpText", &Economics::_rpText);
        t.Operation("AddDollars", &Economics::AddDollars);
        t.Operation("SmoothAddDollars", &Economics::SmoothAddDollars);
        t.Operation("SmoothAddRP", &Economics::SmoothAddRP);
    });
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
