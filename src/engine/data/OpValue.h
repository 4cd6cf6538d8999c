#pragma once
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

/// The argument kinds an operation bound from scene data can take.
enum class OpKind { None, Bool, Int, Float, Double, String };

/// A constant argument from scene data, or an event's own argument passed through.
using OpValue = std::variant<std::monostate, bool, int, float, double, std::string>;

const char* OpKindName(OpKind kind);
/// Whether a value of kind `from` can be passed to a parameter of kind `to` (numbers convert).
bool OpKindConverts(OpKind from, OpKind to);

template <class A>
constexpr OpKind OpKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return OpKind::Bool;
    else if constexpr (std::is_same_v<D, int>) return OpKind::Int;
    else if constexpr (std::is_same_v<D, float>) return OpKind::Float;
    else if constexpr (std::is_same_v<D, double>) return OpKind::Double;
    else if constexpr (std::is_same_v<D, std::string>) return OpKind::String;
    else return OpKind::None;
}

template <class A>
std::remove_cvref_t<A> OpValueAs(const OpValue& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_arithmetic_v<D>) {
        return std::visit(
            [](const auto& x) -> D {
                using X = std::remove_cvref_t<decltype(x)>;
                if constexpr (std::is_arithmetic_v<X>) return static_cast<D>(x);
                else return D{};
            },
            v);
    } else {
        if (auto* s = std::get_if<D>(&v)) return *s;
        return D{};
    }
}

template <class A>
OpValue ToOpValue(const A& a) {
    if constexpr (OpKindOf<A>() == OpKind::None) return OpValue{};
    else return OpValue{std::remove_cvref_t<A>(a)};
}

}  // namespace engine
