#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "engine/render/Primitives.h"

using engine::Mesh;
using engine::PrimitiveKind;
using engine::ShapeDescription;
using engine::Vector3;

namespace {

// A point inside the solid near `p`, from which the surface at `p` must face away.
using Core = std::function<Vector3(Vector3 p)>;

struct Case {
    const char* label;
    ShapeDescription desc;
    Core core;
    // False for a flat layer, whose border edges belong to one triangle only, so the edge pairing
    // check is skipped.
    bool closed = true;
};

// Enough for convex shapes with the origin strictly inside; shapes with a hole need a core that
// moves with the point.
Vector3 origin(Vector3) { return {}; }

// Only the fields the cases vary are set, and the rest keep their defaults. A segment count of 0
// is accepted, unlike 2, which the refusal test expects to fail for a cone.
ShapeDescription describeShape(PrimitiveKind k, Vector3 size, int segments = 0, float inner = 0.5f, float arc = 360) {
    ShapeDescription s;
    s.kind = k;
    s.size = size;
    s.segments = segments;
    s.inner = inner;
    s.arc = arc;
    return s;
}

std::vector<Case> cases() {
    constexpr float pi = std::numbers::pi_v<float>;
    // The axis segment of a capsule 0.6 wide and 2 tall: its ends are round with radius 0.3.
    Core capsuleAxis = [](Vector3 p) { return Vector3(0, std::clamp(p.y, -0.7f, 0.7f), 0); };
    // The centre line of a ring 2 across with a hole of 1: radius 0.75, clamped inside its arc.
    auto ringCentre = [pi](float arcDegrees, int segments) {
        return [=](Vector3 p) {
            // The margin is half a segment, which keeps the core off the flat ends of an open
            // ring. For 180 degrees in 16 segments it is 5.625 degrees, so a point on the end at
            // angle 0 gets a core at 5.625 and that end must face away from it.
            float arc = arcDegrees * pi / 180, margin = arc / static_cast<float>(segments) / 2;
            float a = std::atan2(p.z, p.x);
            if (a < 0 && arcDegrees >= 360) a += 2 * pi;
            // atan2 gives -180 to 180 degrees, so angles past the half turn come back negative and
            // need a full turn added. Rounding can put the far end of a half ring at -180, which
            // becomes 180 and is clamped to 174.375. A value just below 0 is taken as rounding at
            // the near end and clamped to the margin instead.
            if (arcDegrees < 360) a = std::clamp(a < -margin ? a + 2 * pi : a, margin, arc - margin);
            return Vector3(0.75f * std::cos(a), 0, 0.75f * std::sin(a));
        };
    };
    // Mid-way through the wall of a tube 1 across with a hole of 0.5.
    Core tubeWall = [](Vector3 p) {
        // The core lies at radius 0.375, between the hole's 0.25 and the outer 0.5, so the inner
        // wall must face the axis and the outer wall away from it. It also works for the hexagon,
        // where the middles of the flat sides lie at about 0.217 and 0.433.
        Vector3 flat(p.x, 0, p.z);
        return flat.normalized() * 0.375f;
    };
    // The wedge cannot use the origin, which would lie on its slope and make the dot product zero.
    // Its core is the centroid of the triangle (-1.5, -0.5), (1.5, -0.5), (1.5, 0.5). The quad has
    // no inside, so its core sits one unit behind each point, and facing away from it means facing
    // negative z.
    return {
        {"box", describeShape(PrimitiveKind::Box, {2, 1, 0.5f}), origin},
        {"sphere stretched", describeShape(PrimitiveKind::Sphere, {1, 2, 0.5f}), origin},
        {"sphere coarse", describeShape(PrimitiveKind::Sphere, {1, 1, 1}, 5), origin},
        {"cylinder smooth", describeShape(PrimitiveKind::Cylinder, {1, 3, 1}), origin},
        {"cylinder faceted", describeShape(PrimitiveKind::Cylinder, {2, 0.2f, 2}, 6), origin},
        {"capsule", describeShape(PrimitiveKind::Capsule, {0.6f, 2, 0.6f}), capsuleAxis},
        {"cone smooth", describeShape(PrimitiveKind::Cone, {1, 2, 1}), origin},
        {"cone faceted", describeShape(PrimitiveKind::Cone, {1, 1, 1}, 4), origin},
        {"wedge", describeShape(PrimitiveKind::Wedge, {3, 1, 2}), [](Vector3) { return Vector3(0.5f, -1.0f / 6, 0); }},
        {"ring", describeShape(PrimitiveKind::Ring, {2, 0.5f, 2}, 16), ringCentre(360, 16)},
        {"ring half", describeShape(PrimitiveKind::Ring, {2, 0.5f, 2}, 16, 0.5f, 180), ringCentre(180, 16)},
        {"tube hex", describeShape(PrimitiveKind::Tube, {1, 0.4f, 1}, 6), tubeWall},
        {"tube smooth", describeShape(PrimitiveKind::Tube, {1, 0.4f, 1}, 20), tubeWall},
        {"quad", describeShape(PrimitiveKind::Quad, {4, 2, 0}), [](Vector3 p) { return Vector3(p.x, p.y, 1); }, false},
    };
}

std::tuple<long, long, long> snap(Vector3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

}  // namespace

// The shape itself and each of its coarser stand-ins.
std::vector<std::pair<std::string, Mesh>> withCoarserVersions(const ShapeDescription& desc) {
    Mesh full = engine::makePrimitive(desc);
    std::vector<std::pair<std::string, Mesh>> out;
    for (const engine::MeshLod& lod : full.lods) out.emplace_back(fmt::format("lod for {} px", lod.maxScreenRadius), *lod.mesh);
    out.emplace_back("full", std::move(full));
    return out;
}

TEST(Primitives, EveryShapeFacesOutwardsWithConsistentWinding) {
    for (const Case& c : cases())
      for (const auto& [which, m] : withCoarserVersions(c.desc)) {
        SCOPED_TRACE(c.label);
        SCOPED_TRACE(which);
        ASSERT_FALSE(engine::checkPrimitive(c.desc).has_value());
        std::size_t n = m.vertices.size();
        ASSERT_GT(n, 0u);
        // These are ASSERTs because the loops below index the arrays side by side and would read
        // out of range if the sizes differed.
        ASSERT_EQ(m.normals.size(), n);
        ASSERT_EQ(m.uv.size(), n);
        ASSERT_EQ(m.colors.size(), n);
        ASSERT_EQ(m.triangles.size() % 3, 0u);
        ASSERT_GT(m.triangles.size(), 0u);
        EXPECT_EQ(m.name, c.desc.key());

        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(m.normals[i].magnitude(), 1, 1e-4) << "vertex " << i;
            // The normal must point away from the core, so a surface turned inside out fails even
            // when its winding agrees with its normals.
            EXPECT_GT(Vector3::Dot(m.normals[i], m.vertices[i] - c.core(m.vertices[i])), 0) << "vertex " << i;
            EXPECT_GE(m.uv[i].x, -1e-5f);
            EXPECT_LE(m.uv[i].x, 1 + 1e-5f);
            EXPECT_GE(m.uv[i].y, -1e-5f);
            EXPECT_LE(m.uv[i].y, 1 + 1e-5f);
        }
        // Directed edges by position: a closed, consistently wound surface uses each edge once
        // in each direction.
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
            int ia = m.triangles[t], ib = m.triangles[t + 1], ic = m.triangles[t + 2];
            // The signs are tested before the cast, as a negative index would turn into a huge
            // unsigned one.
            ASSERT_TRUE(ia >= 0 && ib >= 0 && ic >= 0 && static_cast<std::size_t>(std::max({ia, ib, ic})) < n);
            Vector3 a = m.vertices[ia], b = m.vertices[ib], cc = m.vertices[ic];
            Vector3 face = Vector3::Cross(b - a, cc - a);
            ASSERT_GT(face.magnitude(), 0) << "triangle " << t / 3 << " has no area";
            Vector3 centroid = (a + b + cc) * (1.0f / 3);
            // The cross product follows the vertex order, so this ties the winding to the stored
            // normals. The next check ties it to the solid itself.
            EXPECT_GT(Vector3::Dot(face, m.normals[ia] + m.normals[ib] + m.normals[ic]), 0) << "triangle " << t / 3;
            EXPECT_GT(Vector3::Dot(face, centroid - c.core(centroid)), 0) << "triangle " << t / 3 << " faces inwards";
            // Two neighbours wound the same way run along their shared edge in opposite
            // directions, so a flipped triangle shows up as one direction counted twice and the
            // other lacking.
            for (auto [p, q] : {std::pair{a, b}, std::pair{b, cc}, std::pair{cc, a}}) ++edges[{snap(p), snap(q)}];
        }
        if (c.closed)
            for (const auto& [edge, count] : edges) {
                EXPECT_EQ(count, 1) << "an edge is used twice the same way";
                auto back = edges.find({edge.second, edge.first});
                EXPECT_TRUE(back != edges.end() && back->second == 1) << "an open or flipped edge";
            }
    }
}

