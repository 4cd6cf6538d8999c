#pragma once
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/SceneNode.h"

namespace engine {

/// Deep-copies a template (a non-live tree from the asset cache) or a live node tree and attaches
/// the copy under `parent`, or as a root of the active scene. Every component is copied field by
/// field through the type registry (a component whose type is not registered is left out, with an
/// error line); references into the copied tree point at the copy, references outside stay; data
/// event bindings are bound again on the copy. The copy keeps the original's active flags and its
/// local transform; `position` and `rotation` set its world pose. Scripts of a live, active copy
/// get OnCreated and OnEnabled inside this call. Null (with an error line) when there is nowhere to attach.
SceneNode* Instantiate(const SceneNode& original, SceneNode* parent = nullptr,
                       std::optional<Vec3> position = std::nullopt, std::optional<Quat> rotation = std::nullopt);

/// The same copy, attached nowhere: non-live, no script calls (the loader builds template instances with it).
std::unique_ptr<SceneNode> CloneTree(const SceneNode& original);

}  // namespace engine
