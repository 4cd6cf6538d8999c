#pragma once
// The type registry: one source of truth for the types scene data can name.
//
// Each type is registered once, by name, with a Describe function that lists its designer
// fields and the operations event bindings may call:
//
//     static void Describe(engine::TypeBuilder<DamageableObject>& t) {
//         t.Base<Damageable>();                          // inherit the base's fields and operations
//         t.Field("Health", &DamageableObject::Health);
//         t.Operation("Kill", &DamageableObject::Kill);   // void(), or one bool/int/float/double/string
//     }
//     WP_REGISTER_COMPONENT(DamageableObject, "DamageableObject", Describe);
//
// Records (plain structs used as field values) use WP_REGISTER_RECORD the same way, enums
// WP_REGISTER_ENUM(Mode, "Mode", {{"Fast", Mode::Fast}, {"Slow", Mode::Slow}}).
//
// Registration and static libraries. The macros declare a `static` variable whose initialiser
// registers the type. They work at namespace scope (the type registers at start-up when its
// object file is linked) and inside a function body (it registers on the first call).
// A linker drops an object file of a static library that nothing references, and with it a
// namespace-scope registration. So every library that registers types keeps them in one
// function that the app and the tests call before loading scenes:
//
//     // game/parts/DamageTypes.cpp
//     void RegisterDamageTypes() {
//         WP_REGISTER_COMPONENT(DamageableObject, "DamageableObject", DamageableObject::Describe);
//         WP_REGISTER_COMPONENT(Hazard, "Hazard", Hazard::Describe);
//     }
//
// Registering is idempotent, so a type may be registered from both places. This library's own
// built-ins (the "SceneNode" operations, the template asset kind) register themselves on first use.
// The registry is used from the main thread.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/data/EventBinding.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/OpValue.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"

namespace engine {

/// One designer field: its name, its kind, where it lives in the object and its codec.
struct FieldInfo {
    std::string Name;
    /// "float", "list of Vec3", "reference to RigidBody", ... (asked late: names of types
    /// registered after this one are known by then).
    std::string KindName() const { return KindNameOf ? KindNameOf() : ""; }
    std::string (*KindNameOf)() = nullptr;
    std::function<void*(void* owner)> Address;
    bool (*Decode)(const Json&, void* field, DecodeContext&) = nullptr;
    Json (*Encode)(const void* field, EncodeContext&) = nullptr;
    void (*Copy)(const void* src, void* dst, CloneContext&) = nullptr;
};

/// One operation scene data can bind an event to.
struct OperationInfo {
    std::string Name;
    OpKind Arg = OpKind::None;
    std::function<void(void* self, const OpValue& arg)> Invoke;
};

using Upcast = void* (*)(void*);

/// A field found on a type or one of its bases. `obj` points at an object of the type asked.
struct ResolvedField {
    const FieldInfo* Info = nullptr;
    std::vector<Upcast> Path;  ///< casts from the type asked down to the declaring type
    void* Owner(void* obj) const {
        for (Upcast u : Path) obj = u(obj);
        return obj;
    }
    void* Address(void* obj) const { return Info->Address(Owner(obj)); }
    const void* Address(const void* obj) const { return Address(const_cast<void*>(obj)); }
};

struct ResolvedOperation {
    const OperationInfo* Info = nullptr;
    std::vector<Upcast> Path;
    void Invoke(void* obj, const OpValue& arg) const {
        for (Upcast u : Path) obj = u(obj);
        Info->Invoke(obj, arg);
    }
};

enum class TypeCategory { Component, Record, Node, Enum };

/// A registered type. Pointers handed out by the registry stay valid for the whole run.
class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type, TypeCategory category)
        : _name(std::move(name)), _type(type), _category(category) {}

    const std::string& Name() const { return _name; }
    std::type_index Type() const { return _type; }
    TypeCategory Category() const { return _category; }
    bool IsComponent() const { return _category == TypeCategory::Component; }

    /// A default-constructed component (null for abstract or non-component types).
    std::unique_ptr<Component> Create() const { return _factory ? _factory() : nullptr; }
    bool CanCreate() const { return static_cast<bool>(_factory); }
    /// The object as this type (for fields and operations), or null when it is not one.
    void* Cast(Object* o) const { return (o && _fromObject) ? _fromObject(o) : nullptr; }
    bool IsInstance(const Object* o) const { return Cast(const_cast<Object*>(o)) != nullptr; }

    /// Fields of the bases first, then the type's own (a redefined name replaces the base's).
    const std::vector<ResolvedField>& Fields() const;
    const ResolvedField* FindField(std::string_view name) const;
    const std::vector<ResolvedOperation>& Operations() const;
    const ResolvedOperation* FindOperation(std::string_view name) const;
    const std::vector<std::pair<std::string, int64_t>>& EnumValues() const { return _enumValues; }

    // Registration side.
    void AddField(FieldInfo f) { _ownFields.push_back(std::move(f)); }
    void AddOperation(OperationInfo op) { _ownOperations.push_back(std::move(op)); }
    void AddBase(std::type_index base, Upcast cast) { _bases.push_back({base, cast}); }
    void SetFactory(std::function<std::unique_ptr<Component>()> f) { _factory = std::move(f); }
    void SetCast(void* (*fromObject)(Object*)) { _fromObject = fromObject; }
    void AddEnumValue(std::string name, int64_t value) { _enumValues.emplace_back(std::move(name), value); }

