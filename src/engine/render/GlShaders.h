/*
 * Declares the GLSL texts as external constants. Both the pointer and the characters are const,
 * and extern is needed because a const at namespace scope would otherwise be private to each
 * source file that includes it.
 */
#pragma once

namespace engine::shaders {
// GLSL 330 core sources of the renderer's programs.
extern const char* const MeshVertex;
extern const char* const LitFragment;
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
extern const char* const FullscreenVertex;
extern const char* const SkyVertex;
extern const char* const SkyFragment;
extern const char* const TonemapFragment;
extern const char* const BrightFragment;
extern const char* const BlurFragment;
extern const char* const SsaoFragment;
extern const char* const FxaaFragment;
extern const char* const SpriteVertex;
extern const char* const SpriteFragment;
extern const char* const OverlayVertex;
extern const char* const OverlayFragment;
}  // namespace engine::shaders
