/*
 * Stores type descriptions under both name and type_index, and uses them to decode, encode and
 * copy objects field by field. Each registration bumps a global generation, and a type rebuilds
 * its flattened list of inherited and own members when it is next asked for them under a newer
 * generation. The detail functions look up records and enums by type_index, and records go back
 * through the same field-wise helpers as components.
 */
#include "engine/data/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Starts at 1 so that a new TypeInfo, whose _flatGeneration is 0, counts as stale.
uint64_t g_generation = 1;

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which accepts null. On
    // failure the mangled name is returned.
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : name;
    std::free(d);
    return out;
}
}  // namespace

// --- TypeInfo ---

void TypeInfo::Flatten() const {
    RegisterDataTypes();  // the implicit "Component" base
    // Read after RegisterDataTypes, which may itself register types and raise the number.
    uint64_t gen = TypeRegistry::Generation();
    if (_flatGeneration == gen) return;
    _fields.clear();
    _operations.clear();
    for (const BaseLink& b : _bases) {
        const TypeInfo* base = TypeRegistry::Find(b.Type);
        if (!base) {
            // The missing base is skipped for now. Registering it later bumps the generation, so
            // the next call picks up its members.
            Log::WarningOnce("TypeRegistry: " + _name + " names a base that is not registered (" +
                             Demangle(b.Type.name()) + ")");
            continue;
        }
        for (const ResolvedField& f : base->Fields()) {
            ResolvedField r = f;
            // The base's path starts at a base object, so the cast from this type to that base
            // goes in front. For C : B : A, a field of A has path [B to A] in B and [C to B, B to
            // A] in C.
            r.Path.insert(r.Path.begin(), b.Cast);
            _fields.push_back(std::move(r));
        }
        for (const ResolvedOperation& op : base->Operations()) {
            ResolvedOperation r = op;
            r.Path.insert(r.Path.begin(), b.Cast);
            _operations.push_back(std::move(r));
        }
    }
    // Replaces the first entry of the same name in place, so a redefined member keeps its base's
    // position. Entries from several bases are not compared with each other, and lookups return
    // the first match.
    auto put = [](auto& list, auto item) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.Info->Name == item.Info->Name; });
        if (it != list.end()) *it = std::move(item);
        else list.push_back(std::move(item));
    };
    // Info points into _ownFields, and adding a field does not bump the generation, so a type must
    // be fully described before its fields are first asked for.
    for (const FieldInfo& f : _ownFields) put(_fields, ResolvedField{&f, {}});
    for (const OperationInfo& op : _ownOperations) put(_operations, ResolvedOperation{&op, {}});
    _flatGeneration = gen;
}

const std::vector<ResolvedField>& TypeInfo::Fields() const {
    Flatten();
    return _fields;
}

// The pointer refers to the flattened cache, so it must not be kept across a registration, after
// which the list is rebuilt.
const ResolvedField* TypeInfo::FindField(std::string_view name) const {
    for (const ResolvedField& f : Fields())
        if (f.Info->Name == name) return &f;
    return nullptr;
}

const std::vector<ResolvedOperation>& TypeInfo::Operations() const {
    Flatten();
    return _operations;
}

const ResolvedOperation* TypeInfo::FindOperation(std::string_view name) const {
    for (const ResolvedOperation& op : Operations())
        if (op.Info->Name == name) return &op;
    return nullptr;
}

// --- TypeRegistry ---

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

uint64_t TypeRegistry::Generation() { return g_generation; }

// The flag tells the caller whether the entry is new and still has to be described. A type
// registered again gets its existing entry and keeps its first name; a name held by another type
// gives null.
std::pair<TypeInfo*, bool> TypeRegistry::Add(std::string name, std::type_index type, TypeCategory category) {
    if (auto it = _byType.find(type); it != _byType.end()) {
        if (it->second->Name() != name)
            Log::Error("TypeRegistry: " + Demangle(type.name()) + " is registered as \"" + it->second->Name() +
                       "\" and again as \"" + name + "\"");
        return {it->second, false};
    }
    if (auto it = _byName.find(name); it != _byName.end()) {
        Log::Error("TypeRegistry: the name \"" + name + "\" is taken by " + Demangle(it->second->Type().name()) +
                   "; " + Demangle(type.name()) + " is not registered");
        return {nullptr, false};
    }
    auto info = std::make_unique<TypeInfo>(name, type, category);
    TypeInfo* raw = info.get();
    // The vector owns each TypeInfo through a unique_ptr, so growth moves the pointers but not the
    // objects, and the raw pointers in both maps stay valid.
    _types.push_back(std::move(info));
    _byName.emplace(std::move(name), raw);
    _byType.emplace(type, raw);
    ++g_generation;
    return {raw, true};
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Instance();
    auto it = r._byName.find(std::string(name));
    return it == r._byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& r = Instance();
    auto it = r._byType.find(type);
    return it == r._byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) {
    const TypeInfo* t = Find(name);
    return t ? t->Create() : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : Instance()._types) out.push_back(t.get());
    return out;
}

