/*
 * Turns UTF-8 text into textured quads, rasterising glyphs with stb_truetype into one square atlas
 * as they are first needed. layout() and measure() pick a font; breakLines() decodes the text,
 * fetches each glyph through the cache and places it on wrapped lines; layout() then aligns the
 * lines and emits the quads. When the atlas is full it is emptied and resets_ goes up, so quads
 * laid out earlier no longer match the pixels. Changed rows gather in a dirty range until
 * takeDirtyRows() hands them over.
 */
#include "engine/render/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

struct FontAtlas::Font {
    // `info` keeps a pointer into these bytes, so they must not move or be freed while the font is
    // in use.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    // The slot in fonts_ (0 regular, 1 bold, 2 fallback), which also goes into the glyph cache
    // key.
    int index = 0;
    float ascent = 0, descent = 0, lineGap = 0;  // font units
};

namespace {

// Empty pixels kept between glyphs, so that sampling at the edge of a quad does not pick up a
// neighbour.
constexpr int kPadding = 1;

bool isCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// U+3000 is the ideographic space. The no-break space U+00A0 is not listed, so no line breaks at
// it.
bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

constexpr int kSmallestFitPixels = 8;

// Whole pixels, because glyphs are cached per size: 32 at scale 1.3 is 41.6, so 42.
int pixelSizeOf(float fontSize, float scale) {
    return std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, 512);
}

}  // namespace

// Malformed input never stops the decoding: one U+FFFD stands for the bad byte and reading resumes
// at the very next one. The bytes C3 28 give U+FFFD and then "(".
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. It rejects overlong
        // forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

FontAtlas::FontAtlas(FontFiles files)
    : files_(std::move(files)), pixels_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {}

FontAtlas::~FontAtlas() = default;

// Each font is read on first use and tried only once: a failure is remembered, so a missing file
// is neither read nor logged again for every glyph.
FontAtlas::Font* FontAtlas::load(int which) {
    if (fonts_[which]) return fonts_[which].get();
    if (failed_[which]) return nullptr;
    const std::filesystem::path& path = which == 0 ? files_.regular : which == 1 ? files_.bold : files_.fallback;
    auto font = std::make_unique<Font>();
    // Read in one go: the fallback font is megabytes, and a first frame waits for it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (in) {
        const std::streamoff size = in.tellg();
        if (size > 0) {
            font->data.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(font->data.data()), size)) font->data.clear();
        }
    }
    int offset = font->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
        failed_[which] = true;
        // A missing bold font is no error, since primary() then uses the regular one.
        if (which != 1) log::error("font '{}' cannot be loaded", path.string());
        return nullptr;
    }
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&font->info, &a, &d, &g);
    font->ascent = static_cast<float>(a);
    font->descent = static_cast<float>(d);
    font->lineGap = static_cast<float>(g);
    font->index = which;
    fonts_[which] = std::move(font);
    return fonts_[which].get();
}

bool FontAtlas::ready() { return load(0) != nullptr; }

// Any name containing "bold", in whatever case, asks for the bold font; all others get the regular
// one. `| 0x20` turns an ASCII capital into its small letter.
FontAtlas::Font* FontAtlas::primary(std::string_view fontName) {
    bool bold = false;
    for (std::size_t i = 0; i + 4 <= fontName.size(); ++i) {
        std::string_view w = fontName.substr(i, 4);
        if ((w[0] == 'b' || w[0] == 'B') && (w[1] | 0x20) == 'o' && (w[2] | 0x20) == 'l' && (w[3] | 0x20) == 'd') bold = true;
    }
    if (bold)
        if (Font* f = load(1)) return f;
    return load(0);
}

void FontAtlas::resetAtlas() {
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    // The whole atlas counts as changed, so that the cleared pixels are handed over too.
    dirtyFirst_ = 0;
    dirtyLast_ = kAtlasSize;
    ++resets_;
}

