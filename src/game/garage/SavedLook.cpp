/*
 * Rebuilds a car's garage look from the save. Load gathers the chosen item of each window and the
 * two finish keys; ApplyTo reads the item references out of the menu scene's JSON, finds each
 * choice by name and puts its materials, mesh and scale on the car. Paint or vinyl goes first,
 * then the rim design, then the rim colour, which needs the design settled, and glass last. What
 * was put on is kept in s_report, which all SavedLook values share.
 */
#include "game/garage/SavedLook.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/garage/Appearance.h"
#include "game/garage/BodyPaintWindow.h"
#include "game/garage/GlassTint.h"
#include "game/garage/Wheels.h"
#include "game/garage/WheelsColor.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/Wheel.h"
#include "platform/PlainPrefs.h"

namespace game {

namespace {

// Replaced at the end of each ApplyTo that gets past its early return; an empty look or a null car
// leaves the former report standing until ResetReport.
nlohmann::json s_report = nlohmann::json::object();

// The item references of the menu's appearance windows, as the menu scene file declares them.
struct Catalogue {
    std::vector<BodyPaintWindow::ItemReference> Paint, Vinyl;
    std::vector<WheelsColor::ItemReference> WheelColor;
    std::vector<game::Wheels::ItemReference> Designs;
    std::vector<GlassTint::ItemReference> Glass;
};

template <class T>
void DecodeReferences(const nlohmann::json& component, std::vector<T>& out, const std::string& label) {
    auto it = component.find("_itemReferences");
    if (it == component.end()) return;
    engine::DecodeContext ctx(label);
    // Decoding goes into a local list, so a failure logs a warning and leaves out as it was. A
    // later component of the same type that decodes replaces the list instead of adding to it.
    std::vector<T> refs;
    if (engine::FieldCodec<std::vector<T>>::Decode(*it, refs, ctx)) out = std::move(refs);
    else engine::Log::Warning("SavedLook: " + ctx.Error());
}

// Walks the node and its whole subtree, because the windows may sit at any depth. A component that
// is not an object gets an empty type and matches none of the windows.
void Collect(const nlohmann::json& node, Catalogue& c, const std::string& label) {
    if (!node.is_object()) return;
    for (const auto& comp : node.value("components", nlohmann::json::array())) {
        const std::string type = comp.is_object() ? comp.value("type", std::string()) : std::string();
        if (type == "Paint") DecodeReferences(comp, c.Paint, label);
        else if (type == "Vinyl") DecodeReferences(comp, c.Vinyl, label);
        else if (type == "WheelsColor") DecodeReferences(comp, c.WheelColor, label);
        else if (type == "Wheels") DecodeReferences(comp, c.Designs, label);
        else if (type == "GlassTint") DecodeReferences(comp, c.Glass, label);
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) Collect(child, c, label);
}

Catalogue MenuCatalogue() {
    Catalogue c;
    const std::string label = "scenes/Menu.json";
    auto json = engine::SceneLoader::ReadJson(engine::AssetDatabase::Root() + "/" + label, label);
    if (!json) {
        engine::Log::Warning("SavedLook: " + json.Error());
        // With an empty catalogue ApplyTo finds no reference, so it warns for each saved choice
        // and the car stays as it is.
        return c;
    }
    for (const auto& node : json.Value().value("nodes", nlohmann::json::array())) Collect(node, c, label);
    return c;
}

// The window's chosen item for the car: selected and owned.
std::string Chosen(const std::string& key, const std::string& car) {
    // The first item that is both selected and bought wins; a selected item that was never bought
    // does not count.
    for (const UniversalItem& item : UniversalTuningSaver::LoadItems(key, car))
        if (item.IsSelected && item.IsBought) return item.Name;
    return {};
}

template <class T>
const T* Find(const std::vector<T>& refs, const std::string& name) {
    auto it = std::find_if(refs.begin(), refs.end(), [&](const T& r) { return r.Name == name; });
    return it == refs.end() ? nullptr : &*it;
}

// Looks for a reference material's name inside the given name, not for equality, so a copy called
// "Red (Instance)" still matches "Red". Unnamed materials are left out, since an empty string is
// found in every name.
template <class T>
bool NameContainsAny(const std::vector<T>& refs, const std::string& name) {
    return std::any_of(refs.begin(), refs.end(), [&](const T& r) {
        return r.Material && !r.Material->Name.empty() && name.find(r.Material->Name) != std::string::npos;
    });
}

MaterialType Finish(const std::string& key) {
    // The parse result is ignored, so t needs a value beforehand: metallic stands if the parse
    // writes nothing.
    MaterialType t = MaterialType::metallic;
    appearance::ParseMaterialType(key, t);
    return t;
}

// Collects the renderers on nodes named exactly "Rim" under each wheel's model. The list is empty
// without a VehicleController, and the wheel steps in ApplyTo then touch nothing.
std::vector<engine::MeshRenderer*> Rims(engine::SceneNode* car) {
    std::vector<engine::MeshRenderer*> rims;
    auto* controller = car->GetComponent<VehicleController>();
    if (!controller) return rims;
    for (auto& w : controller->Wheels)
        if (w && w->WheelModel)
            for (auto* r : w->WheelModel->GetComponentsInChildren<engine::MeshRenderer>(true))
                if (r->Node()->Name == "Rim") rims.push_back(r);
    return rims;
}

void Missing(const char* what, const std::string& name) {
    engine::Log::Warning(std::string("SavedLook: the menu has no ") + what + " \"" + name + "\"; the car keeps its own");
}

}  // namespace

SavedLook SavedLook::Load(const std::string& car) {
    SavedLook look;
    if (car.empty()) return look;
    look.Paint = Chosen("Paint", car);
    // Paint and vinyl exclude each other in the garage; a paint choice wins a stale vinyl one.
    if (look.Paint.empty()) look.Vinyl = Chosen("Vinyl", car);
    look.WheelDesign = Chosen("Wheels", car);
    look.WheelColor = Chosen("WheelsColor", car);
    look.GlassTint = Chosen("GlassTint", car);
    auto* prefs = platform::PlainPrefs::Instance();
    // Finishes are stored per car under their own keys, apart from the item lists. They default to
    // metallic, also without prefs, so they are set even when no paint is chosen; Empty therefore
    // leaves them out.
    look.PaintFinish = prefs ? prefs->GetString("Material_Paint_" + car, "metallic") : "metallic";
    look.WheelFinish = prefs ? prefs->GetString("Material_Wheels_" + car, "metallic") : "metallic";
    return look;
}

void SavedLook::ApplyTo(engine::SceneNode* car) const {
    if (!car || Empty()) return;
    const Catalogue cat = MenuCatalogue();
    nlohmann::json applied = nlohmann::json::object();
    std::vector<engine::MeshRenderer*> renderers = car->GetComponentsInChildren<engine::MeshRenderer>(false);

    const std::string& paintName = Paint.empty() ? Vinyl : Paint;
    // Paint decides which list is searched, in step with paintName above, so a vinyl is never
    // looked up among the paints.
    const BodyPaintWindow::ItemReference* paint = Paint.empty() ? Find(cat.Vinyl, Vinyl) : Find(cat.Paint, Paint);
    if (!paintName.empty() && (!paint || !paint->Material)) Missing("paint", paintName);
    if (paint && paint->Material) {
        const MaterialType finish = Finish(PaintFinish);
        // Both lists are tested whichever one was chosen, because the car may be wearing a paint
        // where a vinyl should go, or the reverse.
        auto isPaintSlot = [&](const engine::MaterialPtr& m) {
            return m && (NameContainsAny(cat.Paint, m->Name) || NameContainsAny(cat.Vinyl, m->Name));
        };
        for (auto* r : renderers) appearance::Repaint(*r, *paint->Material, finish, isPaintSlot);
        applied[Paint.empty() ? "vinyl" : "paint"] = paintName;
        applied["paintFinish"] = PaintFinish;
    }

    const std::vector<engine::MeshRenderer*> rims = Rims(car);
    const game::Wheels::ItemReference* design = Find(cat.Designs, WheelDesign);
    if (!WheelDesign.empty() && !design) Missing("wheel design", WheelDesign);
    if (design) {
        for (auto* r : rims) {
            auto* holder = r->Node()->GetComponent<engine::MeshHolder>();
            if (!holder) continue;
            // A design without a mesh keeps the rim's own mesh but still sets the scale.
            if (design->WheelMesh) holder->SetSharedMesh(design->WheelMesh);
            r->Node()->SetLocalScale(design->WheelScale);
        }
        applied["wheels"] = WheelDesign;
    } else if (!rims.empty()) {
        // No design chosen: the colour goes on the stock design, the one whose rim the car wears.
        auto* holder = rims.front()->Node()->GetComponent<engine::MeshHolder>();
        for (const auto& d : cat.Designs)
            if (holder && d.WheelMesh && d.WheelMesh == holder->SharedMesh()) design = &d;
    }

    const WheelsColor::ItemReference* colour = Find(cat.WheelColor, WheelColor);
    if (!WheelColor.empty() && (!colour || !colour->Material)) Missing("rim colour", WheelColor);
    // The design supplies the disk texture and the material slots, so a colour is skipped when no
    // design was chosen and the stock one was not recognised by its mesh.
    if (colour && colour->Material && design) {
        const MaterialType finish = Finish(WheelFinish);
        // The texture and finish go on a copy; changing the catalogue's material itself would
        // alter everything else that holds it. All rims of this car share the one copy.
        auto painted = std::make_shared<engine::Material>(*colour->Material);
        painted->Name = colour->Material->Name + " (Instance)";
        painted->SetMainTexture(design->DiskTexture);
        appearance::ApplyWheelFinish(*painted, finish);
        // Starts from the design's own slots and swaps just those named exactly like one of the
        // rim colours. With slots "Tyre" and "Red", where "Red" is a colour, the tyre stays and
        // the second slot becomes painted.
        std::vector<engine::MaterialPtr> mats = design->WheelMaterials;
        for (auto& m : mats)
            if (m && std::any_of(cat.WheelColor.begin(), cat.WheelColor.end(),
                                 [&](const auto& c) { return c.Material && c.Material->Name == m->Name; }))
                m = painted;
        for (auto* r : rims) r->SetSharedMaterials(mats);
        applied["wheelColor"] = WheelColor;
        applied["wheelFinish"] = WheelFinish;
    }

    const GlassTint::ItemReference* glass = Find(cat.Glass, GlassTint);
    if (!GlassTint.empty() && (!glass || !glass->Material)) Missing("glass tint", GlassTint);
    if (glass && glass->Material) {
        for (auto* r : renderers) {
            std::vector<engine::MaterialPtr> mats = r->SharedMaterials();
            // The list is written back only when a slot changed, so renderers without glass are
            // left alone.
            bool any = false;
            for (auto& m : mats)
                if (m && NameContainsAny(cat.Glass, m->Name)) m = glass->Material, any = true;
            if (any) r->SetSharedMaterials(std::move(mats));
        }
        applied["glassTint"] = GlassTint;
    }
    s_report = std::move(applied);
}

nlohmann::json SavedLook::Report() { return s_report; }
void SavedLook::ResetReport() { s_report = nlohmann::json::object(); }

}  // namespace game