private:
    struct BaseLink {
        std::type_index Type;
        Upcast Cast;
    };
    void Flatten() const;

    std::string _name;
    std::type_index _type;
    TypeCategory _category;
    std::function<std::unique_ptr<Component>()> _factory;
    void* (*_fromObject)(Object*) = nullptr;
    std::vector<FieldInfo> _ownFields;
    std::vector<OperationInfo> _ownOperations;
    std::vector<BaseLink> _bases;
    std::vector<std::pair<std::string, int64_t>> _enumValues;
    mutable uint64_t _flatGeneration = 0;
    mutable std::vector<ResolvedField> _fields;
    mutable std::vector<ResolvedOperation> _operations;
};

/// Describes one type: fields, operations, bases. Handed to the type's Describe function.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// A designer field; C may be T or one of its bases.
    template <class C, class F>
    TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(!std::is_function_v<F>, "Field takes a data member; use Operation for functions");
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the field must belong to the type or a base");
        FieldInfo f;
        f.Name = std::move(name);
        f.KindNameOf = &detail::KindName<F>;
        f.Address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        f.Decode = [](const Json& j, void* p, DecodeContext& c) { return detail::Decode(j, *static_cast<F*>(p), c); };
        f.Encode = [](const void* p, EncodeContext& c) { return detail::Encode(*static_cast<const F*>(p), c); };
        f.Copy = [](const void* s, void* d, CloneContext& c) {
            detail::Copy(*static_cast<const F*>(s), *static_cast<F*>(d), c);
        };
        _info.AddField(std::move(f));
        return *this;
    }

    /// An operation for event bindings: no argument or one bool, int, float, double or string.
    template <class C, class R, class... A>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A...)) {
        return AddOperation<A...>(std::move(name), [fn](T* t, auto&&... a) { (void)(t->*fn)(a...); });
    }
    template <class C, class R, class... A>
    TypeBuilder& Operation(std::string name, R (C::*fn)(A...) const) {
        return AddOperation<A...>(std::move(name), [fn](T* t, auto&&... a) { (void)(t->*fn)(a...); });
    }

    /// Inherits the fields and operations registered for base B.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base of T");
        _info.AddBase(typeid(B), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        return *this;
    }

private:
    template <class... A, class Call>
    TypeBuilder& AddOperation(std::string name, Call call) {
        static_assert(sizeof...(A) <= 1, "operations bound from data take zero or one argument");
        static_assert(((OpKindOf<A>() != OpKind::None) && ...), "operation argument must be bool, int, float, double or std::string");
        static_assert(((!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>) && ...),
                      "operation argument must be taken by value or const reference");
        OperationInfo op;
        op.Name = std::move(name);
        if constexpr (sizeof...(A) == 1) op.Arg = (OpKindOf<A>(), ...);
        op.Invoke = [call](void* self, const OpValue& v) {
            (void)v;
            call(static_cast<T*>(self), OpValueAs<A>(v)...);
        };
        _info.AddOperation(std::move(op));
        return *this;
    }
    TypeInfo& _info;
};

