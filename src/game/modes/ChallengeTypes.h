#pragma once

namespace game {
/// Registers the challenge frame, the five driver-throw challenges and their zones for scene data.
void RegisterChallengeTypes();
}
