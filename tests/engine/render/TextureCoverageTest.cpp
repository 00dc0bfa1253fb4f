#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/render/TextureCoverage.h"

using engine::Color32;
using engine::Texture;
using engine::TextureCoverage;
using engine::Vector2;

namespace {

// A clear texture with the given texels (x, texture row counted from the bottom) opaque.
Texture withTexels(int w, int h, const std::vector<std::pair<int, int>>& texels) {
    Texture t("t", w, h);
    // setPixel counts rows from the top while the tests count from the bottom, so row 30 of 32 is
    // stored as row 1.
    for (auto [x, row] : texels) t.setPixel(x, h - 1 - row, Color32(255, 255, 255, 255));
    return t;
}

// Twice the signed area of the triangle o, a, b: its sign tells on which side of the line from o
// to a the point b lies.
float cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool inside(const TextureCoverage::Trimmed& t, std::size_t tri, Vector2 p) {
    Vector2 a = t.points[static_cast<std::size_t>(t.triangles[tri])], b = t.points[static_cast<std::size_t>(t.triangles[tri + 1])],
            c = t.points[static_cast<std::size_t>(t.triangles[tri + 2])];
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    // Either winding is accepted. Points on an edge count as inside, so a point on a shared edge
    // would be counted for both triangles.
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

int coveredTimes(const TextureCoverage::Trimmed& t, Vector2 p) {
    int n = 0;
    for (std::size_t i = 0; i < t.triangles.size(); i += 3) n += inside(t, i, p);
    return n;
}

// Whether the texture shows anything at layer coordinate `a` by the grid.
bool shows(const TextureCoverage& c, Vector2 a, Vector2 scale, Vector2 offset, bool repeat) {
    // The layer itself ends at 0 and 1, even where its texture repeats.
    if (a.x < 0 || a.y < 0 || a.x > 1 || a.y > 1) return false;
    auto cell = [&](float t, int n) {
        int i = static_cast<int>(std::floor(t * static_cast<float>(n)));
        // The remainder of a negative number is negative in C++, so n is added before a second
        // remainder: cell -1 of 8 becomes 7. Without repeat, the border cells reach outwards
        // instead.
        return repeat ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
    };
    return !c.clear(cell(a.x * scale.x + offset.x, c.columns()), cell(a.y * scale.y + offset.y, c.rows()));
}

// How many triangles use each edge, by its two end points (in order).
using EdgeKey = std::pair<std::pair<float, float>, std::pair<float, float>>;
using EdgeUses = std::map<EdgeKey, int>;
EdgeKey edgeKey(const TextureCoverage::Trimmed& t, int p, int q) {
    Vector2 a = t.points[static_cast<std::size_t>(p)], b = t.points[static_cast<std::size_t>(q)];
    std::pair pa{a.x, a.y}, pb{b.x, b.y};
    return pa < pb ? EdgeKey{pa, pb} : EdgeKey{pb, pa};
}
EdgeUses edgeUses(const TextureCoverage::Trimmed& t) {
    EdgeUses uses;
    for (std::size_t k = 0; k < t.triangles.size(); k += 3)
        for (int e = 0; e < 3; ++e) ++uses[edgeKey(t, t.triangles[k + e], t.triangles[k + (e + 1) % 3])];
    return uses;
}

}  // namespace

TEST(TextureCoverage, CellsAreClearOnlyWhenNothingShowsWithinTheFilterMargin) {
    // 4 x 2 cells either way: 64 x 32 texels in cells of 16 with a margin of 4, or (the fine
    // grid of a texture drawn magnified) 32 x 16 in cells of 8 with a margin of 1. Margins
    // wrap round the edges.
    struct Case {
        const char* label;
        bool fine;
        std::pair<int, int> texel;
        std::vector<std::pair<int, int>> showing;  // every other cell is clear
    } const cases[] = {
        {"inside a cell", false, {24, 8}, {{1, 0}}},
        {"near a cell's edge", false, {19, 5}, {{0, 0}, {1, 0}}},
        {"just past the margin", false, {20, 5}, {{1, 0}}},
        {"near a row's edge", false, {24, 14}, {{1, 0}, {1, 1}}},
        {"across the texture's edge", false, {1, 30}, {{0, 1}, {3, 1}, {0, 0}, {3, 0}}},
        {"fine: inside a cell", true, {12, 4}, {{1, 0}}},
        {"fine: on a cell's first column", true, {16, 4}, {{1, 0}, {2, 0}}},
        {"fine: in the texture's corner", true, {31, 15}, {{3, 1}, {0, 1}, {3, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextureCoverage cov = c.fine ? TextureCoverage(withTexels(32, 16, {c.texel}), TextureCoverage::kFineCellTexels,
                                                       TextureCoverage::kFineMarginTexels)
                                     : TextureCoverage(withTexels(64, 32, {c.texel}));
        ASSERT_EQ(cov.columns(), 4);
        ASSERT_EQ(cov.rows(), 2);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col) {
                bool expectShowing = std::find(c.showing.begin(), c.showing.end(), std::pair{col, row}) != c.showing.end();
                EXPECT_EQ(cov.clear(col, row), !expectShowing) << "cell " << col << ", " << row;
            }
    }
    // A translucent texel shows too; a texture of one cell rounds up.
    Texture faint("faint", 10, 10);
    faint.setPixel(5, 5, Color32(255, 255, 255, 1));
    TextureCoverage small(faint);
    EXPECT_EQ(small.columns(), 1);
    EXPECT_FALSE(small.clear(0, 0));
    EXPECT_TRUE(small.solid());
}

TEST(TextureCoverage, TrimmedPiecesCoverExactlyWhatShowsWithoutCracks) {
    // Showing texels scattered over a 128 x 64 texture (8 x 4 cells).
    Texture t = withTexels(128, 64, {{8, 8}, {40, 8}, {90, 40}, {100, 56}, {120, 24}, {60, 60}});
    TextureCoverage cov(t);
    ASSERT_FALSE(cov.solid());
    struct Case {
        Vector2 scale, offset;
        bool repeat;
    } const cases[] = {
        {{1, 1}, {0, 0}, true},      {{3, 1}, {0.37f, 0}, true},  {{2.5f, 1.5f}, {-0.8f, 0.2f}, true},
        {{0.6f, 0.5f}, {0.3f, 0.25f}, false}, {{2, 1}, {-0.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.x << "," << c.scale.y << " offset " << c.offset.x << ","
                                        << c.offset.y << (c.repeat ? " repeat" : " clamp"));
        TextureCoverage::Trimmed trimmed = cov.trim(c.scale, c.offset, c.repeat);
        ASSERT_FALSE(trimmed.whole);
        ASSERT_FALSE(trimmed.triangles.empty());
        // Every point of the layer is covered once where the grid says it shows, else never.
        const int n = 157;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Off the grid's lines and diagonals, where a point would touch two pieces.
                Vector2 a((static_cast<float>(i) + 0.31f) / n, (static_cast<float>(j) + 0.73f) / n);
                ASSERT_EQ(coveredTimes(trimmed, a), shows(cov, a, c.scale, c.offset, c.repeat) ? 1 : 0)
                    << "at " << a.x << ", " << a.y;
            }
        // An edge used by one triangle only must be the outline: nothing shows just across it
        // (a piece ending part-way along a neighbour's edge would leave a crack on screen).
        EdgeUses edges = edgeUses(trimmed);
        for (std::size_t k = 0; k < trimmed.triangles.size(); k += 3)
            for (int e = 0; e < 3; ++e) {
                int p = trimmed.triangles[k + e], q = trimmed.triangles[k + (e + 1) % 3];
                int uses = edges[edgeKey(trimmed, p, q)];
                ASSERT_LE(uses, 2);
                if (uses == 2) continue;
                Vector2 a = trimmed.points[static_cast<std::size_t>(p)], b = trimmed.points[static_cast<std::size_t>(q)];
                Vector2 mid((a.x + b.x) / 2, (a.y + b.y) / 2), along(b.x - a.x, b.y - a.y);
                Vector2 normal(-along.y / along.magnitude() * 1e-4f, along.x / along.magnitude() * 1e-4f);
                int sides = shows(cov, {mid.x + normal.x, mid.y + normal.y}, c.scale, c.offset, c.repeat) +
                            shows(cov, {mid.x - normal.x, mid.y - normal.y}, c.scale, c.offset, c.repeat);
                EXPECT_EQ(sides, 1) << "an inner edge at " << mid.x << ", " << mid.y << " belongs to one piece";
            }
    }
}

TEST(TextureCoverage, OpaqueCellsComeFirstAndMeetTheOthersWithoutCracks) {
    // 64 x 32 texels, 4 x 2 cells: opaque but for a clear column (x 0..7) and one translucent
    // texel. A cell is opaque only when its texels and those within the margin all are.
    Texture t("t", 64, 32, Color32(255, 255, 255, 255));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 8; ++x) t.setPixel(x, y, Color32(0, 0, 0, 0));
    t.setPixel(50, 31 - 20, Color32(255, 255, 255, 200));  // texture row 20, in cell (3, 1)
    TextureCoverage cov(t);
    // Column 0 reaches the clear texels; so does column 3 (the margin wraps round to x 0..3).
    // Columns 1 and 2 are opaque except cell (2, 1), whose margin reaches x 50 at row 20.
    const bool opaque[2][4] = {{false, true, true, false}, {false, true, false, false}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(cov.opaque(col, row), opaque[row][col]) << "cell " << col << ", " << row;
            EXPECT_FALSE(cov.clear(col, row)) << "every cell shows something";
        }
    EXPECT_FALSE(cov.opaque(-1, 0));
    EXPECT_FALSE(cov.opaque(4, 0));

    for (auto [scale, offset] : {std::pair{Vector2(1, 1), Vector2(0, 0)}, {Vector2(2.5f, 1), Vector2(0.3f, 0)}}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale.x);
        TextureCoverage::Trimmed trimmed = cov.trim(scale, offset, true);
        ASSERT_FALSE(trimmed.whole);
        ASSERT_GT(trimmed.opaqueIndices, 0u);
        ASSERT_LT(trimmed.opaqueIndices, trimmed.triangles.size());
        TextureCoverage::Trimmed opaquePart = trimmed, restPart = trimmed;
        opaquePart.triangles.resize(trimmed.opaqueIndices);
        restPart.triangles.erase(restPart.triangles.begin(), restPart.triangles.begin() + static_cast<long>(trimmed.opaqueIndices));
        const int n = 97;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                Vector2 a((static_cast<float>(i) + 0.31f) / n, (static_cast<float>(j) + 0.73f) / n);
                int col = static_cast<int>(std::floor((a.x * scale.x + offset.x) * 4));
                col = ((col % 4) + 4) % 4;  // the texture repeats
                int row = std::clamp(static_cast<int>(std::floor(a.y * 2)), 0, 1);
                bool o = cov.opaque(col, row);
                ASSERT_EQ(coveredTimes(opaquePart, a), o ? 1 : 0) << "at " << a.x << ", " << a.y;
                ASSERT_EQ(coveredTimes(restPart, a), o ? 0 : 1) << "at " << a.x << ", " << a.y;
            }
        // Where an opaque piece meets another, both have the same points along the edge.
        EdgeUses edges = edgeUses(trimmed);
        for (const auto& [edge, uses] : edges) {
            auto [a, b] = edge;
            bool outline = (a.first == b.first && (a.first == 0 || a.first == 1)) ||
                           (a.second == b.second && (a.second == 0 || a.second == 1));
            EXPECT_EQ(uses, outline ? 1 : 2) << "edge from " << a.first << "," << a.second << " to " << b.first << ","
                                             << b.second;
        }
    }
}

