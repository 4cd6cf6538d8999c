#pragma once
// GL helpers shared by the device's pass files. Included only by engine/render .cpp files.
#include <cstdint>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Math.h"

namespace engine::gl {

inline void Uniform(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
inline void Uniform(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

/// An RGBA8 2-D texture from top-row-first pixels.
GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool srgb, bool mips, bool repeat);
/// A render-target texture with its framebuffer (linear filter, clamped).
void MakeColorTarget(GLuint& fbo, GLuint& tex, int width, int height, GLenum format, GLenum type);
void DeleteTarget(GLuint& fbo, GLuint& tex);

}  // namespace engine::gl
