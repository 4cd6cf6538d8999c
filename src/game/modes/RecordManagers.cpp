/*
 * Instantiates the marker-record template for rings and for trampolines, using the definitions
 * included from the .inl.
 */
#include "game/modes/MarkerRecord.inl"
#include "game/modes/RingRecordManager.h"
#include "game/modes/TrampolineRecordManager.h"

namespace game {

template class MarkerRecord<RingRecordManager, RingTrigger>;
template class MarkerRecord<TrampolineRecordManager, TrampolineTrigger>;

}  // namespace game
