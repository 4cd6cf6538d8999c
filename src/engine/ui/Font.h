#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/DrawList2D.h"

namespace engine {

/// A glyph baked into an atlas: its pixel rectangle in the atlas and its metrics in pixels.
struct GlyphInfo {
    int AtlasX = 0, AtlasY = 0, Width = 0, Height = 0;  ///< 0 size for blanks
    float OffsetX = 0;  ///< bitmap left from the pen, px
    float OffsetY = 0;  ///< bitmap top from the baseline, px (negative is above)
    float Advance = 0;  ///< pen advance, px
};

/// One face at one pixel size: glyphs are baked into an RGBA atlas (white, coverage in alpha)
/// the first time they are asked for; the atlas grows in height when full.
class FontAtlas {
public:
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    int PixelSize() const { return _pixelSize; }
    float Ascent() const { return _ascent; }    ///< px above the baseline
    float Descent() const { return _descent; }  ///< px below the baseline (negative)
    float LineGap() const { return _lineGap; }  ///< px
    float LineHeight() const { return _ascent - _descent + _lineGap; }

    /// The glyph of a code point, baking it when new (the missing-glyph box for unknown ones).
    const GlyphInfo& Glyph(char32_t codePoint);
    /// Extra advance between two code points, px.
    float Kerning(char32_t left, char32_t right);
    TextureId Texture() const { return _texture; }
    const Image2D& Atlas() const { return _image; }
    /// Number of glyphs baked so far.
    size_t GlyphCount() const { return _glyphs.size(); }

private:
    friend class Font;
    FontAtlas(const void* fontInfo, int pixelSize);
    bool Reserve(int w, int h, int& x, int& y);

    const void* _info;  // the owning Font's parsed face
    int _pixelSize;
    float _scale = 1, _ascent = 0, _descent = 0, _lineGap = 0;
    Image2D _image;
    TextureId _texture = 0;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    bool _warnedFull = false;
    std::unordered_map<char32_t, GlyphInfo> _glyphs;
    std::unordered_map<uint64_t, float> _kerning;
};

/// A TrueType face loaded from a file; atlases are made per pixel size on demand and cached.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// False (with one error line) when the file is missing or not a font.
    bool LoadFile(const std::string& path);
    bool LoadMemory(std::vector<uint8_t> bytes);
    bool Valid() const { return _valid; }
    const std::string& Path() const { return _path; }
    /// The atlas for a pixel size (clamped to 1..512); null when the face is not valid.
    FontAtlas* AtlasFor(int pixelSize);
    size_t AtlasCount() const { return _atlases.size(); }

private:
    struct Face;
    std::unique_ptr<Face> _face;
    std::vector<uint8_t> _data;
    std::string _path;
    bool _valid = false;
    std::unordered_map<int, std::unique_ptr<FontAtlas>> _atlases;
};

/// The game's faces: regular and bold, loaded on first use from the installed font files.
class FontLibrary {
public:
    static FontLibrary& Instance();
    /// The face for a style; bold falls back to regular when its file does not load. May be invalid.
    Font& Face(bool bold);
    /// Replaces the files (drops the loaded faces and their atlases).
    void SetFontFiles(std::string regular, std::string bold);
    /// Bumped whenever faces are replaced, so cached text layouts redo themselves.
    uint32_t Generation() const { return _generation; }

private:
    FontLibrary();
    std::string _regularPath, _boldPath;
    std::unique_ptr<Font> _regular, _bold;
    uint32_t _generation = 1;
};

}  // namespace engine