TEST(TextureCoverage, CellsFainterThanAskedAreLeftOut) {
    // 64 x 32 texels, 4 x 2 cells: faint all over, with one stronger texel in cell (1, 0).
    Texture t("t", 64, 32, Color32(255, 255, 255, 100));
    t.setPixel(24, 31 - 8, Color32(255, 255, 255, 200));
    TextureCoverage cov(t);
    EXPECT_TRUE(cov.trim({1, 1}, {0, 0}, true).whole) << "nothing clear, nothing opaque: nothing to tell apart";
    EXPECT_FALSE(cov.shows(0, 0, 128));
    EXPECT_TRUE(cov.shows(1, 0, 128));
    EXPECT_TRUE(cov.shows(0, 0, 100));
    TextureCoverage::Trimmed strong = cov.trim({1, 1}, {0, 0}, true, 128);
    ASSERT_FALSE(strong.whole);
    EXPECT_TRUE(strong.leftOut);
    for (Vector2 a : {Vector2(0.3f, 0.2f), Vector2(0.1f, 0.2f), Vector2(0.3f, 0.8f)})
        EXPECT_EQ(coveredTimes(strong, a), a.x > 0.25f && a.x < 0.5f && a.y < 0.5f ? 1 : 0) << "at " << a.x << ", " << a.y;
}

