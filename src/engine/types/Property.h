#pragma once
// Designer fields that live behind a getter and a setter (RigidBody::SetMass re-applies the
// inertia, MeshHolder keeps its mesh private). TypeBuilder::Field only takes data members, so
// these are added to the type's field list directly; they read, write and clone like any field.
#include <string>
#include <type_traits>
#include <utility>

#include "engine/data/TypeRegistry.h"

namespace engine::types {

/// Adds field `name` to T (call from T's Describe function): `get(const T&) -> V`, `set(T&, V)`, both captureless lambdas.
/// Values only: reference fields need a stable address and stay plain Fields.
template <class T, class Get, class Set>
void Property(TypeBuilder<T>&, std::string name, Get, Set) {
    // The codec callbacks are plain function pointers, so they rebuild the stateless accessors.
    static_assert(std::is_empty_v<Get> && std::is_empty_v<Set>, "pass captureless lambdas");
    using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
    // Describe runs right after the type is added, so the entry exists and is ours to extend.
    auto* info = const_cast<TypeInfo*>(TypeRegistry::Find<T>());
    if (!info) return;
    FieldInfo f;
    f.Name = std::move(name);
    f.KindNameOf = &detail::KindName<V>;
    // The "field" handed to the codec callbacks is the object itself.
    f.Address = [](void* owner) -> void* { return owner; };
    f.Decode = [](const Json& j, void* p, DecodeContext& c) {
        V v = Get{}(*static_cast<const T*>(p));
        if (!detail::Decode(j, v, c)) return false;
        Set{}(*static_cast<T*>(p), std::move(v));
        return true;
    };
    f.Encode = [](const void* p, EncodeContext& c) { return detail::Encode(Get{}(*static_cast<const T*>(p)), c); };
    f.Copy = [](const void* s, void* d, CloneContext&) { Set{}(*static_cast<T*>(d), Get{}(*static_cast<const T*>(s))); };
    info->AddField(std::move(f));
}

}  // namespace engine::types
