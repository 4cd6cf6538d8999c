#pragma once
#include "game/modes/MarkerRecord.h"

namespace game {

class TrampolineRecordManager;

/// A trampoline's trigger volume.
class TrampolineTrigger : public MarkerTrigger<TrampolineRecordManager, TrampolineTrigger> {};

/// Trampolines bounced on in one run; the best run is stored under "RampRecord".
class TrampolineRecordManager : public MarkerRecord<TrampolineRecordManager, TrampolineTrigger> {
public:
    static constexpr const char* RecordKey = "RampRecord";
};

}  // namespace game