// Stops at the first error, leaving fields decoded before it already written. Fields without a key
// in the JSON keep their current value.
bool TypeRegistry::DecodeFields(const TypeInfo& type, void* obj, const Json& object, DecodeContext& c,
                                std::initializer_list<std::string_view> skip) {
    if (!object.is_object()) return c.TypeMismatch("object", object);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        // Keys that start with "//" serve as comments in the data.
        if (key.starts_with("//") || std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        // Held in a variable so that it covers the rest of this iteration, including the nested
        // Decode.
        auto scope = c.Field(key);
        const ResolvedField* f = type.FindField(key);
        if (!f) return c.Fail("unknown field");
        if (!f->Info->Decode(it.value(), f->Address(obj), c)) return false;
    }
    return true;
}

Json TypeRegistry::EncodeFields(const TypeInfo& type, const void* obj, EncodeContext& c) {
    Json out = Json::object();
    for (const ResolvedField& f : type.Fields()) out[f.Info->Name] = f.Info->Encode(f.Address(obj), c);
    return out;
}

void TypeRegistry::CopyFields(const TypeInfo& type, const void* src, void* dst, CloneContext& c) {
    for (const ResolvedField& f : type.Fields()) f.Info->Copy(f.Address(src), f.Address(dst), c);
}

Json TypeRegistry::EncodeComponent(const Component& component, EncodeContext& c) {
    const TypeInfo* t = FindFor(component);
    if (!t) return Json();
    // Cast gives the address of the registered type, where the field paths start; it can differ
    // from the Component address. The const_cast is needed only because Cast takes a non-const
    // pointer.
    Json out = EncodeFields(*t, t->Cast(const_cast<Component*>(&component)), c);
    // Written after the fields, so these two keys win over fields of the same name.
    out["type"] = t->Name();
    out["enabled"] = component.Enabled();
    return out;
}

// --- Codec helpers that need the registry ---

namespace detail {

std::string TypeDisplayName(std::type_index type) {
    if (const TypeInfo* t = TypeRegistry::Find(type)) return t->Name();
    return Demangle(type.name());
}

bool DecodeRecord(const Json& j, void* obj, std::type_index type, DecodeContext& c) {
    const TypeInfo* t = TypeRegistry::Find(type);
    if (!t || t->Category() != TypeCategory::Record)
        return c.Fail("field type " + Demangle(type.name()) + " is not a registered record (WP_REGISTER_RECORD)");
    return TypeRegistry::DecodeFields(*t, obj, j, c);
}

Json EncodeRecord(const void* obj, std::type_index type, EncodeContext& c) {
    const TypeInfo* t = TypeRegistry::Find(type);
    if (!t) return Json();
    return TypeRegistry::EncodeFields(*t, obj, c);
}

// Without a registered type nothing is copied and dst stays as it was.
void CopyRecord(const void* src, void* dst, std::type_index type, CloneContext& c) {
    if (const TypeInfo* t = TypeRegistry::Find(type)) TypeRegistry::CopyFields(*t, src, dst, c);
}

bool DecodeEnum(const Json& j, std::type_index type, int64_t& value, DecodeContext& c) {
    const TypeInfo* t = TypeRegistry::Find(type);
    // Integers are taken as they are, even when the enum is unregistered or has no such value.
    if (j.is_number_integer()) {
        value = j.get<int64_t>();
        return true;
    }
    if (!j.is_string()) return c.TypeMismatch("enum name or number", j);
    if (!t) return c.Fail("enum " + Demangle(type.name()) + " is not registered (WP_REGISTER_ENUM)");
    const std::string name = j.get<std::string>();
    for (auto& [n, v] : t->EnumValues())
        if (n == name) {
            value = v;
            return true;
        }
    std::string known;
    for (auto& [n, v] : t->EnumValues()) known += (known.empty() ? "" : ", ") + n;
    return c.Fail("unknown " + t->Name() + " value \"" + name + "\" (known: " + known + ")");
}

// When several names share a value, the first one registered is written. A value without a name is
// written as a number, which DecodeEnum reads back.
Json EncodeEnum(std::type_index type, int64_t value) {
    if (const TypeInfo* t = TypeRegistry::Find(type))
        for (auto& [n, v] : t->EnumValues())
            if (v == value) return n;
    return value;
}

}  // namespace detail
}  // namespace engine
