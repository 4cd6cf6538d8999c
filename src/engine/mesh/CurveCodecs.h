#pragma once
// Scene-data codecs for AnimationCurve and Gradient fields. Include this header where a type with
// such a field is described for the type registry.
//
//   AnimationCurve: {"keys": [[time, value, inSlope, outSlope], ...]}   ([time, value] means flat slopes;
//                   a slope of "inf" / "-inf" makes a stepped segment)
//   Gradient:       {"colors": [["#rrggbb", time], ...], "alphas": [[alpha, time], ...], "mode": "Blend"}
//                   (a colour may also be [r, g, b] for values above 1)
//
// The JSON work lives in engine_mesh and needs only the JSON library; the FieldCodec glue below is
// inline so engine_mesh itself does not link the data library.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/FieldCodec.h"
#include "engine/mesh/AnimationCurve.h"
#include "engine/mesh/Gradient.h"

namespace engine {

/// Reads a curve; on failure returns false with a message in `error` and leaves `out` alone.
bool CurveFromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error);
nlohmann::json CurveToJson(const AnimationCurve& curve);
/// Reads a gradient; on failure returns false with a message in `error` and leaves `out` alone.
bool GradientFromJson(const nlohmann::json& j, Gradient& out, std::string& error);
nlohmann::json GradientToJson(const Gradient& gradient);

template <>
struct FieldCodec<AnimationCurve> {
    static bool Decode(const Json& j, AnimationCurve& v, DecodeContext& c) {
        std::string error;
        return CurveFromJson(j, v, error) || c.Fail(error);
    }
    static Json Encode(const AnimationCurve& v, EncodeContext&) { return CurveToJson(v); }
    static std::string KindName() { return "AnimationCurve"; }
};

template <>
struct FieldCodec<Gradient> {
    static bool Decode(const Json& j, Gradient& v, DecodeContext& c) {
        std::string error;
        return GradientFromJson(j, v, error) || c.Fail(error);
    }
    static Json Encode(const Gradient& v, EncodeContext&) { return GradientToJson(v); }
    static std::string KindName() { return "Gradient"; }
};

}  // namespace engine
