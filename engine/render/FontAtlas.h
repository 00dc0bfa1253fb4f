#pragma once
// Text for the 2D lists: fonts rasterised with stb_truetype into one coverage atlas (one byte
// per texel), glyphs cached on first use at each pixel size, and the layout of a text run in
// its rectangle (lines, word wrap at the rectangle's width, alignment). Latin, Cyrillic and
// Turkish come from the primary font; a code point it lacks (Chinese, Japanese, Korean) comes
// from the fallback font. No GL here: the renderer uploads the atlas when it changes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/DrawList2D.h"

namespace engine {

struct FontFiles {
    std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::filesystem::path fallback = "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf";
};

// One glyph to draw: where on screen (pixels, top-left origin) and where in the atlas
// (texel fractions, v down from the atlas's first row).
struct GlyphQuad {
    Rect2D screen;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class FontAtlas {
public:
    static constexpr int kAtlasSize = 2048;

    explicit FontAtlas(FontFiles files = {});
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False (after one error line) when the primary font cannot be loaded.
    bool ready();

    // The glyphs of a text item laid out in its rectangle, everything scaled by `scale`
    // (for captures larger than the screen). Code points that no font has are skipped. An
    // item that asks to fit is drawn smaller until its lines fit the rectangle.
    std::vector<GlyphQuad> layout(const DrawItem2D& item, float scale = 1);
    // Width and height of a text at a size, wrapped at `wrapWidth` (0 = no wrapping).
    Vector2 measure(std::string_view utf8, float fontSize, float wrapWidth = 0, std::string_view font = {});

    // The atlas texels, kAtlasSize x kAtlasSize, first row at the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The rows changed since the last call, as [first, last); false when nothing changed.
    bool takeDirtyRows(int& first, int& last);
    // Counts the times the atlas was emptied because it was full (every glyph moves then).
    unsigned resets() const { return resets_; }
    std::size_t cachedGlyphs() const { return glyphs_.size(); }

private:
    struct Font;
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas
        float xoff = 0, yoff = 0;        // from the pen position on the baseline
        float advance = 0;
    };
    struct Placed {
        Glyph glyph;
        float x;  // pen x within the line
    };
    struct Line {
        std::vector<Placed> glyphs;
        float width = 0;
    };

    Font* load(int which);
    Font* primary(std::string_view fontName);
    const Glyph* glyph(Font* primary, char32_t cp, int pixelSize);
    bool pack(int w, int h, int& x, int& y);
    void resetAtlas();
    static bool fits(const std::vector<Line>& lines, float lineHeight, const Rect2D& r);
    std::vector<Line> breakLines(std::string_view utf8, Font* font, int pixelSize, float wrapWidth, float& lineHeight,
                                 float& ascent);

    FontFiles files_;
    std::unique_ptr<Font> fonts_[3];  // regular, bold, fallback
    bool failed_[3] = {false, false, false};
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    int dirtyFirst_ = 0, dirtyLast_ = 0;
    unsigned resets_ = 0;
};

// Code points of UTF-8 text; a malformed sequence gives U+FFFD and decoding goes on.
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace engine
