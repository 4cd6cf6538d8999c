// Member definitions of MarkerRecord, included by the two managers' sources only.
#include "game/modes/MarkerRecord.h"

#include "game/hazards/RespawnManager.h"
#include "game/modes/RecordUIManager.h"
#include "platform/PrefsStore.h"

namespace game {

template <class Self, class Marker>
int MarkerRecord<Self, Marker>::Record() {
    if (_cachedRecord < 0) {
        auto* store = platform::PrefsStore::Instance();
        _cachedRecord = store ? store->GetInt(Self::RecordKey, 0) : 0;
    }
    return _cachedRecord;
}

template <class Self, class Marker>
void MarkerRecord<Self, Marker>::OnStart() {
    if (RespawnManager* respawn = RespawnManager::Instance())
        _restart = respawn->OnRestart.AddListener([this] { NewRun(); });
}

template <class Self, class Marker>
void MarkerRecord<Self, Marker>::CountMarker(Marker* marker) {
    ++_currentRecord;
    if (Record() < _currentRecord) {
        _cachedRecord = _currentRecord;
        if (auto* store = platform::PrefsStore::Instance()) store->SetInt(Self::RecordKey, _currentRecord);
    }
    if (RecordUIManager* ui = RecordUIManager::Instance()) {
        ui->UpdateText(Record(), _currentRecord, "");
        ui->DisplayRecord(3, 2, false);
    }
    _triggeredTriggers.emplace_back(marker);
}

template <class Self, class Marker>
void MarkerRecord<Self, Marker>::NewRun() {
    for (auto& m : _triggeredTriggers)
        if (m) m->SetEnabled(true);
    _triggeredTriggers.clear();
    _currentRecord = 0;
    if (RecordUIManager* ui = RecordUIManager::Instance()) ui->UpdateText(Record(), 0, "");
}

}  // namespace game
