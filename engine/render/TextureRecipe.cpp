/*
 * Turns a JSON recipe into a texture by painting its layers over each other, the first in the list
 * at the bottom. generateTexture() has makePainter() turn each layer into a function from a pixel
 * centre to a colour, so a bad field fails before any pixel is painted. It then runs these
 * functions for each pixel and blends their results with paintOver(). The helpers report bad input
 * by throwing, and generateTexture() turns that into a warning and an empty result.
 */
#include "engine/render/TextureRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

using nlohmann::json;

// Straight alpha: r, g and b are not multiplied by a. Values may leave 0..1 until toByte() clamps
// them.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Array entries are taken as they are, without a range check; a string among them makes
// get<float>() throw, which rejects the recipe like a RecipeError does.
Rgba readColor(const json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        std::optional<Color> c = Color::fromHex(s);
        if (!c) throw RecipeError("colour '" + s + "' is not #rrggbb or #rrggbbaa");
        return {c->r, c->g, c->b, c->a};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        Rgba c{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return c;
    }
    throw RecipeError("a colour must be a string or an array of 3 or 4 numbers");
}

Rgba colorField(const json& layer, const char* key, Rgba fallback = {1, 1, 1, 1}) {
    auto it = layer.find(key);
    return it == layer.end() ? fallback : readColor(*it);
}

// Only a missing key gives the fallback. A value of the wrong type is an error, so a mistyped
// recipe does not quietly paint with defaults.
float number(const json& layer, const char* key, float fallback) {
    auto it = layer.find(key);
    if (it == layer.end()) return fallback;
    if (!it->is_number()) throw RecipeError(std::string("'") + key + "' must be a number");
    return it->get<float>();
}

std::array<float, 2> pair(const json& layer, const char* key, std::array<float, 2> fallback) {
    auto it = layer.find(key);
    if (it == layer.end()) return fallback;
    if (!it->is_array() || it->size() != 2) throw RecipeError(std::string("'") + key + "' must be two numbers");
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

float smoothstep(float e0, float e1, float x) {
    // Edges that meet or are reversed make a hard step at e0 instead of a division by zero. Layers
    // with softness 0 rely on this.
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Integer hash to [0, 1).
float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned arithmetic, so the products wrap round in a defined way and the same inputs give
    // the same value each time.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never rounds
    // up to 1.
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Value noise that repeats every `period` cells, so a whole-number scale tiles seamlessly.
float valueNoise(float u, float v, int period, std::uint32_t seed) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Brings a lattice index into 0..period-1, also a negative one: with period 8, index 8 becomes
    // 0 and -1 becomes 7. The last cell thus shares its far corners with the first, which closes
    // the seam.
    auto wrap = [period](int i) { return static_cast<std::uint32_t>(((i % period) + period) % period); };
    float a = hash01(wrap(x0), wrap(y0), seed), b = hash01(wrap(x0 + 1), wrap(y0), seed);
    float c = hash01(wrap(x0), wrap(y0 + 1), seed), d = hash01(wrap(x0 + 1), wrap(y0 + 1), seed);
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Blends the four corners along x on both rows, then along y. The smoothed weights have zero
    // slope at the lattice lines, so the cells join without creases.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// The distance from a point to the nearest segment of a polyline (closed: back to the start).
float polylineDistance(const std::vector<std::array<float, 2>>& pts, float u, float v, bool closed) {
    float best = std::numeric_limits<float>::max();
    // Needs at least one point, or n - 1 would wrap round; makePainter() demands two for a line
    // and three for a polygon.
    std::size_t n = pts.size(), segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % n];
        float ex = b[0] - a[0], ey = b[1] - a[1];
        float len2 = ex * ex + ey * ey;
        // t is the nearest place on the segment, held between its ends. Two equal points in a row
        // have no direction, so the distance is taken to the point itself.
        float t = len2 > 0 ? Mathf::Clamp01(((u - a[0]) * ex + (v - a[1]) * ey) / len2) : 0;
        best = std::min(best, std::hypot(u - (a[0] + t * ex), v - (a[1] + t * ey)));
    }
    return best;
}

