/*
 * Turns bindings JSON into named axes and buttons, and holds the pair that applies without a file.
 * Load reads the text and hands it to Parse, which walks the two sections and has a Parser check
 * and convert the fields of an entry. Parsing is all or nothing: the first problem stops it and
 * comes back as a message naming source and place, so a caller doesn't receive half a set. Entries
 * go in through SetAxis and SetButton, which replace an entry of the same name.
 */
#include "engine/input/InputBindings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"

namespace engine {
namespace {

using nlohmann::json;

// Carries the source name and the first error through one Parse call. Its methods return false on
// failure, so calls can be chained with && and stop at the first bad field. Source is a reference
// and must outlive the Parser.
struct Parser {
    const std::string& Source;
    std::string Error;

    // Returns false so a check can report and leave in one statement; a message already stored is
    // kept.
    bool Fail(const std::string& where, const std::string& what) {
        if (Error.empty()) Error = Source + ": " + where + ": " + what;
        return false;
    }

    bool StringList(const json& obj, const char* field, const std::string& where, std::vector<std::string>& out) {
        auto it = obj.find(field);
        // A missing field counts as success and leaves out untouched, so optional fields keep
        // their defaults.
        if (it == obj.end()) return true;
        if (!it->is_array()) return Fail(where + "." + field, "expected an array of names");
        for (size_t i = 0; i < it->size(); ++i) {
            const json& v = (*it)[i];
            if (!v.is_string())
                return Fail(where + "." + field + "[" + std::to_string(i) + "]", "expected a name");
            out.push_back(v.get<std::string>());
        }
        return true;
    }

    bool Keys(const json& obj, const char* field, const std::string& where, std::vector<Key>& out) {
        std::vector<std::string> names;
        if (!StringList(obj, field, where, names)) return false;
        for (size_t i = 0; i < names.size(); ++i) {
            Key k = KeyFromName(names[i]);
            if (k == Key::None)
                return Fail(where + "." + field + "[" + std::to_string(i) + "]", "unknown key \"" + names[i] + "\"");
            out.push_back(k);
        }
        return true;
    }

    // Pad names: buttons go to `buttons`, axes (optionally "-axis") to `axes`.
    bool Pad(const json& obj, const char* field, const std::string& where, std::vector<PadButton>* buttons,
             std::vector<PadAxisSource>* axes) {
        std::vector<std::string> names;
        if (!StringList(obj, field, where, names)) return false;
        for (size_t i = 0; i < names.size(); ++i) {
            std::string name = names[i];
            float scale = 1;
            // "-leftx" becomes the name "leftx" with scale -1. The minus also rules out a button
            // match below, so a button name can't be inverted.
            if (!name.empty() && name[0] == '-') {
                scale = -1;
                name.erase(0, 1);
            }
            PadButton b;
            PadAxis a;
            // Buttons are tried before axes, and a null list means that kind isn't accepted here:
            // an axis's padPositive takes buttons, its pad takes axes, and a named button's pad
            // takes both.
            if (buttons && scale > 0 && PadButtonFromName(name, b)) buttons->push_back(b);
            else if (axes && PadAxisFromName(name, a)) axes->push_back({a, scale});
            else {
                const char* kind = !buttons ? "axis" : (!axes ? "button" : "button or axis");
                return Fail(where + "." + field + "[" + std::to_string(i) + "]",
                            std::string("unknown game-pad ") + kind + " \"" + names[i] + "\"");
            }
        }
        return true;
    }

    bool Number(const json& obj, const char* field, const std::string& where, float& out, float lo, float hi) {
        auto it = obj.find(field);
        if (it == obj.end()) return true;
        if (!it->is_number()) return Fail(where + "." + field, "expected a number");
        float v = it->get<float>();
        // Written as a negated in-range test so that NaN, which fails both comparisons, is
        // rejected too.
        if (!(v >= lo && v <= hi))
            return Fail(where + "." + field, "out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        out = v;
        return true;
    }

    // Refuses misspelt fields, which would otherwise be ignored and leave a default in place
    // unnoticed. obj must already be known to be an object, because key() needs one.
    bool Fields(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok) return Fail(where, "unknown field \"" + it.key() + "\"");
        }
        return true;
    }
};

}  // namespace

// The pointer is into Axes and goes stale when the vector grows or is replaced.
const AxisBinding* InputBindings::FindAxis(std::string_view name) const {
    for (const auto& a : Axes)
        if (a.Name == name) return &a;
    return nullptr;
}

const ButtonBinding* InputBindings::FindButton(std::string_view name) const {
    for (const auto& b : Buttons)
        if (b.Name == name) return &b;
    return nullptr;
}

// Replaces the whole entry of that name, in place, so its position in Axes is kept; fields are not
// merged.
void InputBindings::SetAxis(AxisBinding axis) {
    for (auto& a : Axes)
        if (a.Name == axis.Name) {
            a = std::move(axis);
            return;
        }
    Axes.push_back(std::move(axis));
}

void InputBindings::SetButton(ButtonBinding button) {
    for (auto& b : Buttons)
        if (b.Name == button.Name) {
            b = std::move(button);
            return;
        }
    Buttons.push_back(std::move(button));
}

