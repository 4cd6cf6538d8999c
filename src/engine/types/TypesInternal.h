#pragma once
// Registration pieces of RegisterEngineTypes, one per engine area.

namespace engine::types {

void RegisterPhysicsTypes();
void RegisterRenderTypes();
void RegisterAudioAnimTypes();
void RegisterAssetKinds();

}  // namespace engine::types
