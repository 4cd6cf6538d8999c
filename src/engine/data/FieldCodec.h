#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/CodecContext.h"
#include "engine/scene/SceneNode.h"

namespace engine {

/// How one C++ field type reads from and writes to scene JSON, and copies during a clone.
/// The built-in kinds are below (and GameEvent in EventBinding.h, assets in AssetDatabase.h;
/// TypeRegistry.h includes them all). Another library adds a kind by specialising this
/// template in the header that declares the type, e.g.
///
///     template <> struct engine::FieldCodec<AnimationCurve> {
///         static bool Decode(const Json& j, AnimationCurve& out, DecodeContext& ctx);  // false after ctx.Fail(..)
///         static Json Encode(const AnimationCurve& v, EncodeContext& ctx);             // optional
///         static void Copy(const AnimationCurve& s, AnimationCurve& d, CloneContext&);  // optional (default: d = s)
///         static std::string KindName();                                               // optional
///     };
///
/// The primary template handles plain records described with WP_REGISTER_RECORD.
template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
// Implemented in the library (they need the registry or are not worth inlining).
bool DecodeRecord(const Json& j, void* obj, std::type_index type, DecodeContext& c);
Json EncodeRecord(const void* obj, std::type_index type, EncodeContext& c);
void CopyRecord(const void* src, void* dst, std::type_index type, CloneContext& c);
bool DecodeEnum(const Json& j, std::type_index type, int64_t& value, DecodeContext& c);
Json EncodeEnum(std::type_index type, int64_t value);
/// The registered name of a type, else its readable C++ name.
std::string TypeDisplayName(std::type_index type);
bool DecodeFloats(const Json& j, float* out, int count, DecodeContext& c);
bool DecodeQuat(const Json& j, Quat& q, DecodeContext& c);
bool DecodeColor(const Json& j, Color& col, DecodeContext& c);
bool DecodeInteger(const Json& j, long double lo, long double hi, long double& out, DecodeContext& c);
bool DecodeRef(const Json& j, PendingRef target, DecodeContext& c);
Json EncodeRef(const Object* target, EncodeContext& c);

// Uniform access to a codec whose optional members may be missing.
template <class F>
bool Decode(const Json& j, F& v, DecodeContext& c) {
    return FieldCodec<F>::Decode(j, v, c);
}
template <class F>
Json Encode(const F& v, EncodeContext& c) {
    if constexpr (requires(const F& x, EncodeContext& e) { FieldCodec<F>::Encode(x, e); }) return FieldCodec<F>::Encode(v, c);
    else return Json();
}
template <class F>
void Copy(const F& s, F& d, CloneContext& c) {
    if constexpr (requires(const F& a, F& b, CloneContext& cc) { FieldCodec<F>::Copy(a, b, cc); }) FieldCodec<F>::Copy(s, d, c);
    else if constexpr (std::is_copy_assignable_v<F>) d = s;
}
template <class F>
std::string KindName() {
    if constexpr (requires { FieldCodec<F>::KindName(); }) return FieldCodec<F>::KindName();
    else return TypeDisplayName(typeid(F));
}
}  // namespace detail

/// Plain records: a JSON object decoded field by field through the registry.
template <class T, class Enable>
struct FieldCodec {
    static_assert(std::is_class_v<T>, "no FieldCodec for this field type: specialise engine::FieldCodec<T>");
    static bool Decode(const Json& j, T& v, DecodeContext& c) { return detail::DecodeRecord(j, &v, typeid(T), c); }
    static Json Encode(const T& v, EncodeContext& c) { return detail::EncodeRecord(&v, typeid(T), c); }
    static void Copy(const T& s, T& d, CloneContext& c) {
        if constexpr (std::is_copy_assignable_v<T>) d = s;  // fields not described are copied too
        detail::CopyRecord(&s, &d, typeid(T), c);          // described ones get their own copy (refs remapped)
    }
    static std::string KindName() { return detail::TypeDisplayName(typeid(T)); }
};

