/*
 * Loads TrueType faces through stb_truetype and rasterises glyphs on demand into atlas images.
 * FontLibrary picks the regular or bold Font, the Font hands out one FontAtlas per pixel size, and
 * the atlas bakes and caches glyphs and kerning. The atlases read the face info, which in turn
 * reads the Font's byte buffer, so both must outlive them. Loading new bytes or replacing the
 * files destroys the atlases handed out before.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int MaxAtlasSide = 2048;
const stbtt_fontinfo* Info(const void* p) { return static_cast<const stbtt_fontinfo*>(p); }
}  // namespace

struct Font::Face {
    stbtt_fontinfo Info{};
};

FontAtlas::FontAtlas(const void* info, int pixelSize) : _info(info), _pixelSize(pixelSize) {
    const stbtt_fontinfo* f = Info(_info);
    _scale = stbtt_ScaleForMappingEmToPixels(f, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(f, &ascent, &descent, &gap);
    _ascent = ascent * _scale;
    _descent = descent * _scale;
    _lineGap = gap * _scale;
    // Room for roughly the Latin set at this size before the first growth.
    int side = 128;
    while (side < MaxAtlasSide && side * side < pixelSize * pixelSize * 96) side *= 2;
    // At 32 px the target is 32 * 32 * 96 = 98304 texels, so side goes 128, 256, 512 and the image
    // starts 512 wide and 256 high. The width stays fixed from here on.
    _image.Width = side;
    _image.Height = std::max(64, side / 2);
    _image.Rgba.assign(static_cast<size_t>(_image.Width) * _image.Height * 4, 0);
    for (size_t i = 0; i < _image.Rgba.size(); i += 4) _image.Rgba[i] = _image.Rgba[i + 1] = _image.Rgba[i + 2] = 255;
    _image.Version = 1;
    // The registry is given the address of the member image, so the atlas must stay where it was
    // built and unregister on destruction.
    _texture = TextureRegistry::Register(&_image);
}

FontAtlas::~FontAtlas() { TextureRegistry::Unregister(_texture); }

// Packs boxes left to right in rows with a one-texel gap; a row is as high as its tallest box.
// Gives false when the box is too wide for the image or the height has reached its cap.
bool FontAtlas::Reserve(int w, int h, int& x, int& y) {
    if (w + 2 > _image.Width) return false;
    if (_penX + w + 1 > _image.Width) {
        _penX = 1;
        _penY += _rowHeight + 1;
        _rowHeight = 0;
    }
    while (_penY + h + 1 > _image.Height) {
        if (_image.Height >= MaxAtlasSide) return false;
        // Rows are stored top first, so growing at the bottom keeps every baked glyph in place.
        int newHeight = std::min(MaxAtlasSide, _image.Height * 2);
        size_t oldSize = _image.Rgba.size();
        // With the width unchanged, each old texel keeps its byte offset and only the new tail
        // needs white colour with zero alpha.
        _image.Rgba.resize(static_cast<size_t>(_image.Width) * newHeight * 4, 0);
        for (size_t i = oldSize; i < _image.Rgba.size(); i += 4)
            _image.Rgba[i] = _image.Rgba[i + 1] = _image.Rgba[i + 2] = 255;
        _image.Height = newHeight;
    }
    x = _penX;
    y = _penY;
    _penX += w + 1;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

// Each code point is looked up in the font once. Blanks, and glyphs that found no room, are cached
// too with zero size but their real advance, so text keeps its spacing and a full atlas is not
// tried again for them. The returned reference survives later insertions, because unordered_map
// does not move its elements.
const GlyphInfo& FontAtlas::Glyph(char32_t cp) {
    auto it = _glyphs.find(cp);
    if (it != _glyphs.end()) return it->second;
    const stbtt_fontinfo* f = Info(_info);
    int index = stbtt_FindGlyphIndex(f, static_cast<int>(cp));
    GlyphInfo g;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(f, index, &advance, &lsb);
    g.Advance = advance * _scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(f, index, _scale, _scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        int ax = 0, ay = 0;
        if (Reserve(w, h, ax, ay)) {
            std::vector<unsigned char> coverage(static_cast<size_t>(w) * h);
            stbtt_MakeGlyphBitmap(f, coverage.data(), w, h, w, _scale, _scale, index);
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    _image.Rgba[(static_cast<size_t>(ay + row) * _image.Width + ax + col) * 4 + 3] =
                        coverage[static_cast<size_t>(row) * w + col];
            g.AtlasX = ax;
            g.AtlasY = ay;
            g.Width = w;
            g.Height = h;
            g.OffsetX = static_cast<float>(x0);
            g.OffsetY = static_cast<float>(y0);
            // Raised after the texels are written, so a changed version means the new glyph is
            // already in the image.
            ++_image.Version;
        } else if (!_warnedFull) {
            _warnedFull = true;
            Log::Warning("Font atlas full at pixel size " + std::to_string(_pixelSize) + "; glyphs are dropped");
        }
    }
    return _glyphs.emplace(cp, g).first->second;
}

float FontAtlas::Kerning(char32_t a, char32_t b) {
    // The left code point fills the upper 32 bits, so the pairs AV and VA get different keys.
    uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    auto it = _kerning.find(key);
    if (it != _kerning.end()) return it->second;
    float k = stbtt_GetCodepointKernAdvance(Info(_info), static_cast<int>(a), static_cast<int>(b)) * _scale;
    _kerning.emplace(key, k);
    return k;
}

Font::Font() : _face(std::make_unique<Face>()) {}
Font::~Font() = default;

bool Font::LoadFile(const std::string& path) {
    _path = path;
    auto file = ReadWholeFile(path, limits::MediaBytes);
    if (!file.Ok()) {
        Log::Error(file.Status == FileReadStatus::Missing ? "Font file not found: " + path : "Font file " + path + " " + file.Error);
        _valid = false;
        return false;
    }
    return LoadMemory(std::vector<uint8_t>(file.Data.begin(), file.Data.end()));
}

bool Font::LoadMemory(std::vector<uint8_t> bytes) {
    // Atlases go first, since they point at face info that reads the buffer replaced next.
    // stb_truetype keeps a pointer to the bytes instead of copying them, which is why _data holds
    // them for the Font's lifetime.
    _atlases.clear();
    _data = std::move(bytes);
    _valid = false;
    int offset = _data.empty() ? -1 : stbtt_GetFontOffsetForIndex(_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&_face->Info, _data.data(), offset)) {
        Log::Error("Not a usable font: " + (_path.empty() ? std::string("(memory)") : _path));
        return false;
    }
    _valid = true;
    return true;
}

FontAtlas* Font::AtlasFor(int pixelSize) {
    if (!_valid) return nullptr;
    // Clamping before the lookup makes sizes 0 and 1 share one atlas, as do 512 and 600.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto& slot = _atlases[pixelSize];
    if (!slot) slot.reset(new FontAtlas(&_face->Info, pixelSize));
    return slot.get();
}

FontLibrary& FontLibrary::Instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() : _regularPath(WP_UI_FONT_REGULAR), _boldPath(WP_UI_FONT_BOLD) {}

void FontLibrary::SetFontFiles(std::string regular, std::string bold) {
    _regularPath = std::move(regular);
    _boldPath = std::move(bold);
    // References from earlier Face calls end here; the new generation tells holders to fetch
    // again.
    _regular.reset();
    _bold.reset();
    ++_generation;
}

Font& FontLibrary::Face(bool bold) {
    // Regular is loaded even for a bold request because it is the fallback. A Font that failed to
    // load stays in its slot, so the file is not read again until SetFontFiles.
    if (!_regular) {
        _regular = std::make_unique<Font>();
        _regular->LoadFile(_regularPath);
    }
    if (!bold) return *_regular;
    if (!_bold) {
        _bold = std::make_unique<Font>();
        _bold->LoadFile(_boldPath);
    }
    return _bold->Valid() ? *_bold : *_regular;
}

}  // namespace engine
