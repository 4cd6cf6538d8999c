/*
 * Forward declares the AI types so headers can name them in pointers and references without full
 * definitions.
 */
#pragma once

namespace game {
class AIPath;
class AITrigger;
class BaseAIControl;
class PositioningAIControl;
class RaceAIControl;
class DriftAIControl;
class PursuitAIControl;
class AICarRespawn;
struct BaseAIConfig;
struct RaceAIConfig;
struct DriftAIConfig;
struct PursuitAIConfig;
class BaseAIConfigAsset;
}  // namespace game