TEST(TextureCoverage, ClearAndSolidLayersAndUnusualScales) {
    TextureCoverage clear(Texture("clear", 64, 64));
    // Two results need telling apart: whole asks for the untrimmed layer, while no triangles
    // without whole means that there is nothing to draw.
    EXPECT_FALSE(clear.trim({1, 1}, {0, 0}, true).whole);
    EXPECT_TRUE(clear.trim({1, 1}, {0, 0}, true).triangles.empty()) << "nothing of a clear layer shows";

    TextureCoverage solid(Texture("solid", 64, 64, Color32(10, 20, 30, 255)));
    EXPECT_TRUE(solid.trim({1, 1}, {0, 0}, true).whole);

    TextureCoverage some(withTexels(64, 64, {{5, 5}}));
    EXPECT_TRUE(some.trim({-1, 1}, {0, 0}, true).whole) << "a mirrored layer is drawn whole";
    EXPECT_TRUE(some.trim({0, 1}, {0, 0}, true).whole);
    // The texture has 4 columns of cells, so 5000 repeats would cross 20000 of them.
    EXPECT_TRUE(some.trim({5000, 1}, {0, 0}, true).whole) << "too many pieces";
    EXPECT_TRUE(some.trim({1, 1}, {NAN, 0}, true).whole);
    // A texture without any texels has no grid to cut by, so the layer stays whole.
    EXPECT_TRUE(TextureCoverage(Texture()).trim({1, 1}, {0, 0}, true).whole);
}