InputBindings InputBindings::BuiltIn() {
    InputBindings b;
    AxisBinding h;
    h.Name = "Horizontal";
    h.PositiveKeys = {Key::D, Key::RightArrow};
    h.NegativeKeys = {Key::A, Key::LeftArrow};
    h.PadAxes = {{PadAxis::LeftX, 1}};
    b.Axes.push_back(h);
    AxisBinding v;
    v.Name = "Vertical";
    v.PositiveKeys = {Key::W, Key::UpArrow};
    v.NegativeKeys = {Key::S, Key::DownArrow};
    // Stick Y reads positive down, so -1 turns a push of -0.8 into +0.8, the same direction as W.
    v.PadAxes = {{PadAxis::LeftY, -1}};
    b.Axes.push_back(v);
    return b;
}

InputLoadResult<InputBindings> InputBindings::Parse(const std::string& text, const std::string& source) {
    // Measured on the raw text, before a document tree is built from it.
    if (JsonNestingDepth(text) > limits::JsonDepth)
        return InputLoadResult<InputBindings>::Fail(source + ": not valid JSON: " + "nested deeper than " + std::to_string(limits::JsonDepth) + " levels");
    // With exceptions turned off, bad JSON yields a discarded value, which is tested next.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return InputLoadResult<InputBindings>::Fail(source + ": not valid JSON");
    if (!root.is_object()) return InputLoadResult<InputBindings>::Fail(source + ": expected an object");
    Parser p{source, {}};
    InputBindings out;
    if (!p.Fields(root, "top level", {"axes", "buttons"})) return InputLoadResult<InputBindings>::Fail(p.Error);

    if (auto it = root.find("axes"); it != root.end()) {
        if (!it->is_object()) return InputLoadResult<InputBindings>::Fail(source + ": axes: expected an object");
        for (auto a = it->begin(); a != it->end(); ++a) {
            std::string where = "axes." + a.key();
            if (!a->is_object()) return InputLoadResult<InputBindings>::Fail(source + ": " + where + ": expected an object");
            AxisBinding ax;
            ax.Name = a.key();
            // The && chain stops at the first failure, whose message is in p.Error. Fields missing
            // from the file leave the AxisBinding defaults, such as sensitivity 3. The 0.99 cap on
            // deadZone keeps 1 - deadZone above 0, which ApplyDeadZone in InputModule.cpp divides
            // by.
            bool ok = p.Fields(*a, where, {"positive", "negative", "pad", "padPositive", "padNegative", "sensitivity",
                                           "gravity", "snap", "deadZone"}) &&
                      p.Keys(*a, "positive", where, ax.PositiveKeys) && p.Keys(*a, "negative", where, ax.NegativeKeys) &&
                      p.Pad(*a, "pad", where, nullptr, &ax.PadAxes) &&
                      p.Pad(*a, "padPositive", where, &ax.PositivePad, nullptr) &&
                      p.Pad(*a, "padNegative", where, &ax.NegativePad, nullptr) &&
                      p.Number(*a, "sensitivity", where, ax.Sensitivity, 0, 1e6f) &&
                      p.Number(*a, "gravity", where, ax.Gravity, 0, 1e6f) &&
                      p.Number(*a, "deadZone", where, ax.DeadZone, 0, 0.99f);
            if (ok && a->contains("snap")) {
                if (!(*a)["snap"].is_boolean()) ok = p.Fail(where + ".snap", "expected true or false");
                else ax.Snap = (*a)["snap"].get<bool>();
            }
            if (!ok) return InputLoadResult<InputBindings>::Fail(p.Error);
            out.SetAxis(std::move(ax));
        }
    }
    if (auto it = root.find("buttons"); it != root.end()) {
        if (!it->is_object()) return InputLoadResult<InputBindings>::Fail(source + ": buttons: expected an object");
        for (auto b = it->begin(); b != it->end(); ++b) {
            std::string where = "buttons." + b.key();
            if (!b->is_object()) return InputLoadResult<InputBindings>::Fail(source + ": " + where + ": expected an object");
            ButtonBinding bt;
            bt.Name = b.key();
            bool ok = p.Fields(*b, where, {"keys", "pad"}) && p.Keys(*b, "keys", where, bt.Keys) &&
                      p.Pad(*b, "pad", where, &bt.PadButtons, &bt.PadAxes);
            if (!ok) return InputLoadResult<InputBindings>::Fail(p.Error);
            out.SetButton(std::move(bt));
        }
    }
    return InputLoadResult<InputBindings>::Ok(std::move(out));
}

InputLoadResult<InputBindings> InputBindings::Load(const std::string& path) {
    auto file = ReadWholeFile(path, limits::AssetJsonBytes);
    if (!file.Ok())
        return InputLoadResult<InputBindings>::Fail(path + ": " + (file.Status == FileReadStatus::Missing ? "cannot open" : file.Error));
    return Parse(file.Data, path);
}

std::string InputBindings::DefaultPath() {
    // An empty WP_ASSETS counts as unset, which avoids a path starting at "/input".
    const char* assets = std::getenv("WP_ASSETS");
    return std::string(assets && *assets ? assets : "assets") + "/input/bindings.json";
}

}  // namespace engine
