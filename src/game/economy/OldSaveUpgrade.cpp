/*
 * Migrates stored item lists to the current car names, guarded by a flag in the save store. The
 * garage list is examined first, and just a list holding the marker car is rewritten. Each car's
 * paint and wheel lists are handled before the renamed garage list is saved, and the flag is set
 * at the very end, so a run cut short before that save finds the marker again and repeats the
 * work.
 */
#include "game/economy/OldSaveUpgrade.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/economy/UniversalTuningSaver.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
void SelectFirstOnly(std::vector<UniversalItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) items[i].IsSelected = i == 0;
}
}  // namespace

void OldSaveUpgrade::Upgrade() {
    auto* store = platform::PrefsStore::Instance();
    if (!store) {
        engine::Log::Error("OldSaveUpgrade: no save store");
        return;
    }
    if (store->GetBool(CompletedKey, false)) return;
    const std::string garageKey = UniversalTuningSaver::StoreKey(garageSaveKey, "");
    if (store->GetString(garageKey, "{}") != "{}") {
        auto cars = UniversalTuningSaver::LoadItems(garageSaveKey, "");
        bool oldList = std::any_of(cars.begin(), cars.end(), [](const UniversalItem& c) { return c.Name == OldCarMarker; });
        if (oldList) {
            for (auto car = cars.rbegin(); car != cars.rend(); ++car) {
                // Paint and wheel lists stay under the old car names; only the car list is renamed.
                for (const std::string* key : {&paintSaveKey, &wheelSaveKey}) {
                    // The lists are keyed by the car's old name, so they must be read and saved
                    // before the rename below changes car->Name.
                    auto items = UniversalTuningSaver::LoadItems(*key, car->Name);
                    if (items.empty()) continue;
                    SelectFirstOnly(items);
                    UniversalTuningSaver::SaveItems(items, *key, car->Name);
                }
                auto r = std::find_if(carNamesReplace.begin(), carNamesReplace.end(),
                                      [&](const ReplaceInfo& i) { return i.OldName == car->Name; });
                if (r != carNamesReplace.end()) car->Name = r->NewName;
                else engine::Log::Warning("OldSaveUpgrade: no new name for the old car \"" + car->Name + "\"; kept");
            }
            UniversalTuningSaver::SaveItems(cars, garageSaveKey, "");
        }
    }
    // Also set when there was nothing to convert, so later starts return early.
    store->SetBool(CompletedKey, true);
}

}  // namespace game
