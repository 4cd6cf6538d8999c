/*
 * Converts curves and gradients to and from JSON, reading strictly. Each public reader checks the
 * shape step by step, builds its result in locals and hands it to the caller's object only after
 * the last check. The helpers store a message naming the bad element and return false, which the
 * callers pass straight up, so reading stops at the first error. Key order and duplicate times are
 * left to AnimationCurve::AddKey and Gradient::SetKeys.
 */
#include "engine/mesh/CurveCodecs.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

using nlohmann::json;

namespace {
std::string TypeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "object";
        case json::value_t::array: return "array";
        case json::value_t::string: return "string";
        case json::value_t::boolean: return "boolean";
        case json::value_t::discarded: return "nothing";
        default: return "number";
    }
}

// Returns false so that a check can report and leave in one statement.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

bool ReadNumber(const json& j, float& out, std::string& error, const std::string& where) {
    if (!j.is_number()) return Fail(error, where + ": expected number, got " + TypeOf(j));
    out = j.get<float>();
    // A JSON number too large for float, such as 1e39, becomes infinite in the conversion and is
    // refused here. By then out has been overwritten, so callers pass locals rather than their
    // final target.
    if (!std::isfinite(out)) return Fail(error, where + ": number out of range");
    return true;
}

// Slopes may be "inf" / "-inf" (stepped keys); JSON has no infinity of its own.
bool ReadSlope(const json& j, float& out, std::string& error, const std::string& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // The comma operator assigns the slope and then yields true as the return value.
        if (s == "inf") return out = std::numeric_limits<float>::infinity(), true;
        if (s == "-inf") return out = -std::numeric_limits<float>::infinity(), true;
        return Fail(error, where + ": expected number, \"inf\" or \"-inf\", got \"" + s + "\"");
    }
    return ReadNumber(j, out, error, where);
}

// The counterpart of ReadSlope. The JSON library would print an infinite number as null, which
// ReadSlope refuses.
json WriteSlope(float v) {
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

// Refusing unknown members means a misspelled optional one, such as "color" for "colors", is
// reported instead of silently ignored. j must already be known to be an object, since it.key()
// throws for other types.
bool CheckMembers(const json& j, std::initializer_list<const char*> allowed, const char* kind, std::string& error) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) return Fail(error, std::string(kind) + ": unknown member \"" + it.key() + "\"");
    }
    return true;
}

// The value of one hex digit in either case, or -1, which ReadColor turns into an error.
int Hex(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

bool ReadColor(const json& j, Color& out, std::string& error, const std::string& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() != 7 || s[0] != '#') return Fail(error, where + ": expected \"#rrggbb\", got \"" + s + "\"");
        float ch[3];
        for (int i = 0; i < 3; ++i) {
            // Channel i takes characters 1 + 2i and 2 + 2i, after the '#'. In "#ff8000" the green
            // pair is "80", giving 8 * 16 + 0 = 128 and 128 / 255, about 0.502.
            int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return Fail(error, where + ": bad hex digit in \"" + s + "\"");
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(ch[0], ch[1], ch[2]);
        return true;
    }
    // Channels given as numbers may be any finite value and are not clamped, so colours above 1
    // survive.
    if (j.is_array() && j.size() == 3) {
        float ch[3];
        for (int i = 0; i < 3; ++i)
            if (!ReadNumber(j[i], ch[i], error, where)) return false;
        out = Color(ch[0], ch[1], ch[2]);
        return true;
    }
    return Fail(error, where + ": expected \"#rrggbb\" or [r, g, b], got " + TypeOf(j));
}

// Hex when the channels are exact 8-bit values in 0..1 (so it reads back the same), else numbers.
json WriteColor(const Color& c) {
    int ch[3];
    const float v[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        float scaled = v[i] * 255.0f;
        ch[i] = static_cast<int>(std::lround(scaled));
        // Written as a negated range test so that NaN fails too. The division repeats the one in
        // ReadColor, so equality here means the hex form reads back to the identical float: 0.5
        // scales to 127.5, rounds to 128, gives about 0.502 and is therefore written as numbers.
        if (!(v[i] >= 0.0f && v[i] <= 1.0f) || static_cast<float>(ch[i]) / 255.0f != v[i])
            return json::array({c.r, c.g, c.b});
    }
    // Seven characters and the terminating zero. Alpha is not written, as gradients keep it in
    // keys of their own.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch[0], ch[1], ch[2]);
    return std::string(buf);
}

// A [first, time] pair with time in 0..1.
bool ReadPairTime(const json& j, float& time, std::string& error, const std::string& where) {
    // Indexing a constant JSON array is unchecked, so callers verify the pair has two elements
    // before coming here.
    if (!ReadNumber(j[1], time, error, where + "[1]")) return false;
    if (time < 0.0f || time > 1.0f) return Fail(error, where + ": time must be within 0..1");
    return true;
}
}  // namespace

