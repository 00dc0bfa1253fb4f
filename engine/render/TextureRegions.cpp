/*
 * Examines a texture's pixels to find where it is simpler than an image. lookOfRegion() gathers
 * the texels that sampling a region can read and reports their least alpha and whether they are
 * nearly one colour. rampOf() looks for an even run of colour along one axis and keeps only its
 * two end colours; TextureRamp::at() then gives the colour a bilinear filter would, and bends()
 * the places where that run changes slope. Pixel rows are stored from the top while v = 0 is the
 * bottom, so rows are flipped throughout.
 */
#include "engine/render/TextureRegions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

int wrapIndex(int i, int n) { return ((i % n) + n) % n; }

// The texel indices a bilinear filter reads for coordinates between a and b (0..1 over
// `size` texels), `margin` more on each side: [first, last], not yet wrapped or clamped.
void texelSpan(float a, float b, int size, int margin, long& first, long& last) {
    const double lo = std::min(a, b), hi = std::max(a, b);
    // Texel i has its centre at (i + 0.5) / size, hence the half. With 8 texels, 0.25 to 0.5 gives
    // floor(1.5) = 1 up to floor(3.5) + 1 = 4. The ends may come in either order.
    first = static_cast<long>(std::floor(lo * size - 0.5)) - margin;
    last = static_cast<long>(std::floor(hi * size - 0.5)) + 1 + margin;
}

// The texel indices actually read: every one once, wrapped round or clamped to the edge.
void indicesOf(long first, long last, int size, bool repeat, std::vector<int>& out) {
    out.clear();
    if (repeat) {
        // Once the span covers the texture, wrapping would list texels twice; a shorter span
        // cannot meet itself.
        if (last - first + 1 >= size) {
            for (int i = 0; i < size; ++i) out.push_back(i);
            return;
        }
        for (long i = first; i <= last; ++i) out.push_back(wrapIndex(static_cast<int>(i), size));
        return;
    }
    // A span wholly outside lands on one edge texel: -10 to -5 becomes 0 to 0.
    const long a = std::clamp<long>(first, 0, size - 1), b = std::clamp<long>(last, 0, size - 1);
    for (long i = a; i <= b; ++i) out.push_back(static_cast<int>(i));
}

Color toColor(const std::uint8_t* p) { return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}; }

Color lerp(const Color& a, const Color& b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

bool within(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])) > tolerance) return false;
    return true;
}

// The colours of the texels along one axis when every line of texels across it is one
// colour (first texel of each line), else nothing. Along v, index 0 is the image's last row.
std::optional<std::vector<const std::uint8_t*>> linesOfOneColour(const Texture& t, bool alongV, int tolerance) {
    const int n = alongV ? t.height : t.width, across = alongV ? t.width : t.height;
    std::vector<const std::uint8_t*> lines(static_cast<std::size_t>(n));
    auto texel = [&](int x, int y) {
        return &t.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
    };
    for (int i = 0; i < n; ++i) {
        // Each line is compared with its own first texel, not with the one before, so small steps
        // cannot add up to a large drift. The pointers lead into t.pixels and hold only while that
        // is unchanged.
        const std::uint8_t* head = alongV ? texel(0, t.height - 1 - i) : texel(i, 0);
        for (int k = 1; k < across; ++k)
            if (!within(alongV ? texel(k, t.height - 1 - i) : texel(i, k), head, tolerance)) return std::nullopt;
        lines[static_cast<std::size_t>(i)] = head;
    }
    return lines;
}

}  // namespace

RegionLook lookOfRegion(const Texture& t, float u0, float v0, float u1, float v1, int margin, bool repeat) {
    RegionLook look;
    // Without enough pixels, or with a coordinate that is not finite, the caller gets a default
    // RegionLook.
    if (t.empty() || t.pixels.size() < static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4) return look;
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) return look;
    // Far outside the texture: clamping or wrapping round reads a whole edge or everything.
    auto bounded = [](float a) { return std::clamp(a, -4.0f, 5.0f); };
    long x0, x1, j0, j1;
    texelSpan(bounded(u0), bounded(u1), t.width, std::max(0, margin), x0, x1);
    texelSpan(bounded(v0), bounded(v1), t.height, std::max(0, margin), j0, j1);
    std::vector<int> xs, js;
    indicesOf(x0, x1, t.width, repeat, xs);
    indicesOf(j0, j1, t.height, repeat, js);
    // Starts reversed, so that the first texel sets both ends.
    std::array<std::uint8_t, 4> lo{255, 255, 255, 255}, hi{0, 0, 0, 0};
    for (int j : js) {
        const std::size_t row = static_cast<std::size_t>(t.height - 1 - j) * static_cast<std::size_t>(t.width);
        for (int x : xs) {
            const std::uint8_t* p = &t.pixels[(row + static_cast<std::size_t>(x)) * 4];
            for (std::size_t c = 0; c < 4; ++c) {
                lo[c] = std::min(lo[c], p[c]);
                hi[c] = std::max(hi[c], p[c]);
            }
        }
    }
    look.minAlpha = lo[3];
    look.uniform = true;
    std::array<std::uint8_t, 4> mid{};
    for (std::size_t c = 0; c < 4; ++c) {
        // Channels may differ by one step and still count as one colour. The middle rounds up: 100
        // and 101 give 101.
        look.uniform = look.uniform && hi[c] - lo[c] <= 1;
        mid[c] = static_cast<std::uint8_t>((lo[c] + hi[c] + 1) / 2);
    }
    if (look.uniform) look.color = Color32(mid[0], mid[1], mid[2], mid[3]);
    return look;
}

