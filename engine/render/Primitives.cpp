#include "engine/render/Primitives.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kFacetedMaxSegments = 8;

struct Defaults {
    int segments;
    int rings;
};

Defaults defaultsOf(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::Sphere: return {24, 12};
        case PrimitiveKind::Capsule: return {24, 12};
        case PrimitiveKind::Ring: return {32, 12};
        case PrimitiveKind::Cylinder:
        case PrimitiveKind::Cone:
        case PrimitiveKind::Tube: return {24, 1};
        default: return {1, 1};
    }
}

bool usesSegments(PrimitiveKind kind) {
    return kind != PrimitiveKind::Box && kind != PrimitiveKind::Wedge && kind != PrimitiveKind::Quad;
}
bool usesRings(PrimitiveKind kind) {
    return kind == PrimitiveKind::Sphere || kind == PrimitiveKind::Capsule || kind == PrimitiveKind::Ring;
}

// Collects vertices in the unit shape's own space and turns every triangle to face the way
// its vertex normals point; finish() stretches the result to the wanted size.
class Builder {
public:
    // `shadeHeight` maps a vertex's y to 0..1 (bottom..top) for the vertex colour.
    explicit Builder(float shadeHeight = 1) : shadeHeight_(shadeHeight) {}

    int vertex(Vector3 p, Vector3 n, Vector2 uv) {
        mesh_.vertices.push_back(p);
        mesh_.normals.push_back(n.normalized());
        mesh_.uv.push_back(uv);
        float up = std::clamp(p.y / shadeHeight_ + 0.5f, 0.0f, 1.0f);
        float shade = 0.78f + 0.22f * up;
        mesh_.colors.push_back(Color(shade, shade, shade, 1));
        return static_cast<int>(mesh_.vertices.size()) - 1;
    }

    // A triangle facing the side its vertex normals point to; one without area is dropped.
    void triangle(int a, int b, int c) {
        const auto& p = mesh_.vertices;
        Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
        if (face.sqrMagnitude() <= 1e-14f) return;
        const auto& n = mesh_.normals;
        if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c});
    }
    // Four corners in order around the quad (either way round).
    void quad(int a, int b, int c, int d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A flat rectangle: `origin` is its (0, 0) texture corner, `u` and `v` its edges.
    void plane(Vector3 origin, Vector3 u, Vector3 v, Vector3 normal) {
        int a = vertex(origin, normal, {0, 0});
        int b = vertex(origin + u, normal, {1, 0});
        int c = vertex(origin + u + v, normal, {1, 1});
        int d = vertex(origin + v, normal, {0, 1});
        quad(a, b, c, d);
    }
    // A flat polygon around `centre` (its outline in order), planar-mapped over x and z.
    void fan(Vector3 centre, const std::vector<Vector3>& outline, Vector3 normal, bool closed) {
        auto uvOf = [](Vector3 p) { return Vector2(p.x + 0.5f, p.z + 0.5f); };
        int mid = vertex(centre, normal, uvOf(centre));
        std::vector<int> ring;
        for (Vector3 p : outline) ring.push_back(vertex(p, normal, uvOf(p)));
        std::size_t n = ring.size();
        for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) triangle(mid, ring[i], ring[(i + 1) % n]);
    }

    // Scales positions by `scale` and carries the normals along by the inverse scale.
    Mesh finish(Vector3 scale, const std::string& name) {
        for (Vector3& p : mesh_.vertices) p = Vector3::Scale(p, scale);
        Vector3 inverse(1 / scale.x, 1 / scale.y, 1 / scale.z);
        for (Vector3& n : mesh_.normals) n = Vector3::Scale(n, inverse).normalized();
        mesh_.name = name;
        mesh_.recalculateBounds();
        return std::move(mesh_);
    }

private:
    Mesh mesh_;
    float shadeHeight_;
};