template <>
struct FieldCodec<bool> {
    static bool Decode(const Json& j, bool& v, DecodeContext& c) {
        if (!j.is_boolean()) return c.TypeMismatch("boolean", j);
        v = j.get<bool>();
        return true;
    }
    static Json Encode(const bool& v, EncodeContext&) { return v; }
    static std::string KindName() { return "bool"; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Decode(const Json& j, T& v, DecodeContext& c) {
        long double x = 0;
        if (!detail::DecodeInteger(j, static_cast<long double>(std::numeric_limits<T>::min()),
                                   static_cast<long double>(std::numeric_limits<T>::max()), x, c))
            return false;
        v = static_cast<T>(x);
        return true;
    }
    static Json Encode(const T& v, EncodeContext&) { return v; }
    static std::string KindName() { return std::is_signed_v<T> ? "int" : "unsigned int"; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Decode(const Json& j, T& v, DecodeContext& c) {
        if (!j.is_number()) return c.TypeMismatch("number", j);
        v = j.get<T>();
        return true;
    }
    static Json Encode(const T& v, EncodeContext&) { return v; }
    static std::string KindName() { return std::is_same_v<T, float> ? "float" : "double"; }
};

template <>
struct FieldCodec<std::string> {
    static bool Decode(const Json& j, std::string& v, DecodeContext& c) {
        if (!j.is_string()) return c.TypeMismatch("string", j);
        v = j.get<std::string>();
        return true;
    }
    static Json Encode(const std::string& v, EncodeContext&) { return v; }
    static std::string KindName() { return "string"; }
};

/// Vec2/Vec3/Vec4: [x, y, ...] or {"x": .., "y": .., ...}.
template <glm::length_t L, glm::qualifier Q>
struct FieldCodec<glm::vec<L, float, Q>> {
    using V = glm::vec<L, float, Q>;
    static bool Decode(const Json& j, V& v, DecodeContext& c) {
        float f[4] = {0, 0, 0, 0};
        if (!detail::DecodeFloats(j, f, L, c)) return false;
        for (glm::length_t i = 0; i < L; ++i) v[i] = f[i];
        return true;
    }
    static Json Encode(const V& v, EncodeContext&) {
        Json a = Json::array();
        for (glm::length_t i = 0; i < L; ++i) a.push_back(v[i]);
        return a;
    }
    static std::string KindName() { return "Vec" + std::to_string(L); }
};

/// Euler degrees [x, y, z] (applied Z, X, Y) or a quaternion {"x", "y", "z", "w"}.
template <>
struct FieldCodec<Quat> {
    static bool Decode(const Json& j, Quat& v, DecodeContext& c) { return detail::DecodeQuat(j, v, c); }
    static Json Encode(const Quat& q, EncodeContext&) { return Json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }
    static std::string KindName() { return "Quat"; }
};

/// [r, g, b], [r, g, b, a], {"r", "g", "b", "a"} or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool Decode(const Json& j, Color& v, DecodeContext& c) { return detail::DecodeColor(j, v, c); }
    static Json Encode(const Color& v, EncodeContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static std::string KindName() { return "Color"; }
};

/// Enums registered with WP_REGISTER_ENUM: by name or by number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Decode(const Json& j, E& v, DecodeContext& c) {
        int64_t x = 0;
        if (!detail::DecodeEnum(j, typeid(E), x, c)) return false;
        v = static_cast<E>(x);
        return true;
    }
    static Json Encode(const E& v, EncodeContext&) { return detail::EncodeEnum(typeid(E), static_cast<int64_t>(v)); }
    static std::string KindName() { return detail::TypeDisplayName(typeid(E)); }
};

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
    static bool Decode(const Json& j, std::vector<T, A>& v, DecodeContext& c) {
        if (!j.is_array()) return c.TypeMismatch("array", j);
        v.clear();
        v.resize(j.size());  // decoded in place: pending references keep pointing at the elements
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = c.Index(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                if (!detail::Decode(j[i], b, c)) return false;
                v[i] = b;
            } else if (!detail::Decode(j[i], v[i], c)) {
                return false;
            }
        }
        return true;
    }
    static Json Encode(const std::vector<T, A>& v, EncodeContext& c) {
        Json a = Json::array();
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) a.push_back(static_cast<bool>(v[i]));
            else a.push_back(detail::Encode(v[i], c));
        }
        return a;
    }
    static void Copy(const std::vector<T, A>& s, std::vector<T, A>& d, CloneContext& c) {
        if constexpr (std::is_same_v<T, bool>) {
            d = s;
        } else {
            d.clear();
            d.resize(s.size());
            for (size_t i = 0; i < s.size(); ++i) detail::Copy(s[i], d[i], c);
        }
    }
    static std::string KindName() { return "list of " + detail::KindName<T>(); }
};

/// {"ref": "Body/Hood"} (a node) or {"ref": "Body/Hood", "type": "RigidBody"} (a component);
/// null or absent is empty. Paths are resolved once the whole file is built.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Decode(const Json& j, Ref<T>& v, DecodeContext& c) {
        v.Reset();
        PendingRef r;
        r.WantsNode = std::is_same_v<T, SceneNode>;
        r.KindName = detail::TypeDisplayName(typeid(T));
        r.Accepts = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
        r.Assign = [&v](Object* o) { v.Reset(dynamic_cast<T*>(o)); };
        return detail::DecodeRef(j, std::move(r), c);
    }
    static Json Encode(const Ref<T>& v, EncodeContext& c) { return detail::EncodeRef(v.Get(), c); }
    static void Copy(const Ref<T>& s, Ref<T>& d, CloneContext& c) { d.Reset(c.Remap(s.Get())); }
    static std::string KindName() { return "reference to " + detail::TypeDisplayName(typeid(T)); }
};

}  // namespace engine
