#pragma once
#include <string>

namespace engine {

/// Registers every engine component with its designer fields (physics, render, mesh, UI, audio,
/// animation), their records and enums, and the asset kinds "mesh", "material", "texture" and
/// "clip". The app and the scene tests call it before loading scenes; calling it again is harmless.
void RegisterEngineTypes();

/// True for a key that stays inside the asset root: relative, '/'-separated, no empty, "." or
/// ".." segment, no backslash or drive colon ("materials/Glass" yes, "../etc/passwd" no).
bool IsSafeAssetKey(const std::string& key);

}  // namespace engine
