#include "game/vehicle/QuestEvents.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace game {

void QuestEvents::Log(const std::string& action, int amount) {
    engine::Log::Info(engine::Format("Quest action {0} x{1}", action, amount));
    // QuestSystem::LogEvent(action, amount) (economy) takes the action here once it exists.
}

}  // namespace game
