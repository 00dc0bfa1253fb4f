#pragma once
// Simple solids as meshes, for models built from parts instead of modelling files.
//
// Every primitive is made to fill the box `size` centred on the origin (a quad lies in the
// x-y plane, facing -z, towards a camera that looks along +z). Axis-symmetric shapes stand
// on the y axis; the wedge rises from -x to its tall edge at +x (a ramp launching towards +x).
// A non-uniform size stretches the shape: positions are scaled and the normals are carried
// along by the inverse scale, so they stay perpendicular to the stretched surface.
//
// Winding: a triangle (a, b, c) faces the side from which its corners run clockwise, which in
// the left-handed frame is the side Vector3::Cross(b - a, c - a) points to. Every triangle of
// a primitive faces outwards (away from the solid), as physics ray casts expect of a front
// face; the GL renderer draws both sides anyway.
//
// Vertex normals are smooth on curved surfaces and flat on planar faces; shapes with few
// sides (at most 8 around) are faceted. Texture coordinates run 0..1 over each face, or once
// around (u) and along (v) a curved surface. Vertex colours are white shaded slightly darker
// towards the bottom (to 0.78), so an unlit model still reads as round; the material colour
// multiplies them.
//
// Round shapes also carry coarser stand-ins (Mesh::lods) for when they cover only a few pixels
// on screen: each is the same shape with fewer segments, used only while its outline stays
// within half a pixel of the full one's.
//
// The same desc always gives the same mesh.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveKind { Box, Sphere, Cylinder, Capsule, Cone, Wedge, Ring, Tube, Quad };

struct ShapeDescription {
    PrimitiveKind kind = PrimitiveKind::Box;
    // The extents of the primitive (quad: x and y only). Every used component must be > 0.
    Vector3 size = Vector3::one();
    // Divisions around the axis (sphere, cylinder, capsule, cone, ring, tube); 0: the kind's
    // default. At least 3.
    int segments = 0;
    // Divisions from pole to pole (sphere, capsule) or around the ring's cross-section; 0:
    // the kind's default.
    int rings = 0;
    // Ring and tube: the hole's diameter as a fraction of the outer diameter, in (0, 1).
    float inner = 0.5f;
    // Ring: how much of a full turn it covers, degrees in (0, 360]; open ends are capped.
    float arc = 360;

    // Identifies the mesh this desc gives (for sharing meshes); equal descriptions, equal keys.
    std::string key() const;
};

const char* primitiveKindName(PrimitiveKind kind);  // "box", "sphere", ...
std::optional<PrimitiveKind> primitiveKindFromName(std::string_view name);

// Why the desc cannot be made (a size not > 0, too few segments, ...); nothing when it can.
std::optional<std::string> checkPrimitive(const ShapeDescription& desc);

// The mesh of a valid desc, named after its key; an invalid desc gives an empty mesh.
Mesh makePrimitive(const ShapeDescription& desc);

}  // namespace engine
