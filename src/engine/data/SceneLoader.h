#pragma once
// ============================================================================================
// Scene and template files (assets/scenes/<Name>.json, assets/templates/<Name>.json)
// ============================================================================================
// A file is {"nodes": [node, ...]}. A scene may have several root nodes; a template has exactly
// one (the template root). Keys starting with "//" are comments, anywhere.
//
// node:
//   {"name": "Car",                 string, default "Node"
//    "id": "car1",                  optional, unique in the file; references may say "#car1"
//    "tag": "Player",               string, default "Untagged"
//    "layer": 8 | "Zorv",           0..31 or a name from assets/settings/layers.json
//    "active": true,                the node's own flag
//    "position": [x, y, z],         local, metres ({"x":..,"y":..,"z":..} also works)
//    "rotation": [x, y, z],         local, Euler degrees applied Z, X, Y; or {"x","y","z","w"}
//    "scale": [x, y, z],
//    "components": [{"type": "RigidBody", "enabled": true, "Mass": 1200, ...}, ...],
//    "children": [node, ...]}
//   Component keys other than "type" and "enabled" are the type's registered fields
//   (TypeRegistry.h). A field absent from the file keeps its C++ default.
//
// template instance (a node placed from a template):
//   {"template": "templates/Car",   the template asset key
//    "name": "Car1", "tag", "layer", "active", "position", "rotation", "scale", "id",   set on the copy's root
//    "components": [...],           patches the root's first component of each type (fields
//                                   given replace the template's), adding it when there is none
//    "overrides": [{"path": "Body/Hood", <node keys>, "components": [...]}, ...],   the same, below the root
//    "children": [node, ...]}       extra children after the template's own
//
// field values:
//   bool, int, float, double, string     JSON boolean, integer, number, string
//   Vec2/Vec3/Vec4                       [x, y, ...] or {"x": .., ...}
//   Quat                                 Euler degrees [x, y, z] or {"x", "y", "z", "w"}
//   Color                                [r, g, b], [r, g, b, a], {"r",..} or "#rrggbb" / "#rrggbbaa"
//   enum                                 a registered value name or a number
//   std::vector<T>                       [value, ...]
//   record (WP_REGISTER_RECORD)          {"Field": value, ...}
//   Ref<SceneNode>                       {"ref": "Body/Hood"}
//   Ref<T> (a component)                 {"ref": "Body/Hood"} (first T on it) or
//                                        {"ref": "Body/Hood", "type": "RigidBody"}
//   asset: AssetRef<T>, shared_ptr<T>    {"asset": "templates/Car"}
//   GameEvent<> / GameEvent<T>           [{"target": "Canvas/Button", "type": "LoadScene", "op": "Load", "arg": "Menu"}, ...]
//                                        "type" absent or "SceneNode": an operation of the node
//                                        itself (SetActive); "arg" absent: the event's own argument
//   null                                 empty (references, assets, events)
//   Other libraries add kinds by specialising engine::FieldCodec<T> (FieldCodec.h).
//
// paths (references and binding targets) name nodes of the same file:
//   scene files: from a root node's name, "Canvas/Button" (a leading "/" is allowed);
//   template files: below the template root, "Body/Hood" ("" is the root; "Car/Body/Hood" with
//   the root's own name also works); anywhere: "./Child" and "../Sibling" from the node holding
//   the field, "#id" for a node with that id.
//   References and bindings resolve once the whole file is built; a reference into a template
//   instance follows the instance's names ("Car1/Body/Hood").
//
// errors: unknown type, unknown field or node key, wrong JSON type, dangling reference, unknown
// operation or bad argument in a binding, malformed JSON, missing file: the load fails with one
// message "file: /node/path: Type.Field: what", e.g.
//   scenes/Menu.json: /Canvas/Button: LoadScene.Scene: expected string, got number
// and nothing is built.
// ============================================================================================
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/CodecContext.h"
#include "engine/data/Result.h"
#include "engine/scene/Scene.h"

namespace engine {

/// Loads scene and template files into non-live trees (no script runs until the scene is activated).
class SceneLoader {
public:
    /// Reads and parses a JSON file; `label` names it in messages ("scenes/Menu.json").
    static Result<Json> ReadJson(const std::string& path, const std::string& label);
    static Result<Json> ParseJson(std::string_view text, const std::string& label);

    /// A scene file under the asset root ("scenes/Menu.json"); the scene's name defaults to the file's.
    static Result<std::unique_ptr<Scene>> LoadScene(const std::string& relativePath, std::string name = "",
                                                    int buildIndex = -1);
    static Result<std::unique_ptr<Scene>> LoadSceneFromString(std::string_view json, const std::string& label,
                                                              std::string name = "", int buildIndex = -1);
    static Result<std::unique_ptr<Scene>> BuildScene(Json document, const std::string& label, std::string name = "",
                                                     int buildIndex = -1);

    /// A template from the asset cache ("Car" or "templates/Car"): the non-live root of its tree.
    static Result<std::shared_ptr<SceneNode>> LoadTemplate(const std::string& name);
    /// A template built from text, not cached.
    static Result<std::shared_ptr<SceneNode>> LoadTemplateFromString(std::string_view json, const std::string& label);

    /// A node tree in this format (debug overlay, round trips). Paths are written relative to `root`.
    static Json ToJson(const SceneNode& root);

    /// "scenes/Menu.json" -> "Menu".
    static std::string NameFromPath(const std::string& path);
};

}  // namespace engine
