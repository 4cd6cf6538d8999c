#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderStatus.h"

namespace engine {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Point, Bilinear, Trilinear };

/// An RGBA8 image kept on the CPU and uploaded to the GPU on first use (and again after MarkChanged).
class Texture {
public:
    Texture() = default;
    /// width, height in pixels; rgba is width*height*4 bytes, top row first (or empty for black).
    Texture(int width, int height, std::vector<uint8_t> rgba = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Reads a PNG, JPEG, TGA or BMP file; the error names the file and the reason.
    static std::shared_ptr<Texture> Load(const std::string& path, RenderStatus* status = nullptr);
    /// A width*height texture of one colour (components 0..255).
    static std::shared_ptr<Texture> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

    std::string Name;
    TextureWrap Wrap = TextureWrap::Repeat;
    TextureFilter Filter = TextureFilter::Trilinear;
    /// Colour data (albedo, sprites) is sRGB and decoded to linear by the GPU; masks are not.
    bool Srgb = true;

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    /// Writable pixels; call MarkChanged afterwards.
    std::vector<uint8_t>& MutablePixels() { return _pixels; }
    /// Replaces the image (pixels are width*height*4 bytes).
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    void MarkChanged() { ++_version; }
    uint32_t Version() const { return _version; }

    // Renderer side: the GL name and the version it was uploaded at.
    uint32_t GpuHandle = 0;
    uint32_t GpuVersion = 0;
    uint32_t GpuContext = 0;  ///< which GL context GpuHandle belongs to

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
    uint32_t _version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

/// Writes an RGBA8 image (top row first) as a PNG file.
RenderStatus WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
