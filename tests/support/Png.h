#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

/// A decoded picture, 8-bit RGB, rows top to bottom.
struct Picture {
    int W = 0, H = 0;
    std::vector<unsigned char> Rgb;
    const unsigned char* At(int x, int y) const { return &Rgb[(static_cast<size_t>(y) * W + x) * 3]; }
    /// Rec. 709 luma, 0..1.
    float Luma(int x, int y) const {
        const unsigned char* p = At(x, y);
        return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
    }
};

/// Reads a PNG (any channel count, as RGB); false and an empty picture when it cannot.
bool ReadPng(const std::string& path, Picture& out);

}  // namespace testsupport