TEST(Primitives, FillTheirSizeCentredOnTheOrigin) {
    for (const Case& c : cases()) {
        // Half a ring does not reach both sides of its box in z.
        if (c.desc.kind == PrimitiveKind::Ring && c.desc.arc < 360) continue;
        SCOPED_TRACE(c.label);
        Mesh m = engine::makePrimitive(c.desc);
        Vector3 size = c.desc.size;
        if (c.desc.kind == PrimitiveKind::Quad) size.z = 0;
        // Faceted round shapes reach their radius only at their corners.
        float slack = c.desc.segments > 0 && c.desc.segments <= 8 ? 0.15f * std::max(size.x, size.z) : 1e-4f;
        // The slack applies to x and z only. The six-sided cylinder 2 across gets 0.3: its corners
        // reach 1 on one axis while its flat sides reach about 0.866 on the other, within the
        // allowed 0.7 to 1.
        Vector3 lo = m.bounds().min, hi = m.bounds().max;
        EXPECT_NEAR(hi.y, size.y / 2, 1e-4);
        EXPECT_NEAR(lo.y, -size.y / 2, 1e-4);
        EXPECT_LE(hi.x, size.x / 2 + 1e-4f);
        EXPECT_GE(hi.x, size.x / 2 - slack);
        EXPECT_LE(hi.z, size.z / 2 + 1e-4f);
        EXPECT_GE(hi.z, size.z / 2 - slack);
        // With an odd number of sides a corner faces a flat side, so the box is slightly off
        // centre. For 5 sides and radius 0.5 that is 0.5 against about 0.405, within the slack of
        // 0.15.
        EXPECT_NEAR(lo.x + hi.x, 0, slack);
    }
}

