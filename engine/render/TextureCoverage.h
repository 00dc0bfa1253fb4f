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
    // A finer grid for a texture only ever magnified (drawn without its mipmaps), where the
    // filter reaches one texel past a cell.
    static constexpr int kFineCellTexels = 8;
    static constexpr int kFineMarginTexels = 1;

    TextureCoverage() = default;
    // A texture without pixels gives a grid with no cells (that covers everything).
    explicit TextureCoverage(const Texture& t, int cellTexels = kCellTexels, int marginTexels = kMarginTexels);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Out-of-range cells count as showing, and as not opaque.
    bool clear(int column, int row) const;
    bool opaque(int column, int row) const;
    // Whether anything around the cell reaches the alpha `faintest` (of 255).
    bool shows(int column, int row, std::uint8_t faintest) const;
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
        bool whole = false;     // nothing could be trimmed or told apart: draw the layer as it is
        bool leftOut = false;   // some cells are left out (the pieces do not cover the layer)
    };
    // For a layer drawn with texture coordinates `uv * scale + offset`, repeating the texture
    // when `repeat`, else clamping at its edge, and leaving out the cells that nowhere reach
    // the alpha `faintest` (a surface that discards fragments fainter than that shows nothing
    // there). Empty when the layer shows nothing at all. A scale not above 0, so large that
    // the grid would need too many pieces, or a texture with no cell left out whose cells are
    // all opaque or all not gives `whole`.
    Trimmed trim(Vector2 scale, Vector2 offset, bool repeat, std::uint8_t faintest = 1) const;
    // The same into `out`, whose lists keep their storage (a renderer trims layers every frame).
    void trim(Vector2 scale, Vector2 offset, bool repeat, std::uint8_t faintest, Trimmed& out) const;

private:
    int columns_ = 0, rows_ = 0;
    int clearCells_ = 0, opaqueCells_ = 0;
    // The least and most alpha of the texels in and around each cell.
    std::vector<std::uint8_t> cellMin_, cellMax_;
    std::size_t index(int column, int row) const;  // past the end when out of range
};

}  // namespace engine
