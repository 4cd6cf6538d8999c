/*
 * Lets other headers name the input types without including their definitions.
 */
#pragma once

namespace engine {
enum class Key : int;
enum class PadButton : int;
enum class PadAxis : int;
enum class TouchPhase;
struct Touch;
class Input;
class InputModule;
class InputBindings;
class InputTrack;
}  // namespace engine
