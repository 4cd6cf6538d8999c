#pragma once
#include "game/modes/MarkerRecord.h"

namespace game {

class RingRecordManager;

/// A ring's trigger volume.
class RingTrigger : public MarkerTrigger<RingRecordManager, RingTrigger> {};

/// Rings passed in one run; the best run is stored under "RingRecord".
class RingRecordManager : public MarkerRecord<RingRecordManager, RingTrigger> {
public:
    static constexpr const char* RecordKey = "RingRecord";
};

}  // namespace game
