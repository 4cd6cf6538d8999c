#pragma once
// Material files: assets/materials/<Name>.json
//   {"shader": "Standard" | "Unlit" | "Transparent",        default Standard
//    "renderQueue": 2000,                                   optional, the shader's default otherwise
//    "twoSided": false, "additive": false,
//    "colors": {"_Color": "#b3131b", "_EmissionColor": [4, 3.6, 3]},   sRGB; HDR as arrays above 1
//    "floats": {"_Metallic": 0.6, "_Glossiness": 0.85},
//    "textures": {"_MainTex": {"asset": "textures/Asphalt", "offset": [0, 0], "scale": [40, 40]}}}
// Keys starting with "//" are comments. Anything else is an error naming the file and the key.
#include <string>

#include "engine/data/CodecContext.h"
#include "engine/data/Result.h"
#include "engine/render/Material.h"

namespace engine {

/// Builds a material from a parsed file; `label` ("materials/Glass.json") starts every message.
Result<MaterialPtr> MaterialFromJson(const Json& j, const std::string& name, const std::string& label);

}  // namespace engine
