#pragma once
#include <vector>

#include "engine/core/DrawList2D.h"

namespace engine {

/// The UI's u coordinate for "no texture": the overlay shader gives such vertices their tint
/// alone, which is what sampling the plain white texture gives.
constexpr float OverlayUntexturedU = -1.0e4f;

/// Solid fills (texture 0) drawn between text or images need no draw of their own: their vertices
/// get OverlayUntexturedU and the fill joins the neighbouring command, so a panel with its labels is
/// one draw. Commands merge only when their index ranges follow each other and their clipping is
/// the same; the painting order is kept. `vertices` starts as a copy of the list's vertices.
void MergeOverlayCommands(const DrawList2D& list, std::vector<Vertex2D>& vertices, std::vector<DrawCommand2D>& out);

}  // namespace engine
