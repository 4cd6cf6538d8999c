/*
 * Turns JSON text into a time-ordered list of input events. Load reads the file under a size limit
 * and hands the text to Parse, which checks nesting, parses, passes each array element to
 * ReadEvent and sorts the result. The helpers signal failure by a false return or a non-empty
 * message, and Parse adds the source and event index to the message. The first bad event ends the
 * parse, so a caller gets a complete track or none.
 */
#include "engine/input/InputTrack.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"

namespace engine {
namespace {

using nlohmann::json;

// The finite check runs after narrowing to float, because a number such as 1e300 is a valid JSON
// double but does not fit a float. On that failure out has already been overwritten, so callers
// must not use it after false.
bool ReadVec2(const json& v, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool ReadPhase(const json& v, TouchPhase& out) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    // Names match exactly, including case: "began" is refused.
    static const std::pair<const char*, TouchPhase> phases[] = {
        {"Began", TouchPhase::Began},   {"Moved", TouchPhase::Moved},       {"Stationary", TouchPhase::Stationary},
        {"Ended", TouchPhase::Ended},   {"Canceled", TouchPhase::Canceled},
    };
    for (auto& [name, phase] : phases)
        if (s == name) {
            out = phase;
            return true;
        }
    return false;
}

// Empty string when the event is good.
std::string ReadEvent(const json& e, InputTrackEvent& out) {
    if (!e.is_object()) return "expected an object";
    auto t = e.find("t");
    if (t == e.end() || !t->is_number()) return "missing \"t\" (seconds)";
    out.T = t->get<double>();
    if (!std::isfinite(out.T) || out.T < 0) return "\"t\" must be a time >= 0";

    // Counts how many kind fields are present, so {"t":1,"key":"E","click":"Shop"} gives 2 and an
    // event with only "t" gives 0; both are refused. The branches below rely on exactly one being
    // there, which makes their order irrelevant. Other unknown fields are not looked at.
    int kinds = 0;
    for (const char* k : {"axis", "key", "button", "mouse", "touch", "click", "text", "accel"}) kinds += e.contains(k) ? 1 : 0;
    if (kinds != 1) return "needs exactly one of \"axis\", \"key\", \"button\", \"mouse\", \"touch\", \"click\", \"text\", \"accel\"";

    // Shared by the kinds that press or release something. It stores the flag in out.Down and,
    // like ReadEvent, returns an empty string for success.
    auto readDown = [&](bool required) -> std::string {
        auto d = e.find("down");
        if (d == e.end()) return required ? "missing \"down\" (true or false)" : "";
        if (!d->is_boolean()) return "\"down\" must be true or false";
        out.Down = d->get<bool>();
        return "";
    };

    if (auto a = e.find("axis"); a != e.end()) {
        out.Type = InputTrackEvent::Kind::Axis;
        if (!a->is_string() || a->get<std::string>().empty()) return "\"axis\" must be an axis name";
        out.Name = a->get<std::string>();
        auto v = e.find("value");
        if (v == e.end() || !v->is_number()) return "missing \"value\" (number)";
        out.Value = v->get<float>();
        if (!std::isfinite(out.Value)) return "\"value\" must be finite";
        return "";
    }
    if (auto k = e.find("key"); k != e.end()) {
        out.Type = InputTrackEvent::Kind::Key;
        if (!k->is_string()) return "\"key\" must be a key name";
        out.KeyCode = KeyFromName(k->get<std::string>());
        // Key::None doubles as the lookup's failure value, so no track event can carry it.
        if (out.KeyCode == Key::None) return "unknown key \"" + k->get<std::string>() + "\"";
        return readDown(true);
    }
    if (auto b = e.find("button"); b != e.end()) {
        out.Type = InputTrackEvent::Kind::Button;
        if (!b->is_string() || b->get<std::string>().empty()) return "\"button\" must be a button name";
        out.Name = b->get<std::string>();
        return readDown(true);
    }
    if (auto m = e.find("mouse"); m != e.end()) {
        out.Type = InputTrackEvent::Kind::Mouse;
        if (!ReadVec2(*m, out.Position)) return "\"mouse\" must be [x, y] in pixels";
        // Without "buttonIndex" the event keeps its default of -1 and is a plain move. With it,
        // "down" becomes mandatory.
        if (auto bi = e.find("buttonIndex"); bi != e.end()) {
            if (!bi->is_number_integer() || bi->get<int>() < 0 || bi->get<int>() > 4)
                return "\"buttonIndex\" must be 0..4";
            out.ButtonIndex = bi->get<int>();
            return readDown(true);
        }
        // A "down" without a button is refused rather than dropped, since the event would
        // otherwise load as a mere move.
        if (e.contains("down")) return "\"down\" needs a \"buttonIndex\"";
        return "";
    }
    if (auto c = e.find("click"); c != e.end()) {
        out.Type = InputTrackEvent::Kind::Click;
        if (!c->is_string() || c->get<std::string>().empty()) return "\"click\" must be a UI button's name or path";
        out.Name = c->get<std::string>();
        return "";
    }
    if (auto a = e.find("accel"); a != e.end()) {
        out.Type = InputTrackEvent::Kind::Accel;
        if (!a->is_array() || a->size() != 3 || !(*a)[0].is_number() || !(*a)[1].is_number() || !(*a)[2].is_number())
            return "\"accel\" must be [x, y, z] in g";
        out.Acceleration = Vec3((*a)[0].get<float>(), (*a)[1].get<float>(), (*a)[2].get<float>());
        if (!std::isfinite(out.Acceleration.x) || !std::isfinite(out.Acceleration.y) || !std::isfinite(out.Acceleration.z))
            return "\"accel\" must be finite";
        return "";
    }
    if (auto x = e.find("text"); x != e.end()) {
        out.Type = InputTrackEvent::Kind::Text;
        // Empty text is accepted, unlike an empty axis, button or click name, so an event can
        // submit without typing anything.
        if (!x->is_string()) return "\"text\" must be a string";
        out.Name = x->get<std::string>();
        if (auto sub = e.find("submit"); sub != e.end()) {
            if (!sub->is_boolean()) return "\"submit\" must be true or false";
            out.Submit = sub->get<bool>();
        }
        return "";
    }
    auto tc = e.find("touch");
    out.Type = InputTrackEvent::Kind::Touch;
    // No end() check is needed on tc: exactly one kind is present and the seven others have
    // returned by now. The integer test comes before get, and it also refuses 1.0, which JSON
    // parsing stores as a float.
    if (!tc->is_number_integer() || tc->get<int>() < 0) return "\"touch\" must be a finger id >= 0";
    out.TouchId = tc->get<int>();
    auto pos = e.find("pos");
    if (pos == e.end() || !ReadVec2(*pos, out.Position)) return "\"pos\" must be [x, y] in pixels";
    auto ph = e.find("phase");
    if (ph == e.end() || !ReadPhase(*ph, out.Phase))
        return "\"phase\" must be Began, Moved, Stationary, Ended or Canceled";
    return "";
}

}  // namespace

InputLoadResult<InputTrack> InputTrack::Parse(const std::string& text, const std::string& source) {
    // Depth is measured on the raw text, so input nested too deeply is turned away before any JSON
    // tree is built.
    if (JsonNestingDepth(text) > limits::JsonDepth)
        return InputLoadResult<InputTrack>::Fail(source + ": not valid JSON: " + "nested deeper than " + std::to_string(limits::JsonDepth) + " levels");
    // The false argument turns off parse exceptions; a syntax error comes back as a discarded
    // value instead.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return InputLoadResult<InputTrack>::Fail(source + ": not valid JSON");
    // The order of tests matters: root is not const, so root["events"] on an object lacking that
    // field would insert a null.
    if (!root.is_object() || !root.contains("events") || !root["events"].is_array())
        return InputLoadResult<InputTrack>::Fail(source + ": expected {\"events\": [...]}");
    InputTrack track;
    const json& events = root["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        InputTrackEvent ev;
        std::string err = ReadEvent(events[i], ev);
        // The index counts from 0 in file order, because sorting happens only after every event
        // has passed.
        if (!err.empty())
            return InputLoadResult<InputTrack>::Fail(source + ": event " + std::to_string(i) + ": " + err);
        track.Events.push_back(std::move(ev));
    }
    // Stability keeps a press and release written at the same time in their written order. Events
    // at 2.0, 1.0, 2.0 come out as the second, first, then third.
    std::stable_sort(track.Events.begin(), track.Events.end(),
                     [](const InputTrackEvent& a, const InputTrackEvent& b) { return a.T < b.T; });
    return InputLoadResult<InputTrack>::Ok(std::move(track));
}

InputLoadResult<InputTrack> InputTrack::Load(const std::string& path) {
    auto file = ReadWholeFile(path, limits::InputTrackBytes);
    // A missing file gets a short fixed message; other read failures pass on the reader's own
    // error text.
    if (!file.Ok())
        return InputLoadResult<InputTrack>::Fail(path + ": " + (file.Status == FileReadStatus::Missing ? "cannot open" : file.Error));
    return Parse(file.Data, path);
}

}  // namespace engine
