/*
 * Decodes number lists, rotations, colours, integers and references from scene JSON, and encodes
 * references back. The field codecs in the header call these functions with a DecodeContext, which
 * takes the error text when the JSON has the wrong shape. DecodeFloats is the shared reader behind
 * vectors, quaternions and colour arrays. References are only parsed here: DecodeRef queues them
 * in the context, because the node they name may not be built yet.
 */
#include "engine/data/FieldCodec.h"

#include <cctype>

#include "engine/data/TypeRegistry.h"

namespace engine::detail {

// An array must have exactly `count` numbers, while an object may name just some components; the
// rest keep what the caller put in `out`. With a zeroed buffer and count 3, {"y": 2} gives 0, 2,
// 0. A failure can leave `out` half written, so callers pass a scratch buffer. `count` must not
// exceed 4, the size of Names.
bool DecodeFloats(const Json& j, float* out, int count, DecodeContext& c) {
    static const char* const Names[] = {"x", "y", "z", "w"};
    auto expected = [count] { return "array of " + std::to_string(count) + " numbers"; };
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != count)
            return c.Fail("expected " + expected() + ", got " + std::to_string(j.size()) + " values");
        for (int i = 0; i < count; ++i) {
            if (!j[i].is_number()) return c.TypeMismatch(expected(), j[i]);
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            int i = 0;
            while (i < count && it.key() != Names[i]) ++i;
            // With count 3 the search stops before "w", so a Vec3 refuses that key.
            if (i == count) return c.Fail("unknown component \"" + it.key() + "\"");
            if (!it.value().is_number()) return c.TypeMismatch("number", it.value());
            out[i] = it.value().get<float>();
        }
        return true;
    }
    return c.TypeMismatch(expected(), j);
}

bool DecodeQuat(const Json& j, Quat& q, DecodeContext& c) {
    if (j.is_array()) {
        float e[3];
        if (j.size() != 3) return c.Fail("expected Euler angles [x, y, z] in degrees, got " + std::to_string(j.size()) + " values");
        if (!DecodeFloats(j, e, 3, c)) return false;
        q = math::Euler(e[0], e[1], e[2]);
        return true;
    }
    if (j.is_object()) {
        float v[4] = {0, 0, 0, 1};
        // DecodeFloats accepts a partial object, so missing components must be caught here; it
        // still rejects extra keys.
        for (const char* k : {"x", "y", "z", "w"})
            if (!j.contains(k)) return c.Fail(std::string("quaternion needs x, y, z and w (missing ") + k + ")");
        if (!DecodeFloats(j, v, 4, c)) return false;
        // The constructor takes w first, but v is in x, y, z, w order.
        q = Quat(v[3], v[0], v[1], v[2]);
        return true;
    }
    return c.TypeMismatch("Euler angles [x, y, z] or quaternion {x, y, z, w}", j);
}

namespace {
// Returns 0 to 15, or -1 for a non-hex character. The unsigned char cast matters because tolower
// is undefined for negative values other than EOF.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}
}  // namespace

bool DecodeColor(const Json& j, Color& col, DecodeContext& c) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return c.Fail("expected colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        if (s[0] != '#') return c.Fail("expected colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        float ch[4] = {1, 1, 1, 1};
        // Seven characters give three passes and nine give four, so alpha stays 1 for the short
        // form. "#ff8000" becomes 1, 128/255 (about 0.502), 0, 1.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return c.Fail("bad hex digit in colour \"" + s + "\"");
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        col = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4) return c.Fail("expected colour [r, g, b] or [r, g, b, a], got " + std::to_string(j.size()) + " values");
        float ch[4] = {1, 1, 1, 1};
        if (!DecodeFloats(j, ch, static_cast<int>(j.size()), c)) return false;
        col = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    if (j.is_object()) {
        static const char* const Names[] = {"r", "g", "b", "a"};
        // Channels left out stay at 1, alpha included: {"r": 0} reads as 0, 1, 1, 1.
        float ch[4] = {1, 1, 1, 1};
        for (auto it = j.begin(); it != j.end(); ++it) {
            int i = 0;
            while (i < 4 && it.key() != Names[i]) ++i;
            if (i == 4) return c.Fail("unknown colour channel \"" + it.key() + "\"");
            if (!it.value().is_number()) return c.TypeMismatch("number", it.value());
            ch[i] = it.value().get<float>();
        }
        col = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    return c.TypeMismatch("colour", j);
}

bool DecodeInteger(const Json& j, long double lo, long double hi, long double& out, DecodeContext& c) {
    if (j.is_number_integer()) {
        // Unsigned values are read as uint64_t, since those above the int64_t maximum would not
        // fit the signed read.
        out = j.is_number_unsigned() ? static_cast<long double>(j.get<uint64_t>()) : static_cast<long double>(j.get<int64_t>());
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // A whole number written as a float passes: 3.0 is accepted, 3.5 is not.
        if (d != std::floor(d)) return c.Fail("expected integer, got number " + j.dump());
        out = d;
    } else {
        return c.TypeMismatch("integer", j);
    }
    // Checked before the caller narrows to its own type, so 300 fails for an 8-bit field instead
    // of wrapping.
    if (out < lo || out > hi) return c.Fail("integer " + j.dump() + " is out of range");
    return true;
}

bool DecodeRef(const Json& j, PendingRef r, DecodeContext& c) {
    // Nothing is queued for null; the Ref codec has already reset the field, so it stays empty.
    if (j.is_null()) return true;
    if (!j.is_object()) return c.TypeMismatch("reference {\"ref\": path}", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "ref") {
            if (!it.value().is_string()) return c.TypeMismatch("path string in \"ref\"", it.value());
            r.Path = it.value().get<std::string>();
        } else if (it.key() == "type") {
            if (!it.value().is_string()) return c.TypeMismatch("type name in \"type\"", it.value());
            r.TypeName = it.value().get<std::string>();
        } else {
            return c.Fail("unknown key \"" + it.key() + "\" in reference");
        }
    }
    if (!j.contains("ref")) return c.Fail("reference needs \"ref\"");
    if (r.WantsNode && !r.TypeName.empty() && r.TypeName != "SceneNode")
        return c.Fail("a node reference takes no \"type\"");
    // Node and location are captured now, because the context moves on to other fields before the
    // reference is resolved.
    r.From = c.CurrentNode();
    r.Location = c.Location();
    c.DeferRef(std::move(r));
    return true;
}

// Null encodes as JSON null, which DecodeRef reads back as an empty reference. A component of an
// unregistered type is written without "type".
Json EncodeRef(const Object* target, EncodeContext& c) {
    if (!target) return Json();
    if (auto* node = dynamic_cast<const SceneNode*>(target)) return Json{{"ref", c.PathOf(node)}};
    if (auto* comp = dynamic_cast<const Component*>(target)) {
        Json out{{"ref", c.PathOf(comp->Node())}};
        if (const TypeInfo* t = TypeRegistry::FindFor(*comp)) out["type"] = t->Name();
        return out;
    }
    return Json();
}

}  // namespace engine::detail
