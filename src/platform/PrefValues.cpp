/*
 * Stores typed values by key and converts them to and from a JSON object whose entries look like
 * {"t": "int", "v": 5}. The tag keeps the type that JSON's own numbers would lose. FromJson hands
 * each entry to EntryFromJson, which accepts a value only if it fits its tag; ToJson writes the
 * same form back. Set, Erase and Clear report whether anything changed, so a caller can tell if
 * saving is needed.
 */
#include "platform/PrefValues.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"

namespace platform {
namespace {
using nlohmann::json;

// JSON has no NaN or infinities; keep them as strings so a float reads back as it was set.
json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // Widening to double is exact, so narrowing on load gives the same float back.
    return static_cast<double>(f);
}

bool FloatFromJson(const json& v, float& out) {
    if (v.is_number()) {
        double d = v.get<double>();
        // Refuses finite numbers beyond float's range, such as 1e39, which the cast below could
        // not represent.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf") out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
}

bool EntryFromJson(const json& entry, PrefValues::Value& out) {
    if (!entry.is_object()) return false;
    auto t = entry.find("t");
    auto v = entry.find("v");
    if (t == entry.end() || v == entry.end() || !t->is_string()) return false;
    const auto& type = t->get_ref<const std::string&>();
    if (type == "int") {
        // 5.0 is refused here, since the parser stores it as a floating-point number.
        if (!v->is_number_integer()) return false;
        // The parser keeps non-negative integers as unsigned, so 5 comes this way and -5 goes on
        // below. Reading 64 bits first means 3000000000 is rejected rather than wrapped.
        if (v->is_number_unsigned()) {
            auto u = v->get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            out.emplace<int>(static_cast<int>(u));
            return true;
        }
        auto i = v->get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out.emplace<int>(static_cast<int>(i));
        return true;
    }
    if (type == "float") {
        float f = 0;
        if (!FloatFromJson(*v, f)) return false;
        out.emplace<float>(f);
        return true;
    }
    if (type == "string") {
        if (!v->is_string()) return false;
        out.emplace<std::string>(v->get<std::string>());
        return true;
    }
    if (type == "bool") {
        if (!v->is_boolean()) return false;
        out.emplace<bool>(v->get<bool>());
        return true;
    }
    return false;
}

bool SameValue(const PrefValues::Value& a, const PrefValues::Value& b) {
    // A change of type alone counts: int 1 and float 1.0 are different values.
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        // Compare bits so NaN == NaN and -0 != +0: "changed" means "would be written differently".
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}
}  // namespace

const PrefValues::Value* PrefValues::Find(std::string_view key) const {
    auto it = _values.find(key);
    // The pointer leads into the map, so erasing the key or clearing the store invalidates it.
    return it == _values.end() ? nullptr : &it->second;
}

bool PrefValues::Set(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
        return true;
    }
    if (SameValue(it->second, value)) return false;
    it->second = std::move(value);
    return true;
}

bool PrefValues::Erase(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    _values.erase(it);
    return true;
}

bool PrefValues::Clear() {
    bool had = !_values.empty();
    _values.clear();
    return had;
}

std::string PrefValues::ToJson() const {
    json root = json::object();
    for (const auto& [key, value] : _values) {
        json entry;
        // The cases follow the order of the variant's alternatives: int, float, string, bool. They
        // must change together, since std::get throws when the index and type disagree.
        switch (value.index()) {
            case 0: entry = {{"t", "int"}, {"v", std::get<int>(value)}}; break;
            case 1: entry = {{"t", "float"}, {"v", FloatToJson(std::get<float>(value))}}; break;
            case 2: entry = {{"t", "string"}, {"v", std::get<std::string>(value)}}; break;
            default: entry = {{"t", "bool"}, {"v", std::get<bool>(value)}}; break;
        }
        root[key] = std::move(entry);
    }
    // Invalid UTF-8 is written as the replacement character; the default handler would throw
    // instead.
    return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

PrefValues::Decoded PrefValues::FromJson(std::string_view text) {
    Decoded d;
    // Emptied first, so a failure below leaves no values rather than the old ones.
    _values.clear();
    if (engine::JsonNestingDepth(text) > engine::limits::JsonDepth) {
        d.Error = "does not hold valid JSON (nested too deep)";
        return d;
    }
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        d.Error = "does not hold valid JSON";
        return d;
    }
    if (!root.is_object()) {
        d.Error = "holds JSON that is not an object";
        return d;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        Value v;
        // One bad entry costs only itself: {"a": {"t": "int", "v": 1}, "b": 5} loads a, counts b
        // as skipped and still ends Ok.
        if (EntryFromJson(it.value(), v)) _values.emplace(it.key(), std::move(v));
        else ++d.Skipped;
    }
    d.Ok = true;
    return d;
}

}  // namespace platform
