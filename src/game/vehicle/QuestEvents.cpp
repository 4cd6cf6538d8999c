#include "game/vehicle/QuestEvents.h"

namespace game {

std::function<void(const std::string&, int)> QuestEvents::Sink;

void QuestEvents::Log(const std::string& action, int amount) {
    if (Sink) Sink(action, amount);
}

}  // namespace game
