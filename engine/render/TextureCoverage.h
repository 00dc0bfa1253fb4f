#pragma once
// Which parts of a texture show anything: a coarse grid over the image that marks the cells
// whose texels (and those within a few texels around them, where filtering reaches) are all
// fully transparent, and those whose texels are all fully opaque. A flat layer drawn with the
// texture can then skip the clear parts (a backdrop of a few clouds need not run the pixel
// shader over all the clear sky between them) and draw its opaque parts like any opaque
// surface, nearest first, hiding what is behind them before that is ever shaded.
//
// Cells are counted in texture coordinates: column 0 at u = 0, row 0 at v = 0 (the bottom of
// the image, as the renderer maps it).
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCoverage {
public:
    static constexpr int kCellTexels = 16;
    // How far past its cell a texel can still bleed in: bilinear filtering reaches one texel,
    // and the first mip level (as minifying by up to 2 samples it) a few more.
    static constexpr int kMarginTexels = 4;

    TextureCoverage() = default;
    // A texture without pixels gives a grid with no cells (that covers everything).
    explicit TextureCoverage(const Texture& t);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Out-of-range cells count as showing, and as not opaque.
    bool clear(int column, int row) const;
    bool opaque(int column, int row) const;
    // No cell is clear: trimming would save nothing.
    bool solid() const { return clearCells_ == 0; }

    // What of a layer shows anything, in the layer's own texture coordinates (0..1 across it,
    // before its scale and offset): points and the triangles between them (three indices
    // each). Neighbouring triangles share whole edges, so the pieces join without cracks,
    // also where the opaque pieces meet the others.
    struct Trimmed {
        std::vector<Vector2> points;
        // Those over opaque cells first: the first `opaqueIndices` entries.
        std::vector<int> triangles;
        std::size_t opaqueIndices = 0;
        bool whole = false;  // nothing could be trimmed or told apart: draw the layer as it is
    };
    // For a layer drawn with texture coordinates `uv * scale + offset`, repeating the texture
    // when `repeat`, else clamping at its edge. Empty when the layer shows nothing at all. A
    // scale not above 0, so large that the grid would need too many pieces, or a texture
    // without clear cells whose cells are all opaque or all not gives `whole`.
    Trimmed trim(Vector2 scale, Vector2 offset, bool repeat) const;

private:
    int columns_ = 0, rows_ = 0;
    int clearCells_ = 0, opaqueCells_ = 0;
    enum Cell : std::uint8_t { kShows = 0, kClear = 1, kOpaque = 2 };
    // kClear: every texel around the cell is transparent; kOpaque: every one is opaque.
    std::vector<std::uint8_t> cells_;
    std::uint8_t cell(int column, int row) const;
};

}  // namespace engine