Vector3 around(float angle, float radius, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

// Points of a circle about the y axis at height y, `segments` + 1 of them (the first
// repeated at the end).
std::vector<Vector3> circle(int segments, float radius, float y) {
    std::vector<Vector3> out;
    for (int i = 0; i <= segments; ++i) out.push_back(around(2 * kPi * static_cast<float>(i) / static_cast<float>(segments), radius, y));
    return out;
}

void box(Builder& b) {
    // One face per axis direction; `v` is "up" on the face as seen from outside.
    const std::array<std::pair<Vector3, Vector3>, 6> faces = {{{Vector3::back(), Vector3::up()},
                                                               {Vector3::forward(), Vector3::up()},
                                                               {Vector3::right(), Vector3::up()},
                                                               {Vector3::left(), Vector3::up()},
                                                               {Vector3::up(), Vector3::forward()},
                                                               {Vector3::down(), Vector3::back()}}};
    for (auto [n, v] : faces) {
        Vector3 u = Vector3::Cross(n, v);  // to the right, seen from outside
        b.plane(n * 0.5f - u * 0.5f - v * 0.5f, u, v, n);
    }
}

void quad(Builder& b) { b.plane({-0.5f, -0.5f, 0}, Vector3::right(), Vector3::up(), Vector3::back()); }

void wedge(Builder& b) {
    b.plane({-0.5f, -0.5f, 0.5f}, Vector3::back(), Vector3::right(), Vector3::down());  // ground
    b.plane({0.5f, -0.5f, -0.5f}, Vector3::forward(), Vector3::up(), Vector3::right());  // tall edge
    Vector3 slopeNormal = Vector3(-1, 1, 0).normalized();
    b.plane({-0.5f, -0.5f, -0.5f}, Vector3::forward(), Vector3(1, 1, 0), slopeNormal);  // the ramp
    for (float z : {-0.5f, 0.5f}) {
        Vector3 n = z < 0 ? Vector3::back() : Vector3::forward();
        int p = b.vertex({-0.5f, -0.5f, z}, n, {0, 0});
        int q = b.vertex({0.5f, -0.5f, z}, n, {1, 0});
        int r = b.vertex({0.5f, 0.5f, z}, n, {1, 1});
        b.triangle(p, q, r);
    }
}

// A surface of revolution about y through the profile points (radius, y, normal in the
// radius-y plane, v), smooth around.
void revolve(Builder& b, int segments, const std::vector<std::array<float, 5>>& profile) {
    std::vector<std::vector<int>> rows;
    for (const auto& [r, y, nr, ny, v] : profile) {
        std::vector<int> row;
        for (int i = 0; i <= segments; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(segments);
            float a = 2 * kPi * t;
            row.push_back(b.vertex(around(a, r, y), around(a, nr, ny), {t, v}));
        }
        rows.push_back(std::move(row));
    }
    for (std::size_t j = 0; j + 1 < rows.size(); ++j)
        for (int i = 0; i < segments; ++i) b.quad(rows[j][i], rows[j + 1][i], rows[j + 1][i + 1], rows[j][i + 1]);
}

// The flat sides of a prism about y between heights y0 and y1, facing out (or in).
void facetedSides(Builder& b, int segments, float radius, float y0, float y1, bool inwards) {
    auto pts = circle(segments, radius, y0);
    for (int i = 0; i < segments; ++i) {
        Vector3 p = pts[i], q = pts[i + 1];
        Vector3 n = around(2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments), inwards ? -1.0f : 1.0f, 0);
        b.plane(p, q - p, {0, y1 - y0, 0}, n);
    }
}

void cap(Builder& b, int segments, float radius, float y, bool top) {
    auto pts = circle(segments, radius, y);
    pts.pop_back();
    b.fan({0, y, 0}, pts, top ? Vector3::up() : Vector3::down(), true);
}

void cylinder(Builder& b, int segments) {
    if (segments <= kFacetedMaxSegments)
        facetedSides(b, segments, 0.5f, -0.5f, 0.5f, false);
    else
        revolve(b, segments, {{0.5f, -0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}});
    cap(b, segments, 0.5f, 0.5f, true);
    cap(b, segments, 0.5f, -0.5f, false);
}