bool CurveFromJson(const json& j, AnimationCurve& out, std::string& error) {
    if (!j.is_object()) return Fail(error, "curve: expected object {\"keys\": [...]}, got " + TypeOf(j));
    if (!CheckMembers(j, {"keys"}, "curve", error)) return false;
    auto keys = j.find("keys");
    if (keys == j.end()) return Fail(error, "curve: missing \"keys\"");
    if (!keys->is_array()) return Fail(error, "curve: \"keys\" must be an array, got " + TypeOf(*keys));
    AnimationCurve curve;
    for (size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        std::string where = "keys[" + std::to_string(i) + "]";
        // With two elements the tangents keep their default of 0, so the curve is flat at that
        // key.
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            return Fail(error, where + ": expected [time, value] or [time, value, in, out]");
        Keyframe key;
        if (!ReadNumber(k[0], key.Time, error, where + "[0]") || !ReadNumber(k[1], key.Value, error, where + "[1]"))
            return false;
        if (k.size() == 4 &&
            (!ReadSlope(k[2], key.InTangent, error, where + "[2]") || !ReadSlope(k[3], key.OutTangent, error, where + "[3]")))
            return false;
        // Keys may come in any order because AddKey sorts them. It also refuses non-finite times,
        // but ReadNumber has already ruled those out, so -1 can only mean a duplicate here.
        if (curve.AddKey(key) < 0) return Fail(error, where + ": a key at time " + std::to_string(key.Time) + " already exists");
    }
    out = std::move(curve);
    return true;
}

json CurveToJson(const AnimationCurve& curve) {
    json keys = json::array();
    // Writes the four-element form even for flat keys. Tangent weights and their mode are left
    // out, so they return to their defaults when read back.
    for (const Keyframe& k : curve.Keys()) keys.push_back(json::array({k.Time, k.Value, WriteSlope(k.InTangent), WriteSlope(k.OutTangent)}));
    return json{{"keys", keys}};
}

bool GradientFromJson(const json& j, Gradient& out, std::string& error) {
    if (!j.is_object()) return Fail(error, "gradient: expected object, got " + TypeOf(j));
    if (!CheckMembers(j, {"colors", "alphas", "mode"}, "gradient", error)) return false;
    // Every member is optional: an empty object reads as a Blend gradient with no keys, which
    // Gradient::Evaluate shows as white.
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode = GradientMode::Blend;
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_array()) return Fail(error, "gradient: \"colors\" must be an array, got " + TypeOf(*it));
        for (size_t i = 0; i < it->size(); ++i) {
            const json& k = (*it)[i];
            std::string where = "colors[" + std::to_string(i) + "]";
            if (!k.is_array() || k.size() != 2) return Fail(error, where + ": expected [\"#rrggbb\", time]");
            GradientColorKey key;
            // A time outside 0..1 is an error here, whereas SetKeys on its own would clamp it
            // without notice.
            if (!ReadColor(k[0], key.Value, error, where + "[0]") || !ReadPairTime(k, key.Time, error, where)) return false;
            colors.push_back(key);
        }
    }
    if (auto it = j.find("alphas"); it != j.end()) {
        if (!it->is_array()) return Fail(error, "gradient: \"alphas\" must be an array, got " + TypeOf(*it));
        for (size_t i = 0; i < it->size(); ++i) {
            const json& k = (*it)[i];
            std::string where = "alphas[" + std::to_string(i) + "]";
            if (!k.is_array() || k.size() != 2) return Fail(error, where + ": expected [alpha, time]");
            GradientAlphaKey key;
            if (!ReadNumber(k[0], key.Alpha, error, where + "[0]") || !ReadPairTime(k, key.Time, error, where)) return false;
            alphas.push_back(key);
        }
    }
    if (auto it = j.find("mode"); it != j.end()) {
        // The match is exact, so "blend" or a non-string value ends in the error below.
        if (*it == "Blend") mode = GradientMode::Blend;
        else if (*it == "Fixed") mode = GradientMode::Fixed;
        else return Fail(error, "gradient: \"mode\" must be \"Blend\" or \"Fixed\"");
    }
    // Reached only when everything has been read, so an error in "mode" also leaves the old keys
    // in place.
    out.SetKeys(std::move(colors), std::move(alphas));
    out.Mode = mode;
    return true;
}

json GradientToJson(const Gradient& g) {
    json colors = json::array(), alphas = json::array();
    for (const auto& k : g.ColorKeys()) colors.push_back(json::array({WriteColor(k.Value), k.Time}));
    for (const auto& k : g.AlphaKeys()) alphas.push_back(json::array({k.Alpha, k.Time}));
    json out{{"colors", colors}, {"alphas", alphas}};
    // Blend is what the reader assumes when "mode" is absent, so only Fixed needs writing.
    if (g.Mode == GradientMode::Fixed) out["mode"] = "Fixed";
    return out;
}

}  // namespace engine