/// Name <-> factory <-> std::type_index for every registered type, with field-wise helpers.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T, class D>
    static const TypeInfo* RegisterComponent(std::string name, D describe) {
        static_assert(std::is_base_of_v<Component, T>, "WP_REGISTER_COMPONENT needs a Component type");
        auto [info, fresh] = Instance().Add(std::move(name), typeid(T), TypeCategory::Component);
        if (!fresh) return info;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->SetFactory([] {
                auto c = std::make_unique<T>();
                MarkContactCalls(*c);
                return std::unique_ptr<Component>(std::move(c));
            });
        info->SetCast([](Object* o) -> void* { return dynamic_cast<T*>(o); });
        // Every component inherits the built-in "Component" operations (SetEnabled).
        info->AddBase(typeid(Component), [](void* p) -> void* { return static_cast<Component*>(static_cast<T*>(p)); });
        RunDescribe<T>(*info, describe);
        return info;
    }
    template <class T, class D>
    static const TypeInfo* RegisterRecord(std::string name, D describe) {
        static_assert(std::is_class_v<T> && !std::is_base_of_v<Object, T>, "records are plain structs");
        auto [info, fresh] = Instance().Add(std::move(name), typeid(T), TypeCategory::Record);
        if (!fresh) return info;
        RunDescribe<T>(*info, describe);
        return info;
    }
    /// Non-component objects that bindings may target (the built-in "SceneNode").
    template <class T, class D>
    static const TypeInfo* RegisterNodeType(std::string name, D describe) {
        auto [info, fresh] = Instance().Add(std::move(name), typeid(T), TypeCategory::Node);
        if (!fresh) return info;
        info->SetCast([](Object* o) -> void* { return dynamic_cast<T*>(o); });
        RunDescribe<T>(*info, describe);
        return info;
    }
    template <class E>
    static const TypeInfo* RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
        static_assert(std::is_enum_v<E>);
        auto [info, fresh] = Instance().Add(std::move(name), typeid(E), TypeCategory::Enum);
        if (!fresh) return info;
        for (auto& [n, v] : values) info->AddEnumValue(n, static_cast<int64_t>(v));
        return info;
    }

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    /// The registered type of a component's dynamic type (null when not registered).
    static const TypeInfo* FindFor(const Component& c) { return Find(std::type_index(typeid(c))); }
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::vector<const TypeInfo*> All();

    /// Decodes every key of a JSON object into `obj` (an object of `type`), except `skip` keys.
    /// An unknown key is an error.
    static bool DecodeFields(const TypeInfo& type, void* obj, const Json& object, DecodeContext& c,
                             std::initializer_list<std::string_view> skip = {});
    static Json EncodeFields(const TypeInfo& type, const void* obj, EncodeContext& c);
    static void CopyFields(const TypeInfo& type, const void* src, void* dst, CloneContext& c);
    /// {"type": name, "enabled": flag, fields...}; null for an unregistered component.
    static Json EncodeComponent(const Component& component, EncodeContext& c);

    /// Bumped by every registration (flattened field lists are rebuilt after it).
    static uint64_t Generation();

private:
    template <class T, class D>
    static void RunDescribe(TypeInfo& info, D& describe) {
        if constexpr (!std::is_same_v<std::decay_t<D>, std::nullptr_t>) {
            TypeBuilder<T> b(info);
            describe(b);
        }
    }
    std::pair<TypeInfo*, bool> Add(std::string name, std::type_index type, TypeCategory category);

    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<std::string, TypeInfo*> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
};

/// Registers the built-in data types: "SceneNode" (operation SetActive(bool)), "Component"
/// (SetEnabled(bool), inherited by every component) and the template asset kind.
/// Runs by itself on first use of the loader or asset database; calling it again is harmless.
void RegisterDataTypes();

}  // namespace engine

#define WP_DATA_CONCAT_(a, b) a##b
#define WP_DATA_CONCAT(a, b) WP_DATA_CONCAT_(a, b)

/// Registers component type T under `Name` with `Describe(TypeBuilder<T>&)` (or nullptr).
#define WP_REGISTER_COMPONENT(T, Name, Describe)                                                     \
    [[maybe_unused]] static const ::engine::TypeInfo* const WP_DATA_CONCAT(wp_registered_type_, __LINE__) = \
        ::engine::TypeRegistry::RegisterComponent<T>(Name, Describe)

/// Registers a plain record type (a struct used as a field value).
#define WP_REGISTER_RECORD(T, Name, Describe)                                                        \
    [[maybe_unused]] static const ::engine::TypeInfo* const WP_DATA_CONCAT(wp_registered_type_, __LINE__) = \
        ::engine::TypeRegistry::RegisterRecord<T>(Name, Describe)

/// Registers an enum with its value names: WP_REGISTER_ENUM(Mode, "Mode", {{"A", Mode::A}, ...}).
#define WP_REGISTER_ENUM(E, Name, ...)                                                               \
    [[maybe_unused]] static const ::engine::TypeInfo* const WP_DATA_CONCAT(wp_registered_type_, __LINE__) = \
        ::engine::TypeRegistry::RegisterEnum<E>(Name, __VA_ARGS__)