// Fills shelves from left to right; a shelf is as high as its tallest glyph. In an emptied atlas a
// 20x30 glyph goes to (1, 1) and the next starts at x = 22; if none is taller, the next shelf
// starts at y = 1 + 30 + 1 = 32. On false, x and y are left alone.
bool FontAtlas::pack(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > kAtlasSize || h + 2 * kPadding > kAtlasSize) return false;
    if (shelfX_ + w + kPadding > kAtlasSize) {
        shelfY_ += shelfH_ + kPadding;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + kPadding > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// Falls back to the fallback font when `font` lacks the character, and gives null when neither has
// it. Copy the result rather than keep the pointer: a later call may empty the cache.
const FontAtlas::Glyph* FontAtlas::glyph(Font* font, char32_t cp, int pixelSize) {
    int gi = stbtt_FindGlyphIndex(&font->info, static_cast<int>(cp));
    if (gi == 0) {
        Font* fb = load(2);
        int fgi = fb ? stbtt_FindGlyphIndex(&fb->info, static_cast<int>(cp)) : 0;
        if (fgi == 0) return nullptr;
        font = fb;
        gi = fgi;
    }
    // Built after the fallback is chosen, so a fallback glyph has one entry whichever font asked
    // for it. The size is at most 512 and so stays clear of the font index at bit 56.
    std::uint64_t key = (static_cast<std::uint64_t>(font->index) << 56) | (static_cast<std::uint64_t>(pixelSize) << 32) |
                        static_cast<std::uint32_t>(gi);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font->info, gi, scale, scale, &x0, &y0, &x1, &y1);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font->info, gi, &adv, &lsb);
    Glyph g;
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.xoff = static_cast<float>(x0);
    g.yoff = static_cast<float>(y0);
    g.advance = static_cast<float>(adv) * scale;
    if (g.w > 0 && g.h > 0) {
        if (!pack(g.w, g.h, g.x, g.y)) {
            resetAtlas();
            if (!pack(g.w, g.h, g.x, g.y)) return nullptr;  // larger than the whole atlas
        }
        // The row stride is the atlas width, so the glyph is drawn straight into its place.
        stbtt_MakeGlyphBitmap(&font->info, &pixels_[static_cast<std::size_t>(g.y) * kAtlasSize + static_cast<std::size_t>(g.x)],
                              g.w, g.h, kAtlasSize, scale, scale, gi);
        if (dirtyFirst_ == dirtyLast_) {
            dirtyFirst_ = g.y;
            dirtyLast_ = g.y + g.h;
        } else {
            dirtyFirst_ = std::min(dirtyFirst_, g.y);
            dirtyLast_ = std::max(dirtyLast_, g.y + g.h);
        }
    } else {
        // Spaces have no bitmap but are cached all the same, for their advance; layout() makes no
        // quad for them.
        g.w = g.h = 0;
    }
    return &glyphs_.emplace(key, g).first->second;
}

// The range is half-open, `first` up to but not including `last`; equal ends mean that nothing
// changed. Taking it clears it, so the caller must upload those rows.
bool FontAtlas::takeDirtyRows(int& first, int& last) {
    if (dirtyFirst_ == dirtyLast_) return false;
    first = dirtyFirst_;
    last = dirtyLast_;
    dirtyFirst_ = dirtyLast_ = 0;
    return true;
}

std::vector<FontAtlas::Line> FontAtlas::breakLines(std::string_view utf8, Font* font, int pixelSize, float wrapWidth,
                                                   float& lineHeight, float& ascent) {
    float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    ascent = font->ascent * scale;
    // The descent is negative in stb_truetype, so subtracting it adds the part below the baseline.
    // Fallback glyphs do not change the line height.
    lineHeight = (font->ascent - font->descent + font->lineGap) * scale;

    std::vector<Line> lines(1);
    // Where the current line may be broken: the glyph index after which it breaks, and whether
    // the glyph there is a space (dropped at the break).
    int breakAt = -1;
    bool breakOnSpace = false;
    float pen = 0;
    auto finish = [](Line& l) {
        l.width = 0;
        for (const Placed& p : l.glyphs) l.width = std::max(l.width, p.x + p.glyph.advance);
    };
    for (char32_t cp : decodeUtf8(utf8)) {
        Line* line = &lines.back();
        if (cp == '\n') {
            finish(*line);
            lines.emplace_back();
            pen = 0;
            breakAt = -1;
            continue;
        }
        if (cp == '\r') continue;
        const Glyph* g = glyph(font, cp == '\t' ? U' ' : cp, pixelSize);
        if (!g) continue;
        bool cjk = isCjk(cp);
        // A space never starts a wrap: it may hang over the edge and is dropped if the next glyph
        // wraps there. A width of 0 or less turns wrapping off.
        if (wrapWidth > 0 && !line->glyphs.empty() && pen + g->advance > wrapWidth && !isSpace(cp)) {
            // Wrap: at the last opportunity, or before this glyph when there is none.
            Line next;
            // With glyphs 10 wide and a limit of 45, the last b of "aa bb" would end at 50. The
            // break is the space at index 2, so cut = 3, keep = 2 and shift = 30: the first b
            // moves to x = 0 and the last lands at 10.
            std::size_t cut = breakAt >= 0 ? static_cast<std::size_t>(breakAt) + 1 : line->glyphs.size();
            std::size_t keep = breakAt >= 0 && breakOnSpace ? static_cast<std::size_t>(breakAt) : cut;
            float shift = cut < line->glyphs.size() ? line->glyphs[cut].x : pen;
            for (std::size_t i = cut; i < line->glyphs.size(); ++i)
                next.glyphs.push_back({line->glyphs[i].glyph, line->glyphs[i].x - shift});
            line->glyphs.resize(keep);
            finish(*line);
            pen -= shift;
            lines.push_back(std::move(next));
            line = &lines.back();
            // The glyphs carried over came after the last opportunity, so the new line has none
            // yet.
            breakAt = -1;
        }
        line->glyphs.push_back({*g, pen});
        pen += g->advance;
        // A line may break after a space (which is dropped) or after any CJK glyph.
        if (isSpace(cp) || cjk) {
            breakAt = static_cast<int>(line->glyphs.size()) - 1;
            breakOnSpace = isSpace(cp);
        }
    }
    finish(lines.back());
    return lines;
}