void cone(Builder& b, int segments) {
    // Side normal of a cone of radius 0.5 and height 1: (1, 0.5) in the radius-y plane.
    if (segments <= kFacetedMaxSegments) {
        auto pts = circle(segments, 0.5f, -0.5f);
        for (int i = 0; i < segments; ++i) {
            Vector3 n = around(2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments), 1, 0.5f);
            int p = b.vertex(pts[i], n, {0, 0});
            int q = b.vertex(pts[i + 1], n, {1, 0});
            int apex = b.vertex({0, 0.5f, 0}, n, {0.5f, 1});
            b.triangle(p, apex, q);
        }
    } else {
        // The apex row repeats the tip once per segment so each keeps its own normal.
        revolve(b, segments, {{0.5f, -0.5f, 1, 0.5f, 0}, {0, 0.5f, 1, 0.5f, 1}});
    }
    cap(b, segments, 0.5f, -0.5f, false);
}

// Latitude rows from pole to pole of a sphere of radius 0.5, split at the equator by a
// straight band of `band` (capsule) or none (sphere).
void sphereLike(Builder& b, int segments, int rings, float band) {
    std::vector<std::array<float, 5>> profile;
    int half = std::max(1, rings / 2);
    float total = 1 + band;
    for (int hemi = 0; hemi < 2; ++hemi)
        for (int j = 0; j <= half; ++j) {
            float phi = (static_cast<float>(hemi * half + j) / static_cast<float>(2 * half) - 0.5f) * kPi;
            float c = std::cos(phi), s = std::sin(phi);
            float y = 0.5f * s + (hemi == 0 ? -band / 2 : band / 2);
            profile.push_back({0.5f * c, y, c, s, y / total + 0.5f});
        }
    if (band <= 0) profile.erase(profile.begin() + half);  // both halves share the equator
    revolve(b, segments, profile);
}

void ring(Builder& b, int segments, int sides, float inner, float arcDegrees) {
    float major = 0.25f * (1 + inner), minor = 0.25f * (1 - inner);
    float arc = arcDegrees * kPi / 180;
    std::vector<std::vector<int>> cols;
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        float a = arc * t;
        std::vector<int> col;
        for (int j = 0; j <= sides; ++j) {
            float s = static_cast<float>(j) / static_cast<float>(sides);
            float psi = 2 * kPi * s;
            Vector3 n = around(a, std::cos(psi), std::sin(psi));
            col.push_back(b.vertex(around(a, major, 0) + n * minor, n, {t, s}));
        }
        cols.push_back(std::move(col));
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) b.quad(cols[i][j], cols[i][j + 1], cols[i + 1][j + 1], cols[i + 1][j]);
    if (arcDegrees >= 360) return;
    for (float a : {0.0f, arc}) {
        Vector3 tangent(-std::sin(a), 0, std::cos(a));
        Vector3 n = a == 0 ? tangent * -1.0f : tangent;
        std::vector<Vector3> outline;
        for (int j = 0; j < sides; ++j) {
            float psi = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
            outline.push_back(around(a, major, 0) + around(a, std::cos(psi), std::sin(psi)) * minor);
        }
        b.fan(around(a, major, 0), outline, n, true);
    }
}

void tube(Builder& b, int segments, float inner) {
    float ri = 0.5f * inner;
    if (segments <= kFacetedMaxSegments) {
        facetedSides(b, segments, 0.5f, -0.5f, 0.5f, false);
        facetedSides(b, segments, ri, -0.5f, 0.5f, true);
    } else {
        revolve(b, segments, {{0.5f, -0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}});
        revolve(b, segments, {{ri, -0.5f, -1, 0, 0}, {ri, 0.5f, -1, 0, 1}});
    }
    for (float y : {-0.5f, 0.5f}) {
        Vector3 n = y > 0 ? Vector3::up() : Vector3::down();
        auto outer = circle(segments, 0.5f, y), hole = circle(segments, ri, y);
        auto uvOf = [](Vector3 p) { return Vector2(p.x + 0.5f, p.z + 0.5f); };
        for (int i = 0; i < segments; ++i) {
            int a = b.vertex(hole[i], n, uvOf(hole[i]));
            int c = b.vertex(outer[i], n, uvOf(outer[i]));
            int d = b.vertex(outer[i + 1], n, uvOf(outer[i + 1]));
            int e = b.vertex(hole[i + 1], n, uvOf(hole[i + 1]));
            b.quad(a, c, d, e);
        }
    }
}