Color TextureRamp::at(float t, bool repeat) const {
    // A single texel has one colour everywhere, and n - 1 below would be zero.
    if (texels <= 1) return first;
    const float n = static_cast<float>(texels), p = t * n - 0.5f;
    if (!repeat) return lerp(first, last, std::clamp(p, 0.0f, n - 1) / (n - 1));
    // With 4 texels, t = 0 gives p = -0.5 and q = 3.5: halfway from the last texel to the first of
    // the next copy, as a repeating filter blends them.
    const float q = p - std::floor(p / n) * n;  // in [0, n)
    if (q <= n - 1) return lerp(first, last, q / (n - 1));
    return lerp(last, first, q - (n - 1));  // between the last texel and the first of the next copy
}

// Lists the bends strictly between t0 and t1, in rising order. False means that they were too many
// or the range not finite, and `out` may then hold only some of them.
bool TextureRamp::bends(float t0, float t1, bool repeat, std::size_t most, std::vector<float>& out) const {
    out.clear();
    if (texels <= 1 || !(t1 > t0)) return true;
    // The centres of the first and last texel, where the slope changes: 0.125 and 0.875 for 4
    // texels.
    const double n = texels, ends[2] = {0.5 / n, (n - 0.5) / n};
    auto add = [&](double t) {
        if (t <= t0 || t >= t1) return true;
        if (out.size() >= most) return false;
        out.push_back(static_cast<float>(t));
        return true;
    };
    if (!repeat) return add(ends[0]) && add(ends[1]);
    // There are two bends to a repeat, so a long span is given up before the loop rather than
    // stepped through.
    if (!std::isfinite(t0) || !std::isfinite(t1) || t1 - t0 > static_cast<float>(most)) return false;
    // Starts a repeat early and ends one late, leaving add() to drop what lies outside. With 4
    // texels, 0.5 to 1.5 keeps 0.875 and 1.125.
    for (double k = std::floor(t0) - 1; k <= std::floor(t1) + 1; k += 1)
        for (double e : ends)
            if (!add(k + e)) return false;
    return true;
}

std::optional<TextureRamp> rampOf(const Texture& t, int tolerance) {
    if (t.empty() || t.pixels.size() < static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4) return std::nullopt;
    // v is tried first, so a texture of one colour comes back as a ramp along v.
    for (bool alongV : {true, false}) {
        auto lines = linesOfOneColour(t, alongV, tolerance);
        if (!lines) continue;
        const std::size_t n = lines->size();
        const Color first = toColor(lines->front()), last = toColor(lines->back());
        bool even = true;
        // Only the lines between the ends are checked, so there are at least three when n - 1
        // divides.
        for (std::size_t i = 1; even && i + 1 < n; ++i) {
            const Color expected = lerp(first, last, static_cast<float>(i) / static_cast<float>(n - 1));
            const Color got = toColor((*lines)[i]);
            const float worst = std::max({std::fabs(got.r - expected.r), std::fabs(got.g - expected.g),
                                          std::fabs(got.b - expected.b), std::fabs(got.a - expected.a)});
            // The extra half step allows for rounding to bytes. With tolerance 2, lines of 0, 52
            // and 100 pass (50 expected), while 0, 53 and 100 do not.
            even = worst * 255.0f <= static_cast<float>(tolerance) + 0.5f;
        }
        if (!even) continue;
        TextureRamp r;
        r.alongV = alongV;
        r.texels = static_cast<int>(n);
        r.first = first;
        r.last = last;
        return r;
    }
    return std::nullopt;
}

}  // namespace engine