// Even-odd rule, so a polygon that winds around twice leaves a hole.
bool insidePolygon(const std::vector<std::array<float, 2>>& pts, float u, float v) {
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto& a = pts[i];
        const auto& b = pts[j];
        // Counts the edges crossed to the right of the point. An end exactly at v counts as not
        // above it, so a corner shared by two edges is not counted twice by mistake. A level edge
        // fails the first test, which keeps the division from a zero height.
        if ((a[1] > v) != (b[1] > v) && u < (b[0] - a[0]) * (v - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
    }
    return in;
}

// A layer gives, for a pixel centre (u, v), a colour whose alpha is its coverage.
using Painter = std::function<Rgba(float u, float v)>;

Rgba withCoverage(Rgba c, float coverage) { return {c.r, c.g, c.b, c.a * Mathf::Clamp01(coverage)}; }

// Signed distance to the outline: negative inside, zero on it, positive outside. With hw 0.5, hh
// 0.25 and r 0, the centre gives max(-0.5, -0.25) = -0.25, the way to the nearest side.
float roundedRectDistance(float u, float v, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(u - cx) - hw + r, qy = std::fabs(v - cy) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Reads and checks a layer's fields once and returns a function that holds copies of them, so it
// does not depend on the JSON afterwards. The size serves only for the aspect.
Painter makePainter(const json& layer, int width, int height) {
    if (!layer.is_object()) throw RecipeError("a layer must be an object");
    std::string type = layer.value("type", "");
    // A 256 by 128 image gives 0.5. Multiplying v by it makes equal distances in u and v equal in
    // pixels, so circles stay round.
    float aspect = static_cast<float>(height) / static_cast<float>(width);  // v units per u unit
    if (type == "solid") {
        Rgba c = colorField(layer, "color");
        return [c](float, float) { return c; };
    }
    if (type == "gradient") {
        Rgba from = colorField(layer, "from", {0, 0, 0, 1}), to = colorField(layer, "to");
        std::string dir = layer.value("direction", "vertical");
        if (dir != "vertical" && dir != "horizontal" && dir != "radial")
            throw RecipeError("gradient direction '" + dir + "' is not vertical, horizontal or radial");
        return [from, to, dir](float u, float v) {
            // The radial form reaches `to` at the middle of each side (2 * 0.5 = 1) and stays
            // there out to the corners. It works in plain u and v, so it is an ellipse in an image
            // that is not square.
            float t = dir == "vertical" ? v : dir == "horizontal" ? u
                                                                   : std::min(1.0f, 2.0f * std::hypot(u - 0.5f, v - 0.5f));
            return Rgba{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                        from.a + (to.a - from.a) * t};
        };
    }
    if (type == "checker") {
        auto cells = pair(layer, "cells", {8, 8});
        auto it = layer.find("colors");
        if (it == layer.end() || !it->is_array() || it->size() != 2) throw RecipeError("checker needs two colors");
        Rgba a = readColor((*it)[0]), b = readColor((*it)[1]);
        return [cells, a, b](float u, float v) {
            // Odd sums take the second colour. With 8 by 8 cells, u = 0.2 and v = 0.1 give 1 + 0 =
            // 1, hence b; the top left cell is a.
            int i = static_cast<int>(std::floor(u * cells[0])) + static_cast<int>(std::floor(v * cells[1]));
            return (i & 1) ? b : a;
        };
    }
    if (type == "noise") {
        Rgba c = colorField(layer, "color", {0, 0, 0, 1});
        // The fraction is dropped and at least 1 kept: valueNoise() takes a remainder by this
        // number.
        int scale = std::max(1, static_cast<int>(number(layer, "scale", 8)));
        int octaves = std::clamp(static_cast<int>(number(layer, "octaves", 3)), 1, 8);
        auto seed = static_cast<std::uint32_t>(number(layer, "seed", 1));
        auto range = pair(layer, "range", {0, 1});
        float amount = number(layer, "amount", 1);
        return [=](float u, float v) {
            float sum = 0, weight = 1, total = 0;
            for (int o = 0; o < octaves; ++o) {
                // Each octave doubles the cells across, so the periods stay whole and the sum
                // still tiles. The seed moves on as well, so that octaves do not repeat one
                // pattern.
                sum += valueNoise(u, v, scale << o, seed + static_cast<std::uint32_t>(o) * 7919u) * weight;
                total += weight;
                weight *= 0.5f;
            }
            // Dividing by the weights used keeps n within 0..1 for any number of octaves; three of
            // them weigh 1 + 0.5 + 0.25 = 1.75.
            float n = sum / total;
            return withCoverage(c, amount * smoothstep(range[0], range[1], n));
        };
    }
    if (type == "stripes") {
        Rgba c = colorField(layer, "color");
        float count = std::max(1.0f, number(layer, "count", 8));
        float width = Mathf::Clamp01(number(layer, "width", 0.5f));
        float soft = std::max(0.0f, number(layer, "softness", 0.02f));
        bool vertical = layer.value("vertical", false);
        return [=](float u, float v) {
            float t = (vertical ? u : v) * count;
            float f = t - std::floor(t);
            // Distance from the stripe's edges, in periods.
            float inside = std::min(f, width - f);
            // With softness 0 the plain test makes a width of 0 paint nothing, where smoothstep()
            // would give 1 at f = 0.
            return withCoverage(c, soft > 0 ? smoothstep(-soft, soft, inside) : (f < width ? 1.0f : 0.0f));
        };
    }
    if (type == "circle") {
        Rgba c = colorField(layer, "color");
        auto center = pair(layer, "center", {0.5f, 0.5f});
        float radius = number(layer, "radius", 0.5f), soft = std::max(0.0f, number(layer, "softness", 0.01f));
        return [=](float u, float v) {
            float d = std::hypot(u - center[0], (v - center[1]) * aspect);
            // The fade lies inside the radius, so softness never makes the circle larger. With
            // radius 0.5 and softness 0.1, a distance of 0.45 is halfway and gives coverage 0.5.
            return withCoverage(c, 1.0f - smoothstep(radius - soft, radius, d));
        };
    }
    if (type == "rect") {
        Rgba c = colorField(layer, "color");
        auto it = layer.find("rect");
        if (it == layer.end() || !it->is_array() || it->size() != 4) throw RecipeError("rect needs rect [u, v, w, h]");
        float x = (*it)[0].get<float>(), y = (*it)[1].get<float>(), w = (*it)[2].get<float>(), h = (*it)[3].get<float>();
        float r = std::max(0.0f, number(layer, "radius", 0)), soft = std::max(0.0f, number(layer, "softness", 0.005f));
        return [=](float u, float v) {
            // Heights are scaled to width units like v. The corner radius is held to half the
            // shorter side: a 0.4 by 0.2 rectangle in a square image with radius 0.3 gets 0.1,
            // which rounds its short ends fully.
            float d = roundedRectDistance(u, v * aspect, x + w / 2, (y + h / 2) * aspect, w / 2, h / 2 * aspect,
                                          std::min({r, w / 2, h / 2 * aspect}));
            return withCoverage(c, 1.0f - smoothstep(-soft, 0.0f, d));
        };
    }
    if (type == "polygon" || type == "line") {
        Rgba c = colorField(layer, "color");
        auto it = layer.find("points");
        std::size_t least = type == "polygon" ? 3 : 2;
        if (it == layer.end() || !it->is_array() || it->size() < least)
            throw RecipeError(type + " needs at least " + std::to_string(least) + " points [[u, v], ...]");
        std::vector<std::array<float, 2>> pts;
        for (const json& p : *it) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                throw RecipeError("a point must be [u, v]");
            // Points are stored in width units, so the painters below must scale v by the aspect
            // before comparing.
            pts.push_back({p[0].get<float>(), p[1].get<float>() * aspect});
        }
        float soft = std::max(0.0f, number(layer, "softness", 0.004f));
        if (type == "polygon") {
            return [=](float u, float v) {
                float d = polylineDistance(pts, u, v * aspect, true);
                // polylineDistance() has no sign, so the inside test supplies it. The fade is
                // centred on the outline, where coverage is 0.5, and reaches `soft` to either
                // side.
                return withCoverage(c, 1.0f - smoothstep(-soft, soft, insidePolygon(pts, u, v * aspect) ? -d : d));
            };
        }
        float half = std::max(0.0f, number(layer, "width", 0.05f)) * 0.5f;
        bool closed = layer.value("closed", false);
        return [=](float u, float v) {
            // All points within half the width of the nearest segment belong to the stroke, which
            // is what rounds its ends and joins.
            float d = polylineDistance(pts, u, v * aspect, closed) - half;
            return withCoverage(c, 1.0f - smoothstep(-soft, soft, d));
        };
    }
    if (type == "ring") {
        Rgba c = colorField(layer, "color");
        auto center = pair(layer, "center", {0.5f, 0.5f});
        float radius = number(layer, "radius", 0.4f);
        float half = std::max(0.0f, number(layer, "width", 0.05f)) * 0.5f;
        float soft = std::max(0.0f, number(layer, "softness", 0.004f));
        float from = number(layer, "from", 0), to = number(layer, "to", 360);
        bool whole = to - from >= 360;
        // Degrees clockwise from the top, as on a clock face.
        auto at = [=](float deg) {
            // v grows downwards, hence the minus: 0 degrees lies above the centre and 90 to its
            // right.
            float r = deg * Mathf::Deg2Rad;
            return std::array<float, 2>{center[0] + radius * std::sin(r), center[1] * aspect - radius * std::cos(r)};
        };
        auto ends = std::array<std::array<float, 2>, 2>{at(from), at(to)};
        return [=](float u, float v) {
            float du = u - center[0], dv = v * aspect - center[1] * aspect;
            float d = std::fabs(std::hypot(du, dv) - radius) - half;
            if (!whole) {
                // The reverse of at(): straight up gives 0, right gives 90, and the left half
                // comes out negative.
                float deg = std::atan2(du, -dv) * Mathf::Rad2Deg;
                // The angle past the start of the arc. fmod keeps the sign, so a negative rest is
                // moved into 0..360. An arc over the top is written with `to` above 360: from 300
                // to 420, a pixel at 30 degrees gives -270, then 90, which is within the 120 of
                // the arc.
                float rel = std::fmod(deg - from, 360.0f);
                if (rel < 0) rel += 360;
                if (rel > to - from) {
                    // Past the arc: round ends.
                    float e0 = std::hypot(u - ends[0][0], v * aspect - ends[0][1]);
                    float e1 = std::hypot(u - ends[1][0], v * aspect - ends[1][1]);
                    d = std::min(e0, e1) - half;
                }
            }
            return withCoverage(c, 1.0f - smoothstep(-soft, soft, d));
        };
    }
    if (type == "blades") {
        Rgba c = colorField(layer, "color", {0.2f, 0.6f, 0.2f, 1});
        int count = std::clamp(static_cast<int>(number(layer, "count", 24)), 1, 4096);
        auto seed = static_cast<std::uint32_t>(number(layer, "seed", 1));
        auto hgt = pair(layer, "height", {0.4f, 0.9f});
        float bladeWidth = number(layer, "width", 1.0f);  // in blade spacings
        return [=](float u, float v) {
            float pos = u * static_cast<float>(count);
            int i = static_cast<int>(std::floor(pos));
            float best = 0;
            // A blade may lean over its neighbours: look at the ones on either side too.
            for (int k = i - 1; k <= i + 1; ++k) {
                // Only the hash uses the wrapped number, while the blade's place uses k itself.
                // With 24 blades, k = -1 is drawn left of the image with the shape of blade 23, so
                // the pattern tiles across.
                auto idx = static_cast<std::uint32_t>((k % count + count) % count);
                float h = hgt[0] + (hgt[1] - hgt[0]) * hash01(idx, 0, seed);
                // The tip moves by up to 0.75 of a spacing to either side. At the default width a
                // blade then stays within its neighbours' spacings, so looking one to each side is
                // enough.
                float lean = (hash01(idx, 1, seed) - 0.5f) * 1.5f;
                float up = 1.0f - v;  // 0 at the bottom row, 1 at the top
                // Pixel centres keep `up` above 0, so passing this test also means h is above 0
                // and can be divided by.
                if (up > h) continue;
                float along = up / h;
                float centre = static_cast<float>(k) + 0.5f + lean * along;
                // The blade narrows evenly from the root to a point at its tip.
                float half = 0.5f * bladeWidth * (1.0f - along);
                float d = std::fabs(pos - centre);
                // The inner 60 percent is full and the rest fades. Taking the greatest coverage
                // keeps blades that cross from adding up.
                if (d < half) best = std::max(best, 1.0f - smoothstep(half * 0.6f, half, d));
            }
            return withCoverage(c, best);
        };
    }
    throw RecipeError("unknown layer type '" + type + "'");
}

// The "over" blend for straight alpha: the weighted colours are divided by the new alpha. Half
// covering on half covering gives alpha 0.75, with the top colour weighing 0.5 and the one below
// 0.25. On a pixel still at alpha 0 the source colour comes through unchanged.
void paintOver(Rgba& dst, Rgba src) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) {
        // Keep a colour in the clear parts, so that filtering at the edges of a shape blends
        // towards it rather than towards black.
        dst = {src.r, src.g, src.b, 0};
        return;
    }
    float k = dst.a * (1 - src.a);
    dst = {(src.r * src.a + dst.r * k) / a, (src.g * src.a + dst.g * k) / a, (src.b * src.a + dst.b * k) / a, a};
}

