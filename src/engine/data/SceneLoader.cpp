/*
 * Reads JSON text into scenes and templates and writes node trees back to JSON. The loading
 * functions share one path: read the file, parse it, then run a SceneBuilder to its end and take
 * its roots. Templates requested by name go through the asset database, which calls
 * LoadTemplateAsset as the loader registered for that kind. Since SceneBuilder asks for templates
 * in turn, a template holding instances loads the others recursively. Errors travel as Result
 * values, with the label at the front of read and parse messages.
 */
#include "engine/data/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TypeRegistry.h"

namespace engine {
namespace {

Result<std::shared_ptr<SceneNode>> BuildTemplate(Json doc, const std::string& label) {
    SceneBuilder b(label, std::move(doc), SceneBuilder::Mode::Template);
    b.Run();
    if (b.Failed()) return Fail(b.Error());
    auto roots = b.TakeRoots();
    // front() relies on the builder having insisted on exactly one root in template mode and on
    // the failure check above.
    return std::shared_ptr<SceneNode>(std::move(roots.front()));
}

// Brings both spellings to one key, so "Car" and "templates/Car" request the same asset.
std::string TemplateKey(const std::string& name) {
    return name.starts_with("templates/") ? name : "templates/" + name;
}

Result<std::shared_ptr<SceneNode>> LoadTemplateAsset(const AssetRequest& r) {
    const std::string key = TemplateKey(r.Key);
    auto doc = SceneLoader::ReadJson(r.Root + "/" + key + ".json", key + ".json");
    if (!doc) return Fail(doc.Error());
    return BuildTemplate(std::move(doc).Value(), key + ".json");
}

// Writes one node and recurses into its children, using the key names that SceneBuilder reads.
Json NodeToJson(const SceneNode& n, EncodeContext& ctx) {
    Json j{{"name", n.Name}, {"tag", n.Tag}, {"layer", n.Layer}, {"active", n.ActiveSelf()}};
    Vec3 p = n.LocalPosition(), s = n.LocalScale();
    Quat q = n.LocalRotation();
    j["position"] = {p.x, p.y, p.z};
    // Written as an x, y, z, w object because a plain three-number list would be read as Euler
    // degrees.
    j["rotation"] = {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
    j["scale"] = {s.x, s.y, s.z};
    Json comps = Json::array();
    for (auto& c : n.Components()) {
        if (!c->IsAlive()) continue;
        Json cj = TypeRegistry::EncodeComponent(*c, ctx);
        // A component whose encoding is null is left out of the list.
        if (!cj.is_null()) comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    for (SceneNode* c : n.Children()) children.push_back(NodeToJson(*c, ctx));
    j["children"] = std::move(children);
    return j;
}

}  // namespace

// The static initialiser runs the registrations once, on the first call; later calls do nothing.
// The entry points that build from a document call it first, so the types are known before any
// node is built.
void RegisterDataTypes() {
    static const bool done = [] {
        TypeRegistry::RegisterNodeType<SceneNode>("SceneNode", [](TypeBuilder<SceneNode>& t) {
            t.Operation("SetActive", &SceneNode::SetActive);
        });
        TypeRegistry::RegisterNodeType<Component>("Component", [](TypeBuilder<Component>& t) {
            t.Operation("SetEnabled", &Component::SetEnabled);
        });
        AssetDatabase::RegisterKind<SceneNode>("template", &LoadTemplateAsset);
        return true;
    }();
    (void)done;
}

Result<Json> SceneLoader::ParseJson(std::string_view text, const std::string& label) {
    // Depth is measured on the raw text, so an overly nested document is turned away before a tree
    // is allocated for it.
    if (JsonNestingDepth(text) > limits::JsonDepth)
        return Fail(label + ": malformed JSON: nested deeper than " + std::to_string(limits::JsonDepth) + " levels");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // parse errors, and numbers too large for a double (out_of_range)
        std::string what = e.what();
        // The library puts a tag such as "[json.exception.parse_error.101] " in front of its
        // messages; the text after "] " is kept.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        return Fail(label + ": malformed JSON: " + what);
    }
}

Result<Json> SceneLoader::ReadJson(const std::string& path, const std::string& label) {
    auto file = ReadWholeFile(path, limits::AssetJsonBytes);
    // A missing file gets its own wording; other read failures carry the reader's error text.
    if (file.Status == FileReadStatus::Missing) return Fail(label + ": cannot open " + path);
    if (!file.Ok()) return Fail(label + ": " + path + " " + file.Error);
    return ParseJson(file.Data, label);
}

std::string SceneLoader::NameFromPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "scenes/Menu.json" the part after the slash is "Menu.json", and dropping 5 of its 9
    // characters leaves "Menu". Other extensions stay.
    if (name.ends_with(".json")) name.resize(name.size() - 5);
    return name;
}

Result<std::unique_ptr<Scene>> SceneLoader::BuildScene(Json document, const std::string& label, std::string name,
                                                       int buildIndex) {
    RegisterDataTypes();
    SceneBuilder b(label, std::move(document), SceneBuilder::Mode::Scene);
    b.Run();
    if (b.Failed()) return Fail(b.Error());
    auto scene = std::make_unique<Scene>(name.empty() ? NameFromPath(label) : std::move(name), buildIndex);
    // Roots are added in file order, and only after a complete build, so a failed load never
    // yields a partial scene.
    for (auto& root : b.TakeRoots()) scene->AddRoot(std::move(root));
    return scene;
}

Result<std::unique_ptr<Scene>> SceneLoader::LoadScene(const std::string& relativePath, std::string name, int buildIndex) {
    auto doc = ReadJson(AssetDatabase::Root() + "/" + relativePath, relativePath);
    if (!doc) return Fail(doc.Error());
    // Moving the Result selects the overload of Value() that moves the document out, which avoids
    // copying the whole JSON tree.
    return BuildScene(std::move(doc).Value(), relativePath, std::move(name), buildIndex);
}

Result<std::unique_ptr<Scene>> SceneLoader::LoadSceneFromString(std::string_view json, const std::string& label,
                                                                std::string name, int buildIndex) {
    auto doc = ParseJson(json, label);
    if (!doc) return Fail(doc.Error());
    return BuildScene(std::move(doc).Value(), label, std::move(name), buildIndex);
}

Result<std::shared_ptr<SceneNode>> SceneLoader::LoadTemplate(const std::string& name) {
    return AssetDatabase::Load<SceneNode>(TemplateKey(name));
}

Result<std::shared_ptr<SceneNode>> SceneLoader::LoadTemplateFromString(std::string_view json, const std::string& label) {
    RegisterDataTypes();
    auto doc = ParseJson(json, label);
    if (!doc) return Fail(doc.Error());
    return BuildTemplate(std::move(doc).Value(), label);
}

Json SceneLoader::ToJson(const SceneNode& root) {
    EncodeContext ctx(&root);
    return NodeToJson(root, ctx);
}

}  // namespace engine
