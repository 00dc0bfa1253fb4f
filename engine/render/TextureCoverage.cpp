#include "engine/render/TextureCoverage.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// More pieces than this along one axis and the layer is drawn whole.
constexpr std::size_t kMaxSpans = 512;

int wrapIndex(int i, int n) { return ((i % n) + n) % n; }

struct AxisSpan {
    float a0, a1;  // in the layer's own coordinates
    int cell;
};

// The stretches of [0, 1] whose texture coordinate `a * scale + offset` stays in one cell of
// `cells` across the texture, into `out`; empty when there would be too many.
void axisSpans(float scale, float offset, int cells, bool repeat, std::vector<AxisSpan>& out) {
    out.clear();
    const float t0 = offset, t1 = offset + scale;
    auto cellOf = [&](double k) {
        int i = static_cast<int>(k);
        return repeat ? wrapIndex(i, cells) : std::clamp(i, 0, cells - 1);
    };
    double k = std::floor(static_cast<double>(t0) * cells);
    float a = 0;
    while (true) {
        double next = (k + 1) / cells;
        bool last = next >= t1;
        float b = last ? 1.0f : static_cast<float>((next - t0) / scale);
        if (b > a || last) out.push_back({a, b, cellOf(k)});
        if (last) break;
        if (out.size() >= kMaxSpans) {
            out.clear();
            return;
        }
        a = b;
        k += 1;
    }
}

struct Run {
    float a0, a1;
    bool opaque;
    bool operator==(const Run&) const = default;
};

// A stretch of rows of cells alike: its runs are runs[first, first + count) of the scratch.
struct Band {
    float v0, v1;
    std::size_t first, count;
};

// What trimming works in, kept per thread from call to call so that a frame that trims its
// layers allocates nothing for it.
struct Scratch {
    std::vector<AxisSpan> xs, ys;
    std::vector<Run> runs;
    std::vector<Band> bands;
    std::vector<float> bottom, top;
    std::vector<int> seeThrough;
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

}  // namespace

TextureCoverage::TextureCoverage(const Texture& t, int cellTexels, int marginTexels) {
    const int cell = std::max(1, cellTexels), margin = std::max(0, marginTexels);
    if (t.empty() || t.pixels.size() < static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4) return;
    const int w = t.width, h = t.height;
    columns_ = (w + cell - 1) / cell;
    rows_ = (h + cell - 1) / cell;
    // The alpha of each texel by texture row (row 0 at the bottom of the image).
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                t.pixels[(static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3];
    // The least and most alpha of each column of texels within the rows of a cell and its
    // margin (wrapping round the edges: a repeated texture filters across them), then of
    // the columns of each cell and its margin.
    cellMin_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
    cellMax_.assign(cellMin_.size(), 0);
    std::vector<std::uint8_t> columnMin(static_cast<std::size_t>(w)), columnMax(static_cast<std::size_t>(w));
    for (int r = 0; r < rows_; ++r) {
        std::fill(columnMin.begin(), columnMin.end(), 255);
        std::fill(columnMax.begin(), columnMax.end(), 0);
        for (int y = r * cell - margin; y < (r + 1) * cell + margin; ++y) {
            const std::uint8_t* row = &alpha[static_cast<std::size_t>(wrapIndex(y, h)) * static_cast<std::size_t>(w)];
            for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x) {
                columnMin[x] = std::min(columnMin[x], row[x]);
                columnMax[x] = std::max(columnMax[x], row[x]);
            }
        }
        for (int c = 0; c < columns_; ++c) {
            std::uint8_t least = 255, most = 0;
            for (int x = c * cell - margin; x < (c + 1) * cell + margin; ++x) {
                least = std::min(least, columnMin[static_cast<std::size_t>(wrapIndex(x, w))]);
                most = std::max(most, columnMax[static_cast<std::size_t>(wrapIndex(x, w))]);
            }
            std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
            cellMin_[i] = least;
            cellMax_[i] = most;
            clearCells_ += most == 0;
            opaqueCells_ += least == 255;
        }
    }
}

std::size_t TextureCoverage::index(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return cellMax_.size();
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
}

bool TextureCoverage::clear(int column, int row) const { return shows(column, row, 1) == false; }

bool TextureCoverage::opaque(int column, int row) const {
    std::size_t i = index(column, row);
    return i < cellMin_.size() && cellMin_[i] == 255;
}

bool TextureCoverage::shows(int column, int row, std::uint8_t faintest) const {
    std::size_t i = index(column, row);
    return i >= cellMax_.size() || cellMax_[i] >= faintest;
}

TextureCoverage::Trimmed TextureCoverage::trim(Vector2 scale, Vector2 offset, bool repeat, std::uint8_t faintest) const {
    Trimmed out;
    trim(scale, offset, repeat, faintest, out);
    return out;
}

