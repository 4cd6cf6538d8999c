/*
 * Decodes an image file through stb_image into a tightly packed RGB buffer.
 */
#include "support/Png.h"

#include <stb/stb_image.h>

namespace testsupport {

bool ReadPng(const std::string& path, Picture& out) {
    out = Picture{};
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.W, &out.H, &channels, 3);
    if (!data) {
        out.W = out.H = 0;
        return false;
    }
    // Widened before multiplying, so the size is not computed in int; 4x2 gives 24 bytes.
    out.Rgb.assign(data, data + static_cast<size_t>(out.W) * out.H * 3);
    stbi_image_free(data);
    return true;
}

}  // namespace testsupport
