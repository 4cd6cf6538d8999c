/*
 * Holds an RGBA8 image on the CPU and reads or writes image files through stb. The sized
 * constructor, and so Load and Solid, fill the image through SetPixels, which keeps size and bytes
 * in step and raises the version that an upload is compared with. Destruction does no GL call
 * itself but hands the handle to a queue.
 */
#include "engine/render/Texture.h"

#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/render/GpuGarbage.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) { SetPixels(width, height, std::move(rgba)); }

Texture::~Texture() {
    // The GL context may be gone or not current here; the device deletes it on its next frame.
    if (GpuHandle) GpuGarbage::QueueTexture(GpuHandle, GpuContext);
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    _width = width > 0 ? width : 0;
    _height = height > 0 ? height : 0;
    size_t need = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
    // Keeps the buffer at exactly width * height * 4 bytes: a 2x2 image needs 16, so shorter input
    // is padded with zeros and longer input is cut. A negative size counts as 0.
    rgba.resize(need, 0);
    _pixels = std::move(rgba);
    ++_version;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, RenderStatus* status) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb expand to four channels, so the copy below uses 4 and not the
    // file's own channel count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (status) *status = RenderStatus::Failure("Cannot load texture '" + path + "': " + stbi_failure_reason());
        return nullptr;
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    auto tex = std::make_shared<Texture>(w, h, std::move(px));
    tex->Name = path;
    if (status) *status = RenderStatus::Success();
    return tex;
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return std::make_shared<Texture>(width, height, std::move(px));
}

RenderStatus WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // A buffer longer than needed passes; the extra bytes are not written.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        return RenderStatus::Failure("Cannot write '" + path + "': empty or short image");
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        return RenderStatus::Failure("Cannot write '" + path + "': the file could not be created");
    return RenderStatus::Success();
}

}  // namespace engine