void TextureCoverage::trim(Vector2 scale, Vector2 offset, bool repeat, std::uint8_t faintest, Trimmed& out) const {
    out.points.clear();
    out.triangles.clear();
    out.opaqueIndices = 0;
    out.whole = false;
    faintest = std::max<std::uint8_t>(faintest, 1);
    const int hidden = faintest == 1 ? clearCells_
                                     : static_cast<int>(std::count_if(cellMax_.begin(), cellMax_.end(),
                                                                      [faintest](std::uint8_t m) { return m < faintest; }));
    const bool alike = hidden == 0 && (opaqueCells_ == 0 || opaqueCells_ == columns_ * rows_);
    out.leftOut = hidden > 0;
    if (!(scale.x > 0 && scale.y > 0) || alike || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        out.whole = true;
        return;
    }
    Scratch& sc = scratch();
    axisSpans(scale.x, offset.x, columns_, repeat, sc.xs);
    axisSpans(scale.y, offset.y, rows_, repeat, sc.ys);
    if (sc.xs.empty() || sc.ys.empty()) {
        out.whole = true;
        return;
    }

    // Each row of cells as the runs of neighbouring cells that show alike (opaque or not);
    // rows alike are merged.
    std::vector<Run>& runs = sc.runs;
    std::vector<Band>& bands = sc.bands;
    runs.clear();
    bands.clear();
    auto sameRuns = [&runs](const Band& a, std::size_t first, std::size_t count) {
        return a.count == count && std::equal(runs.begin() + static_cast<long>(a.first),
                                              runs.begin() + static_cast<long>(a.first + count), runs.begin() + static_cast<long>(first));
    };
    for (const AxisSpan& y : sc.ys) {
        const std::size_t first = runs.size();
        for (const AxisSpan& x : sc.xs) {
            if (!shows(x.cell, y.cell, faintest)) continue;
            bool opaqueHere = opaque(x.cell, y.cell);
            if (runs.size() > first && runs.back().a1 == x.a0 && runs.back().opaque == opaqueHere) runs.back().a1 = x.a1;
            else runs.push_back({x.a0, x.a1, opaqueHere});
        }
        const std::size_t count = runs.size() - first;
        if (!bands.empty() && bands.back().v1 == y.a0 && sameRuns(bands.back(), first, count)) {
            bands.back().v1 = y.a1;
            runs.resize(first);
        } else {
            bands.push_back({y.a0, y.a1, first, count});
        }
    }

    // A run's bottom edge is split where the runs of the band below end, its top edge where
    // those of the band above end: where two bands meet, both then have the same points.
    auto endsWithin = [&runs](const Band& band, const Run& span, std::vector<float>& into) {
        for (std::size_t k = band.first; k < band.first + band.count; ++k)
            for (float e : {runs[k].a0, runs[k].a1})
                if (e > span.a0 && e < span.a1) into.push_back(e);
    };
    std::vector<int>& seeThrough = sc.seeThrough;  // the triangles over cells not wholly opaque, put after the others
    seeThrough.clear();
    std::vector<float>& bottom = sc.bottom;
    std::vector<float>& top = sc.top;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const Band& band = bands[b];
        for (std::size_t k = band.first; k < band.first + band.count; ++k) {
            const Run run = runs[k];
            bottom.assign({run.a0, run.a1});
            top.assign({run.a0, run.a1});
            if (b > 0 && bands[b - 1].v1 == band.v0) endsWithin(bands[b - 1], run, bottom);
            if (b + 1 < bands.size() && bands[b + 1].v0 == band.v1) endsWithin(bands[b + 1], run, top);
            std::sort(bottom.begin(), bottom.end());
            bottom.erase(std::unique(bottom.begin(), bottom.end()), bottom.end());
            std::sort(top.begin(), top.end());
            top.erase(std::unique(top.begin(), top.end()), top.end());
            // Zip the two edges together, always stepping along the one whose next point is
            // nearer the start.
            std::vector<int>& into = run.opaque ? out.triangles : seeThrough;
            int base = static_cast<int>(out.points.size());
            for (float u : bottom) out.points.push_back({u, band.v0});
            int topBase = static_cast<int>(out.points.size());
            for (float u : top) out.points.push_back({u, band.v1});
            std::size_t i = 0, j = 0;
            while (i + 1 < bottom.size() || j + 1 < top.size()) {
                bool stepBottom = j + 1 >= top.size() || (i + 1 < bottom.size() && bottom[i + 1] <= top[j + 1]);
                int bi = base + static_cast<int>(i), tj = topBase + static_cast<int>(j);
                if (stepBottom) {
                    into.insert(into.end(), {bi, bi + 1, tj});
                    ++i;
                } else {
                    into.insert(into.end(), {bi, tj + 1, tj});
                    ++j;
                }
            }
        }
    }
    out.opaqueIndices = out.triangles.size();
    out.triangles.insert(out.triangles.end(), seeThrough.begin(), seeThrough.end());
}

}  // namespace engine