// Clamping first keeps the rounded value within 0..255, so the cast cannot wrap.
std::uint8_t toByte(float f) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(f) * 255.0f)); }

}  // namespace

std::optional<Texture> generateTexture(std::string_view recipeJson, const std::string& name) {
    try {
        json recipe = json::parse(recipeJson);
        if (!recipe.is_object()) throw RecipeError("a recipe must be an object");
        auto size = pair(recipe, "size", {64, 64});
        int w = static_cast<int>(size[0]), h = static_cast<int>(size[1]);
        // Fractions are already cut off here: 64.9 passes as 64, while 0.5 has become 0 and is
        // refused.
        if (w < 1 || h < 1 || w > 4096 || h > 4096) throw RecipeError("size must be between 1 and 4096");
        auto layersIt = recipe.find("layers");
        if (layersIt == recipe.end() || !layersIt->is_array()) throw RecipeError("'layers' must be an array");
        std::vector<Painter> painters;
        std::vector<float> opacity;
        for (const json& layer : *layersIt) {
            painters.push_back(makePainter(layer, w, h));
            // Kept in step with `painters`: the same index belongs to the same layer in both
            // lists.
            opacity.push_back(Mathf::Clamp01(number(layer, "opacity", 1)));
        }
        Texture t(name, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Samples at pixel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875.
                float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
                float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                // Starts as clear black, so an empty list of layers gives a fully transparent
                // texture.
                Rgba px;
                for (std::size_t i = 0; i < painters.size(); ++i) {
                    Rgba s = painters[i](u, v);
                    s.a *= opacity[i];
                    paintOver(px, s);
                }
                t.setPixel(x, y, {toByte(px.r), toByte(px.g), toByte(px.b), toByte(px.a)});
            }
        return t;
    } catch (const std::exception& e) {
        // Errors of the JSON library derive from std::exception too, so text that does not parse
        // ends here as well.
        log::warning("texture recipe '{}' is not valid: {}", name, e.what());
        return std::nullopt;
    }
}

}  // namespace engine