// Half a pixel of slack keeps rounding in the sums from shrinking text that really fits.
bool FontAtlas::fits(const std::vector<Line>& lines, float lineHeight, const Rect2D& r) {
    if (lineHeight * static_cast<float>(lines.size()) > r.height + 0.5f) return false;
    for (const Line& l : lines)
        if (l.width > r.width + 0.5f) return false;  // a word longer than the line
    return true;
}

std::vector<GlyphQuad> FontAtlas::layout(const DrawItem2D& item, float scale) {
    Font* font = primary(item.font);
    if (!font || item.text.empty()) return {};
    int px = pixelSizeOf(item.fontSize, scale);
    Rect2D r{item.rect.x * scale, item.rect.y * scale, item.rect.width * scale, item.rect.height * scale};
    float lineHeight = 0, ascent = 0;
    std::vector<Line> lines;
    // A full atlas is emptied while glyphs are added; lay out again so that every glyph of
    // this text is in the atlas at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second pass starts from the size the first one settled on, not from the item's own.
        unsigned before = resets_;
        lines = breakLines(item.text, font, px, r.width, lineHeight, ascent);
        // Shrunk a tenth at a time: few sizes, so few glyphs cached for it.
        while (item.fit && px > kSmallestFitPixels && !fits(lines, lineHeight, r)) {
            // 32 goes to 28, 25, 22 and so on. Truncation takes off at least one pixel each time,
            // so the loop ends at the minimum at the latest.
            px = std::max(kSmallestFitPixels, static_cast<int>(static_cast<float>(px) * 0.9f));
            lines = breakLines(item.text, font, px, r.width, lineHeight, ascent);
        }
        if (resets_ == before) break;
    }
    // Relies on the order of TextAlign, three to a row: MiddleRight is 5, so column 2 and row 1.
    int col = static_cast<int>(item.align) % 3;  // left, centre, right
    int row = static_cast<int>(item.align) / 3;  // upper, middle, lower
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = row == 0 ? r.y : row == 1 ? r.y + (r.height - blockHeight) / 2 : r.y + r.height - blockHeight;
    std::vector<GlyphQuad> out;
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float left = col == 0 ? r.x : col == 1 ? r.x + (r.width - line.width) / 2 : r.x + r.width - line.width;
        // Glyph bitmaps stay sharp only on whole pixels, so the baseline, the left edge and each
        // glyph's offset are rounded.
        float baseline = std::round(top + ascent + lineHeight * static_cast<float>(li));
        left = std::round(left);
        for (const Placed& p : line.glyphs) {
            const Glyph& g = p.glyph;
            if (g.w == 0) continue;
            GlyphQuad q;
            q.screen = {left + std::round(p.x) + g.xoff, baseline + g.yoff, static_cast<float>(g.w), static_cast<float>(g.h)};
            q.u0 = static_cast<float>(g.x) * inv;
            q.v0 = static_cast<float>(g.y) * inv;
            q.u1 = static_cast<float>(g.x + g.w) * inv;
            q.v1 = static_cast<float>(g.y + g.h) * inv;
            out.push_back(q);
        }
    }
    return out;
}

// Works at scale 1 and caches glyphs as layout() does, so it too may empty the atlas. Empty text
// still measures one line high.
Vector2 FontAtlas::measure(std::string_view utf8, float fontSize, float wrapWidth, std::string_view fontName) {
    Font* font = primary(fontName);
    if (!font) return {};
    float lineHeight = 0, ascent = 0;
    auto lines = breakLines(utf8, font, pixelSizeOf(fontSize, 1), wrapWidth, lineHeight, ascent);
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return {w, lineHeight * static_cast<float>(lines.size())};
}

}  // namespace engine