bool positive(float v) { return std::isfinite(v) && v > 0; }

// The largest radius in pixels at which a circle drawn with `segments` sides stays within half
// a pixel of the true one (the gap at the middle of a side is r (1 - cos(pi / n))).
float halfPixelRadius(int segments) { return 0.5f / (1 - std::cos(kPi / static_cast<float>(segments))); }

Mesh makeShape(const ShapeDescription& desc);

// Coarser versions of a round shape, coarsest first. Shapes that turn faceted at few segments
// (cylinders, cones, tubes) keep enough to stay smooth; the others go down to six.
std::vector<MeshLod> coarserVersions(const ShapeDescription& desc, const Mesh& full) {
    std::vector<MeshLod> out;
    if (!usesSegments(desc.kind)) return out;
    Defaults d = defaultsOf(desc.kind);
    int seg = desc.segments > 0 ? desc.segments : d.segments;
    int rings = desc.rings > 0 ? desc.rings : d.rings;
    bool rounded = usesRings(desc.kind);
    const int fewest = rounded ? 6 : kFacetedMaxSegments + 1;
    for (int n : {fewest, 12}) {
        if (n * 4 >= seg * 3) continue;  // not worth a mesh of its own
        ShapeDescription coarse = desc;
        coarse.segments = n;
        float radius = halfPixelRadius(n);
        if (rounded) {
            // Rings run pole to pole (half a turn) on spheres and capsules, a full turn on rings.
            bool fullTurn = desc.kind == PrimitiveKind::Ring;
            coarse.rings = std::min(rings, std::max(fullTurn ? 6 : 4, rings * n / seg));
            int around = fullTurn ? coarse.rings : coarse.rings * 2;
            radius = std::min(radius, halfPixelRadius(around));
        }
        auto mesh = std::make_shared<Mesh>(makeShape(coarse));
        mesh->name = full.name;
        out.push_back({std::move(mesh), radius, full.version()});
    }
    return out;
}

}  // namespace

const char* primitiveKindName(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::Box: return "box";
        case PrimitiveKind::Sphere: return "sphere";
        case PrimitiveKind::Cylinder: return "cylinder";
        case PrimitiveKind::Capsule: return "capsule";
        case PrimitiveKind::Cone: return "cone";
        case PrimitiveKind::Wedge: return "wedge";
        case PrimitiveKind::Ring: return "ring";
        case PrimitiveKind::Tube: return "tube";
        case PrimitiveKind::Quad: return "quad";
    }
    return "?";
}

std::optional<PrimitiveKind> primitiveKindFromName(std::string_view name) {
    for (PrimitiveKind k : {PrimitiveKind::Box, PrimitiveKind::Sphere, PrimitiveKind::Cylinder, PrimitiveKind::Capsule,
                            PrimitiveKind::Cone, PrimitiveKind::Wedge, PrimitiveKind::Ring, PrimitiveKind::Tube,
                            PrimitiveKind::Quad})
        if (name == primitiveKindName(k)) return k;
    return std::nullopt;
}

std::string ShapeDescription::key() const {
    Defaults d = defaultsOf(kind);
    int seg = usesSegments(kind) ? (segments > 0 ? segments : d.segments) : 0;
    int rg = usesRings(kind) ? (rings > 0 ? rings : d.rings) : 0;
    float z = kind == PrimitiveKind::Quad ? 0.0f : size.z;
    std::string k = fmt::format("{} {}x{}x{} s{} r{}", primitiveKindName(kind), size.x, size.y, z, seg, rg);
    if (kind == PrimitiveKind::Ring || kind == PrimitiveKind::Tube) k += fmt::format(" i{}", inner);
    if (kind == PrimitiveKind::Ring) k += fmt::format(" a{}", arc);
    return k;
}