TEST(Primitives, CountsFollowTheDivisions) {
    ShapeDescription box;
    Mesh b = engine::makePrimitive(box);
    EXPECT_EQ(b.vertices.size(), 24u);  // four corners per face, so each face keeps its normal
    // Six faces of two triangles with three indices each.
    EXPECT_EQ(b.triangles.size(), 36u);

    ShapeDescription quad;
    quad.kind = PrimitiveKind::Quad;
    quad.size = {2, 1, 0};
    Mesh q = engine::makePrimitive(quad);
    EXPECT_EQ(q.vertices.size(), 4u);
    EXPECT_EQ(q.triangles.size(), 6u);
    for (Vector3 n : q.normals) EXPECT_EQ(n, Vector3::back()) << "a flat layer faces the camera";
    // Texture (0, 0) at the bottom left, as the camera sees it.
    for (std::size_t i = 0; i < 4; ++i) {
        // The quad is 2 wide and 1 high, so x from -1 to 1 is halved before the shift, while y
        // from -0.5 to 0.5 is only shifted.
        EXPECT_FLOAT_EQ(q.uv[i].x, q.vertices[i].x / 2 + 0.5f);
        EXPECT_FLOAT_EQ(q.uv[i].y, q.vertices[i].y + 0.5f);
    }

    ShapeDescription sphere;
    sphere.kind = PrimitiveKind::Sphere;
    sphere.segments = 8;
    sphere.rings = 4;
    Mesh s = engine::makePrimitive(sphere);
    // Eight segments need nine columns, because the first and last share a place but not a texture
    // coordinate. Four rings need five rows.
    EXPECT_EQ(s.vertices.size(), 9u * 5u);         // a seam column and one row per latitude
    EXPECT_EQ(s.triangles.size(), 3u * 8 * (2 * 4 - 2));  // the pole quads lose their empty half

    ShapeDescription hex;
    hex.kind = PrimitiveKind::Tube;
    hex.segments = 6;
    Mesh h = engine::makePrimitive(hex);
    EXPECT_EQ(h.triangles.size(), 3u * 6 * 2 * 4);  // outer, inner, top and bottom quads
}

