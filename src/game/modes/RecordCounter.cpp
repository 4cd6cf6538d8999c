/*
 * Writes the stored ramp and ring bests into two optional text labels, once, when the node starts.
 */
#include "game/modes/RecordCounter.h"

#include "engine/core/Format.h"
#include "engine/ui/Text.h"
#include "game/modes/RingRecordManager.h"
#include "game/modes/StuntPopup.h"
#include "game/modes/TrampolineRecordManager.h"
#include "platform/PrefsStore.h"

namespace game {

void RecordCounter::OnStart() {
    auto* store = platform::PrefsStore::Instance();
    const std::string term = StuntTerm(RecordLocalizationKey);
    // Without a store, or for a key never saved, the number is 0; without a localizer too, the
    // label reads "record: 0".
    auto text = [&](const char* key) { return engine::Format("{0}: {1}", term, store ? store->GetInt(key, 0) : 0); };
    if (RampsRecordText) RampsRecordText->Content = text(TrampolineRecordManager::RecordKey);
    if (RingsRecordText) RingsRecordText->Content = text(RingRecordManager::RecordKey);
}

}  // namespace game