std::optional<std::string> checkPrimitive(const ShapeDescription& desc) {
    bool flat = desc.kind == PrimitiveKind::Quad;
    if (!positive(desc.size.x) || !positive(desc.size.y) || (!flat && !positive(desc.size.z)))
        return fmt::format("size ({}, {}, {}) must be greater than 0", desc.size.x, desc.size.y, desc.size.z);
    if (usesSegments(desc.kind) && desc.segments != 0 && (desc.segments < 3 || desc.segments > 256))
        return fmt::format("segments {} must be between 3 and 256", desc.segments);
    if (usesRings(desc.kind) && desc.rings != 0 && (desc.rings < 2 || desc.rings > 256))
        return fmt::format("rings {} must be between 2 and 256", desc.rings);
    bool holed = desc.kind == PrimitiveKind::Ring || desc.kind == PrimitiveKind::Tube;
    if (holed && !(desc.inner > 0 && desc.inner < 1)) return fmt::format("inner {} must lie between 0 and 1", desc.inner);
    if (desc.kind == PrimitiveKind::Ring && !(desc.arc > 0 && desc.arc <= 360))
        return fmt::format("arc {} must lie in (0, 360]", desc.arc);
    return std::nullopt;
}

Mesh makePrimitive(const ShapeDescription& desc) {
    if (checkPrimitive(desc)) return Mesh{};
    Mesh mesh = makeShape(desc);
    mesh.lods = coarserVersions(desc, mesh);
    return mesh;
}

namespace {

Mesh makeShape(const ShapeDescription& desc) {
    Defaults d = defaultsOf(desc.kind);
    int seg = desc.segments > 0 ? desc.segments : d.segments;
    int rings = desc.rings > 0 ? desc.rings : d.rings;
    Vector3 scale = desc.kind == PrimitiveKind::Quad ? Vector3(desc.size.x, desc.size.y, 1) : desc.size;
    switch (desc.kind) {
        case PrimitiveKind::Box: {
            Builder b;
            box(b);
            return b.finish(scale, desc.key());
        }
        case PrimitiveKind::Quad: {
            Builder b;
            quad(b);
            return b.finish(scale, desc.key());
        }
        case PrimitiveKind::Wedge: {
            Builder b;
            wedge(b);
            return b.finish(scale, desc.key());
        }
        case PrimitiveKind::Sphere: {
            Builder b;
            sphereLike(b, seg, rings, 0);
            return b.finish(scale, desc.key());
        }
        case PrimitiveKind::Capsule: {
            // Round ends of the width's radius: made at height/width units tall, then
            // stretched so that the ends stay round in x.
            float tall = std::max(1.0f, desc.size.y / desc.size.x);
            Builder b(tall);
            sphereLike(b, seg, rings, tall - 1);
            return b.finish({desc.size.x, desc.size.y / tall, desc.size.z}, desc.key());
        }
        case PrimitiveKind::Cylinder: {
            Builder b;
            cylinder(b, seg);
            return b.finish(scale, desc.key());
        }
        case PrimitiveKind::Cone: {
            Builder b;
            cone(b, seg);
            return b.finish(scale, desc.key());
        }
        case PrimitiveKind::Ring: {
            // Made with a round cross-section, then stretched to the wanted thickness.
            float thick = 0.5f * (1 - desc.inner);
            Builder b(thick);
            ring(b, seg, rings, desc.inner, desc.arc);
            return b.finish({desc.size.x, desc.size.y / thick, desc.size.z}, desc.key());
        }
        case PrimitiveKind::Tube: {
            Builder b;
            tube(b, seg, desc.inner);
            return b.finish(scale, desc.key());
        }
    }
    return Mesh{};
}

}  // namespace

}  // namespace engine