TEST(Primitives, RoundShapesCarryCoarserVersionsThatKeepTheirOutline) {
    struct Expect {
        const char* label;
        ShapeDescription desc;
        std::size_t lods;
    };
    const Expect table[] = {
        {"sphere", describeShape(PrimitiveKind::Sphere, {1, 1, 1}), 2},
        {"capsule", describeShape(PrimitiveKind::Capsule, {0.6f, 2, 0.6f}), 2},
        {"cylinder", describeShape(PrimitiveKind::Cylinder, {1, 3, 1}), 2},  // never faceted
        {"ring of 16", describeShape(PrimitiveKind::Ring, {2, 0.5f, 2}, 16), 1},
        {"sphere of 5", describeShape(PrimitiveKind::Sphere, {1, 1, 1}, 5), 0},
        {"cylinder of 10", describeShape(PrimitiveKind::Cylinder, {1, 1, 1}, 10), 0},
        {"box", describeShape(PrimitiveKind::Box, {1, 1, 1}), 0},
        {"quad", describeShape(PrimitiveKind::Quad, {1, 1, 0}), 0},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.label);
        Mesh full = engine::makePrimitive(e.desc);
        ASSERT_EQ(full.lods.size(), e.lods);
        std::size_t previous = 0;
        float previousRadius = 0;
        for (const engine::MeshLod& lod : full.lods) {
            EXPECT_EQ(lod.forVersion, full.version());
            EXPECT_EQ(lod.mesh->name, full.name);
            EXPECT_TRUE(lod.mesh->lods.empty());
            std::size_t tris = lod.mesh->triangles.size();
            EXPECT_LT(tris, full.triangles.size());
            EXPECT_GT(tris, previous) << "coarsest first";
            EXPECT_GT(lod.maxScreenRadius, previousRadius);
            EXPECT_GE(lod.maxScreenRadius, 3.0f) << "a stand-in serves at least a few pixels";
            previous = tris;
            previousRadius = lod.maxScreenRadius;
            // At its largest size on screen the stand-in's box is within half a pixel of the full one.
            float halfPixel = 0.5f * full.bounds().size().magnitude() / 2 / lod.maxScreenRadius;
            EXPECT_LE((lod.mesh->bounds().min - full.bounds().min).magnitude(), halfPixel);
            EXPECT_LE((lod.mesh->bounds().max - full.bounds().max).magnitude(), halfPixel);
        }
        // The radius each serves grows until the full mesh takes over.
        if (!full.lods.empty()) {
            // A very small radius picks the first entry, and one past the last entry's limit gives
            // null, which means the full mesh is to be drawn.
            EXPECT_EQ(full.lodFor(0.5f), &full.lods.front().mesh);
            EXPECT_EQ(full.lodFor(full.lods.back().maxScreenRadius + 1), nullptr);
        }
    }
}

TEST(Primitives, AStandInIsDroppedOnceTheMeshChanges) {
    Mesh m = engine::makePrimitive(describeShape(PrimitiveKind::Sphere, {1, 1, 1}));
    ASSERT_NE(m.lodFor(1), nullptr);
    m.vertices[0] = Vector3(0, 5, 0);
    m.recalculateBounds();
    EXPECT_EQ(m.lodFor(1), nullptr) << "the stand-in no longer looks like the mesh";
    m.clear();
    EXPECT_TRUE(m.lods.empty());
}

TEST(Primitives, ShadingDarkensTowardsTheBottomAndIsRepeatable) {
    ShapeDescription desc;
    desc.kind = PrimitiveKind::Capsule;
    desc.size = {1, 3, 1};
    Mesh a = engine::makePrimitive(desc), b = engine::makePrimitive(desc);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        // Compared exactly, since the same description must repeat the same arithmetic.
        EXPECT_EQ(a.vertices[i], b.vertices[i]);
        // Dividing by the height of 3 maps y to 0 at the bottom and 1 at the top, so the shade
        // runs from 0.78 through 0.89 at the middle to 1.
        float expected = 0.78f + 0.22f * (a.vertices[i].y / 3 + 0.5f);
        EXPECT_NEAR(a.colors[i].r, expected, 1e-4) << "vertex " << i;
    }
}

TEST(Primitives, BadShapeDescriptionsAreRefusedAndGiveNothing) {
    // The rows cover zero, negative and NaN sizes, too few segments, a hole as wide as the tube,
    // an empty arc and a quad without height. A zero z is no fault in a quad, as the cases above
    // show.
    const ShapeDescription bad[] = {
        describeShape(PrimitiveKind::Box, {0, 1, 1}),
        describeShape(PrimitiveKind::Sphere, {1, -1, 1}),
        describeShape(PrimitiveKind::Cylinder, {1, 1, NAN}),
        describeShape(PrimitiveKind::Cone, {1, 1, 1}, 2),
        describeShape(PrimitiveKind::Tube, {1, 1, 1}, 6, 1.0f),
        describeShape(PrimitiveKind::Ring, {1, 1, 1}, 0, 0.5f, 0),
        describeShape(PrimitiveKind::Quad, {1, 0, 0}),
    };
    for (const ShapeDescription& s : bad) {
        SCOPED_TRACE(s.key());
        EXPECT_TRUE(engine::checkPrimitive(s).has_value());
        // A caller that skips checkPrimitive gets an empty mesh, not a broken one.
        EXPECT_TRUE(engine::makePrimitive(s).vertices.empty());
    }
    EXPECT_EQ(engine::primitiveKindFromName("wedge"), PrimitiveKind::Wedge);
    EXPECT_FALSE(engine::primitiveKindFromName("teapot").has_value());
}
