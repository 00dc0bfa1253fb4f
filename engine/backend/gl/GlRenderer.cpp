/*
 * Draws the world through GL once per frame: the meshes and particles of each active camera, then
 * the 2D lists on top. attach loads the GL functions and init makes shaders, samplers and
 * streaming buffers; until both have worked, endFrame does nothing. endFrame calls drawFrame,
 * which calls drawCamera and draw2D, and a large screenshot runs drawFrame again. drawCamera plans
 * its surfaces first, then draws those that hide others, then the rest. Meshes and textures are
 * uploaded on first use and cached. Members mirror the blending state, the mesh program and the
 * waiting sprites, and must stay in step with GL.
 */
#include "engine/backend/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <numeric>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/TextureRegions.h"
#include "engine/ui/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"

namespace engine::gl {

namespace {

// Locations 0 to 3 must match the order in which meshAttributes lays out a vertex. uModel may be
// the identity, as drawMerged sets it after moving the vertices itself. The normal leaves here
// with any length; the fragment shader normalises it after interpolation, which would change its
// length anyway.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // scale in xy, offset in zw
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
}
)";

// Compiled with and without LIT, CUT and TEXTURED: a software rasteriser runs both sides of
// a branch, so unlit surfaces (the sky and every backdrop) would pay for the lighting anyway,
// and plain-coloured ones for sampling a white texture.
constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uAlphaCutoff;
out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec4 c = texture(uTexture, vUv) * uColor * vColor;
#else
    vec4 c = uColor * vColor;
#endif
#ifdef CUT
    if (c.a < uAlphaCutoff) discard;
#endif
#ifdef LIT
    float d = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    c.rgb *= uAmbient + uLightColor * d;
#endif
    oColor = c;
}
)";

// Positions arrive in whatever space uProjection expects: world space for particles, which pass
// the camera's matrix, and pixels for the 2D lists. Locations 0 to 2 must match the attribute
// pointers that init sets for SpriteVertex.
constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uProjection * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Compiled once per kind of sprite (see kSpriteMode...), so that none pays for what the
// others do: a plain box samples nothing, and only text reads coverage. Nothing is cut: a
// fragment too faint to show changes the picture by less than one step of colour.
constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
#if defined(COVERAGE)
    oColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#elif defined(TEXTURED)
    oColor = texture(uTexture, vUv) * vColor;
#else
    oColor = vColor;
#endif
}
)";

// The three modes index `spritePrograms_`, and init compiles one program for each, so a new mode
// needs a place there too.
constexpr int kSpriteModeColor = 0;     // a texture's colours, tinted
constexpr int kSpriteModeCoverage = 1;  // the glyph atlas: coverage in the red channel
constexpr int kSpriteModePlain = 2;     // the vertex colour alone
// Bounds a batch because init fills the sprite index buffer once, for this many quads: 4096 quads
// are 24576 indices over 16384 vertices. batchQuad flushes before a batch would outgrow it.
constexpr std::size_t kMaxBatchQuads = 4096;

// Compares exactly. Rectangles that differ by a rounding count as different, which costs one more
// flush or one more stored look.
bool sameRect(const Rect2D& a, const Rect2D& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The soft round dot that particles without a texture show.
Texture makeDot() {
    Texture t("__particle", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Measures from the pixel's centre in units of the radius, which keeps the dot
            // symmetric: columns 31 and 32 lie at -0.0156 and +0.0156.
            float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1, dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = Mathf::Clamp01(1.0f - d);
            // The square softens the rim: half-way out a is 0.5 and the alpha 64, and in the
            // corners, where d is above 1, it is 0.
            t.setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * a * 255.0f))});
        }
    return t;
}

}  // namespace

// A mesh that is one flat parallelogram with texture coordinates 0..1 over it: its corner at
// uv (0, 0), its edges towards uv (1, 0) and (0, 1), its normal and its corner colours (which
// change evenly across it). Such a mesh can be drawn in pieces that look the same.
struct FlatQuad {
    // `u` and `v` are whole edges, not unit vectors, so at({1, 1}) is the corner opposite
    // `origin`.
    Vector3 origin, u, v, normal;
    // The fourth corner's colour is not kept: flatQuadOf accepts a mesh only if it is about c10 +
    // c01 - c00, which is what colorAt gives there.
    Color c00, c10, c01;
    Vector3 at(Vector2 a) const { return origin + u * a.x + v * a.y; }
    Color colorAt(Vector2 a) const {
        return {c00.r + (c10.r - c00.r) * a.x + (c01.r - c00.r) * a.y, c00.g + (c10.g - c00.g) * a.x + (c01.g - c00.g) * a.y,
                c00.b + (c10.b - c00.b) * a.x + (c01.b - c00.b) * a.y, c00.a + (c10.a - c00.a) * a.x + (c01.a - c00.a) * a.y};
    }
};

namespace {

// Each test that fails gives nothing, and the mesh is then drawn whole from its own buffers.
// meshGpu has checked the triangle indices before calling this. Winding is not looked at:
// drawFrame turns face culling off, so a piece shows whichever way round it is wound.
std::optional<FlatQuad> flatQuadOf(const Mesh& mesh) {
    if (mesh.vertices.size() != 4 || mesh.triangles.size() != 6 || mesh.uv.size() != 4) return std::nullopt;
    int corner[2][2] = {{-1, -1}, {-1, -1}};  // [u][v]: the vertex at that uv corner
    for (int i = 0; i < 4; ++i) {
        Vector2 t = mesh.uv[static_cast<std::size_t>(i)];
        int cu = t.x == 0 ? 0 : t.x == 1 ? 1 : -1, cv = t.y == 0 ? 0 : t.y == 1 ? 1 : -1;
        // Each vertex has to sit exactly on 0 or 1 in both directions and on a corner not yet
        // taken; four such vertices fill the four corners.
        if (cu < 0 || cv < 0 || corner[cu][cv] >= 0) return std::nullopt;
        corner[cu][cv] = i;
    }
    // The two triangles must be the two halves either side of one diagonal.
    auto has = [&](int t, int v) {
        for (int k = 0; k < 3; ++k)
            if (mesh.triangles[static_cast<std::size_t>(t * 3 + k)] == v) return true;
        return false;
    };
    // With corners (0, 0), (1, 0), (1, 1), (0, 1) as vertices 0 to 3, the triangles (0, 1, 2) and
    // (0, 2, 3) share 0 and 2, so diagonalA holds. Two triangles sharing a side would overlap and
    // leave a gap, and the same half given twice shares three.
    int shared = 0;
    for (int v = 0; v < 4; ++v) shared += has(0, v) && has(1, v);
    bool diagonalA = has(0, corner[0][0]) && has(1, corner[0][0]) && has(0, corner[1][1]) && has(1, corner[1][1]);
    bool diagonalB = has(0, corner[1][0]) && has(1, corner[1][0]) && has(0, corner[0][1]) && has(1, corner[0][1]);
    if (shared != 2 || !(diagonalA || diagonalB)) return std::nullopt;
    for (int t = 0; t < 2; ++t) {
        auto idx = [&](int k) { return mesh.triangles[static_cast<std::size_t>(t * 3 + k)]; };
        // A triangle naming a vertex twice has no area, so half of the quad would be missing from
        // the original but filled when drawn in pieces.
        if (idx(0) == idx(1) || idx(1) == idx(2) || idx(0) == idx(2)) return std::nullopt;
    }
    auto p = [&](int cu, int cv) { return mesh.vertices[static_cast<std::size_t>(corner[cu][cv])]; };
    FlatQuad q;
    q.origin = p(0, 0);
    q.u = p(1, 0) - q.origin;
    q.v = p(0, 1) - q.origin;
    float extent = std::max(q.u.magnitude(), q.v.magnitude());
    // The fourth vertex must lie where the two edges lead, within a ten-thousandth of the longer
    // one: 0.001 for an edge of 10. An extent of 0 means that the mesh has shrunk to a point or
    // line.
    if (extent <= 0 || (p(1, 1) - q.at({1, 1})).magnitude() > 1e-4f * extent) return std::nullopt;
    // With no normal for each vertex `normal` stays as constructed. That does not show, since
    // `hasNormals` is false then and planSurface leaves the surface unlit.
    if (mesh.normals.size() == 4) {
        q.normal = mesh.normals[static_cast<std::size_t>(corner[0][0])];
        for (const Vector3& n : mesh.normals)
            if ((n - q.normal).magnitude() > 1e-5f) return std::nullopt;
    }
    auto c = [&](int cu, int cv) {
        // A colour list of the wrong length counts as white, the same rule meshGpu follows for the
        // uploaded vertices.
        return mesh.colors.size() == 4 ? mesh.colors[static_cast<std::size_t>(corner[cu][cv])] : Color::white();
    };
    q.c00 = c(0, 0);
    q.c10 = c(1, 0);
    q.c01 = c(0, 1);
    // Colours that do not change evenly would be interpolated differently once split.
    Color c11 = c(1, 1), even = q.colorAt({1, 1});
    if (std::fabs(c11.r - even.r) + std::fabs(c11.g - even.g) + std::fabs(c11.b - even.b) + std::fabs(c11.a - even.a) > 1e-3f)
        return std::nullopt;
    return q;
}

// Opaque surfaces cut out fragments less covered than this (see drawCamera).
constexpr float kOpaqueCutoff = 0.5f;
// Texel-to-pixel ratios above this take the mipmaps; at or below it a texture is magnified
// or close to 1:1 and plain bilinear filtering looks the same for far less work.
constexpr float kBilinearMaxTexelsPerPixel = 1.0f;
// Up to this ratio sampling stays within the first mip level, whose blur the texture's
// coverage margin allows for, so a layer can be trimmed to what shows.
constexpr float kTrimMaxTexelsPerPixel = 1.5f;

}  // namespace

// The GL copy of one mesh and what was learnt while uploading it. The version and the two counts
// are those the mesh had then, and meshGpu compares them with the mesh to see whether to upload
// again. `source` is weak, so the cache keeps no mesh alive and can tell a dead mesh from a new
// one at the same address.
struct GlRenderer::MeshGpu {
    std::weak_ptr<Mesh> source;
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    unsigned version = ~0u;
    std::size_t vertexCount = 0, triangleCount = 0;
    bool hasNormals = false;
    // The alpha range of the vertex colours, both 1 for a mesh without colours. The lowest helps
    // to tell whether a surface hides what is behind it, the highest whether faint texels are sure
    // to stay faint.
    float minVertexAlpha = 1, maxVertexAlpha = 1;
    // False marks a mesh that cannot be drawn; keeping that answer saves repeating the checks, and
    // the log line, in each frame.
    bool valid = false;
    long lastUsed = 0;
    std::optional<FlatQuad> quad;
};

// A uniform the variant does not use is stored as -1, and one that buildProgram never looked up
// gives -1 here. GL ignores a value set at -1 without an error, so a new uniform has to be added
// to the list in buildProgram or setting it does nothing.
int GlRenderer::Program::loc(const char* name) const {
    auto it = uniforms.find(name);
    return it == uniforms.end() ? -1 : it->second;
}

GlRenderer::GlRenderer(World& world, GlSurface surface) : world_(world), surface_(std::move(surface)) {}

// Makes and attaches in one step. If attaching fails the renderer is destroyed again and `reason`
// is what remains.
std::unique_ptr<GlRenderer> GlRenderer::create(World& world, GlSurface surface, std::string& reason) {
    std::unique_ptr<GlRenderer> r = unattached(world);
    if (!r->attach(std::move(surface), reason)) return nullptr;
    return r;
}

// Starts with an empty surface and no GL functions; endFrame and adoptTextures return at once
// until attach has succeeded.
std::unique_ptr<GlRenderer> GlRenderer::unattached(World& world) {
    return std::unique_ptr<GlRenderer>(new GlRenderer(world, GlSurface{}));
}

bool GlRenderer::attach(GlSurface surface, std::string& reason) {
    if (attached_) {
        reason = "the renderer has its surface already";
        return false;
    }
    // The three calls the renderer cannot do without: procAddress for loading in init, pixelSize
    // and swap in each endFrame.
    if (!surface.procAddress || !surface.swap || !surface.pixelSize) {
        reason = "no GL surface";
        return false;
    }
    surface_ = std::move(surface);
    attached_ = init(reason);
    return attached_;
}

// On failure `p.linked` is not set. When it is the linking that fails, `p.id` stays set so that
// the destructor deletes the program, which is why useMeshProgram asks for both.
bool GlRenderer::buildProgram(Program& p, const char* vs, const char* fs, std::string& reason) {
    auto compile = [&](GLenum kind, const char* src) -> unsigned {
        unsigned s = gl_.CreateShader(kind);
        gl_.ShaderSource(s, 1, &src, nullptr);
        gl_.CompileShader(s);
        GLint ok = 0;
        gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char logText[1024] = {};
            gl_.GetShaderInfoLog(s, sizeof logText, nullptr, logText);
            reason = std::string("shader does not compile: ") + logText;
            gl_.DeleteShader(s);
            return 0;
        }
        return s;
    };
    unsigned v = compile(GL_VERTEX_SHADER, vs);
    if (!v) return false;
    unsigned f = compile(GL_FRAGMENT_SHADER, fs);
    if (!f) {
        gl_.DeleteShader(v);
        return false;
    }
    p.id = gl_.CreateProgram();
    gl_.AttachShader(p.id, v);
    gl_.AttachShader(p.id, f);
    gl_.LinkProgram(p.id);
    // The program keeps what it needs: GL marks an attached shader for deletion and frees it once
    // the program goes.
    gl_.DeleteShader(v);
    gl_.DeleteShader(f);
    GLint ok = 0;
    gl_.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char logText[1024] = {};
        gl_.GetProgramInfoLog(p.id, sizeof logText, nullptr, logText);
        reason = std::string("shader program does not link: ") + logText;
        return false;
    }
    p.linked = true;
    // Both kinds of program go through one list of names, so each gets some that it does not have;
    // those are stored as -1. Drawing code can therefore set the same uniforms whatever the
    // variant.
    for (const char* u : {"uModel", "uViewProj", "uNormalMatrix", "uUvTransform", "uTexture", "uColor",
                          "uLightDirection", "uLightColor", "uAmbient", "uProjection", "uAlphaCutoff"})
        p.uniforms[u] = gl_.GetUniformLocation(p.id, u);
    return true;
}

bool GlRenderer::buildMeshProgram(bool lit, bool cut, bool textured, std::string& reason) {
    Program& p = meshPrograms_[meshProgramIndex(lit, cut, textured)];
    // GLSL wants #version before anything else, so the fragment source carries none and the
    // version and the defines are put in front of it here.
    std::string fs = std::string("#version 330 core\n") + (lit ? "#define LIT\n" : "") + (cut ? "#define CUT\n" : "") +
                     (textured ? "#define TEXTURED\n" : "") + kMeshFragment;
    // Set before the result is known: a variant that fails is tried, and logged, once and not at
    // each draw.
    p.tried = true;
    return buildProgram(p, kMeshVertex, fs.c_str(), reason);
}

// Gives the program bound and with the camera's uniforms set, or null when the variant cannot be
// built; its callers then draw nothing.
const GlRenderer::Program* GlRenderer::useMeshProgram(bool lit, bool cut, bool textured) {
    Program& p = meshPrograms_[meshProgramIndex(lit, cut, textured)];
    if (!p.tried) {
        std::string reason;
        if (!buildMeshProgram(lit, cut, textured, reason)) log::error("a mesh shader cannot be used: {}", reason);
    }
    if (!p.id || !p.linked) return nullptr;
    // `currentProgram_` mirrors the mesh program GL has bound. batchFlush binds sprite programs
    // without touching it, so it has to be set to null before the next mesh, or this test would
    // skip a switch that is needed.
    if (currentProgram_ != &p) {
        gl_.UseProgram(p.id);
        currentProgram_ = &p;
    }
    // Uniform values belong to their program and survive a switch to another, so they need setting
    // again only after drawCamera has moved the serial on.
    if (p.cameraSerial != cameraSerial_) {
        // The camera's figures, set once per camera on each program it draws with.
        p.cameraSerial = cameraSerial_;
        const CameraUniforms& c = camera_;
        gl_.UniformMatrix4fv(p.loc("uViewProj"), 1, GL_FALSE, c.viewProj.m.data());
        gl_.Uniform1i(p.loc("uTexture"), 0);
        gl_.Uniform1f(p.loc("uAlphaCutoff"), kOpaqueCutoff);
        gl_.Uniform3f(p.loc("uAmbient"), c.ambient.r, c.ambient.g, c.ambient.b);
        gl_.Uniform3f(p.loc("uLightDirection"), c.lightDirection.x, c.lightDirection.y, c.lightDirection.z);
        gl_.Uniform3f(p.loc("uLightColor"), c.lightColor.r, c.lightColor.g, c.lightColor.b);
    }
    return &p;
}

// Loading comes first, as everything after it calls through `gl_`. On a false return, what was
// made so far stays in the members for the destructor to delete.
bool GlRenderer::init(std::string& reason) {
    std::string missing;
    if (!gl_.load(surface_.procAddress, missing)) {
        reason = "GL 3.3 functions missing: " + missing;
        return false;
    }
    // The mesh programs are built when first drawn with (a ride uses about half of them); the
    // commonest one now, so that a context whose shaders fail is refused here.
    if (!buildMeshProgram(false, false, true, reason)) return false;
    for (int mode : {kSpriteModeColor, kSpriteModeCoverage, kSpriteModePlain}) {
        const char* kind = mode == kSpriteModeColor ? "#define TEXTURED\n" : mode == kSpriteModeCoverage ? "#define COVERAGE\n" : "";
        std::string fs = std::string("#version 330 core\n") + kind + kSpriteFragment;
        if (!buildProgram(spritePrograms_[mode], kSpriteVertex, fs.c_str(), reason)) return false;
    }

    makeVertexArray(spriteVao_, spriteVbo_, spriteEbo_);
    std::vector<std::uint32_t> idx(kMaxBatchQuads * 6);
    for (std::uint32_t q = 0; q < kMaxBatchQuads; ++q) {
        // A quad is two triangles over the corners b to b + 3: quad 2 starts at vertex 8 and gives
        // 8, 9, 10 and 8, 10, 11. The pattern is the same in each batch, so the buffer is never
        // written again.
        std::uint32_t b = q * 4;
        std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(quad, quad + 6, idx.begin() + static_cast<long>(q) * 6);
    }
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    gl_.EnableVertexAttribArray(0);
    // A vertex is three floats of position, two of uv and four of colour, so with floats of four
    // bytes the uv starts at byte 12 and the colour at byte 20.
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    gl_.BindVertexArray(0);

    // A bound sampler overrides the texture's own wrap and filter settings, so one texture can
    // repeat in one draw and be clamped in the next without being changed.
    auto sampler = [&](GLint wrap, GLint minFilter) {
        unsigned s = 0;
        gl_.GenSamplers(1, &s);
        gl_.SamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        gl_.SamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        gl_.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
        gl_.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return s;
    };
    samplerRepeat_ = sampler(GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR);
    samplerClamp_ = sampler(GL_CLAMP_TO_EDGE, GL_LINEAR_MIPMAP_LINEAR);
    samplerPlain_ = sampler(GL_CLAMP_TO_EDGE, GL_LINEAR);  // textures without mipmaps (the glyph atlas)
    samplerRepeatPlain_ = sampler(GL_REPEAT, GL_LINEAR);

    // A second vertex array for mesh vertices made afresh at each draw: merged runs, ramps and
    // trimmed layers. Its buffers get their storage in stream, when there is something to hold.
    makeVertexArray(streamVao_, streamVbo_, streamEbo_);
    meshAttributes();
    gl_.BindVertexArray(0);

    // White leaves a colour it is multiplied with unchanged, so this texture also stands in for
    // names that are empty or have no picture.
    whiteTex_ = builtinTexture(Texture("__white", 1, 1, Color32(255, 255, 255, 255)), true);
    dotTex_ = builtinTexture(makeDot(), true);

    gl_.GenTextures(1, &atlasTex_);
    gl_.BindTexture(GL_TEXTURE_2D, atlasTex_);
    // The atlas has one byte per texel. At the default alignment of 4, GL would expect padded rows
    // whenever the width is no multiple of four.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                   fonts_.pixels().data());
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A texture with one level counts as incomplete for a mipmapping sampler unless its last level
    // is said to be 0.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    int first = 0, last = 0;
    // The atlas has just been sent whole, so the rows marked as changed are taken and dropped.
    // From here on uploadAtlas sends what changes later.
    fonts_.takeDirtyRows(first, last);
    fontResets_ = fonts_.resets();

    // GL holds an error until it is asked for, so this one question covers the calls above.
    if (GLenum e = gl_.GetError(); e != GL_NO_ERROR) {
        reason = fmt::format("GL error 0x{:x} while setting up", e);
        return false;
    }
    return true;
}

// A renderer that was never attached has null function pointers, hence the tests. The two loops
// need none, since their maps are filled only after the functions are loaded. GL ignores the name
// 0, which a texture entry without a picture has.
GlRenderer::~GlRenderer() {
    if (lastFrameDone_ && gl_.DeleteSync) gl_.DeleteSync(lastFrameDone_);
    for (auto& [key, m] : meshes_) {
        gl_.DeleteVertexArrays(1, &m->vao);
        gl_.DeleteBuffers(1, &m->vbo);
        gl_.DeleteBuffers(1, &m->ebo);
    }
    for (auto& [name, t] : textures_) gl_.DeleteTextures(1, &t.id);
    unsigned texs[] = {whiteTex_, dotTex_, atlasTex_};
    if (gl_.DeleteTextures) gl_.DeleteTextures(3, texs);
    unsigned samplers[] = {samplerRepeat_, samplerClamp_, samplerPlain_, samplerRepeatPlain_};
    if (gl_.DeleteSamplers) gl_.DeleteSamplers(4, samplers);
    if (gl_.DeleteBuffers) {
        unsigned buffers[] = {spriteVbo_, spriteEbo_, streamVbo_, streamEbo_};
        gl_.DeleteBuffers(4, buffers);
    }
    if (gl_.DeleteVertexArrays) {
        unsigned arrays[] = {spriteVao_, streamVao_};
        gl_.DeleteVertexArrays(2, arrays);
    }
    if (gl_.DeleteProgram) {
        for (const Program& p : meshPrograms_)
            if (p.id) gl_.DeleteProgram(p.id);
        for (const Program& p : spritePrograms_)
            if (p.id) gl_.DeleteProgram(p.id);
    }
}

std::string GlRenderer::version() const {
    auto str = [this](GLenum which) {
        const GLubyte* s = gl_.GetString(which);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + ", " + str(GL_RENDERER);
}

// --- textures ---------------------------------------------------------------------------

GlRenderer::TextureLevels GlRenderer::textureLevels(const Texture& t, bool mipmaps) {
    TextureLevels out;
    out.width = t.width;
    out.height = t.height;
    // Rows go up from the bottom in GL: flip, so that (0, 0) is the image's bottom-left.
    std::vector<std::uint8_t> flipped(t.pixels.size());
    std::size_t row = static_cast<std::size_t>(t.width) * 4;
    for (int y = 0; y < t.height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(t.height - 1 - y) * row], &t.pixels[static_cast<std::size_t>(y) * row], row);
    // Taken from the full size alone, but it holds for the smaller levels too, as a rounded
    // average is never below its lowest part. planSurface needs it to know whether a surface can
    // hide what is behind it.
    for (std::size_t i = 3; i < t.pixels.size(); i += 4) out.minAlpha = std::min(out.minAlpha, t.pixels[i]);
    out.levels.push_back(std::move(flipped));
    if (!mipmaps) return out;
    // The smaller levels are averaged here rather than by glGenerateMipmap: a software GL
    // builds a whole blit pipeline for that on first use, which delayed the first frame by
    // some 80 ms, and the result is the same 2 x 2 box filter.
    int w = t.width, h = t.height;
    // Goes down to 1 x 1, because a mipmapping sampler needs the whole chain: 8 x 2 is followed by
    // 4 x 1, 2 x 1 and 1 x 1.
    while (w > 1 || h > 1) {
        int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        // Refers into `out.levels`, so it must not be used after the push_back below, which may
        // move the elements.
        const std::vector<std::uint8_t>& level = out.levels.back();
        std::vector<std::uint8_t> next(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4, 0);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                // A side of 1 has nothing to average with along it.
                int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                auto at = [&](int px, int py, int c) {
                    return static_cast<int>(level[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * 4 +
                                                 static_cast<std::size_t>(c)]);
                };
                // The + 2 rounds to the nearest: 1, 1, 1 and 0 give 5 / 4 = 1, where a plain
                // division would give 0 and darken each level a little.
                for (int c = 0; c < 4; ++c)
                    next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
                        static_cast<std::uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
            }
        out.levels.push_back(std::move(next));
        w = nw;
        h = nh;
    }
    return out;
}

// Takes the levels from the largest down. Their sizes are not stored, so the halving here must be
// the one textureLevels uses.
unsigned GlRenderer::upload(const TextureLevels& t) {
    unsigned id = 0;
    gl_.GenTextures(1, &id);
    gl_.BindTexture(GL_TEXTURE_2D, id);
    int w = t.width, h = t.height;
    for (std::size_t n = 0; n < t.levels.size(); ++n) {
        gl_.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(n), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.levels[n].data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    if (t.levels.size() == 1) gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return id;
}

unsigned GlRenderer::builtinTexture(const Texture& t, bool mipmaps) { return upload(textureLevels(t, mipmaps)); }

// Uploads a texture at its first use and again once the library's generation has moved on. An
// entry with id 0 records that there is no picture: such a name is looked up once per generation
// and drawn with the white texture.
unsigned GlRenderer::texture(const std::string& name, bool& mipmapped) {
    mipmapped = true;
    if (name.empty()) return whiteTex_;
    TextureLibrary& lib = TextureLibrary::of(world_);
    auto it = textures_.find(name);
    if (it != textures_.end() && it->second.generation == lib.generation()) return it->second.id ? it->second.id : whiteTex_;
    const Texture* t = lib.get(name);
    return install(name, t && !t->empty() ? std::optional<TextureLevels>(textureLevels(*t, true)) : std::nullopt);
}

// Replacing the whole entry also drops the looks, the ramp and the coverage measured on the former
// picture. Pointers to those parts must not be kept across a call.
unsigned GlRenderer::install(const std::string& name, const std::optional<TextureLevels>& levels) {
    TextureGpu entry;
    entry.generation = TextureLibrary::of(world_).generation();
    if (levels) {
        entry.id = upload(*levels);
        entry.width = levels->width;
        entry.height = levels->height;
        entry.minAlpha = levels->minAlpha;
    }
    auto it = textures_.find(name);
    if (it != textures_.end()) {
        // The old GL texture goes before its id is overwritten; afterwards nothing would know it.
        if (it->second.id) gl_.DeleteTextures(1, &it->second.id);
        it->second = entry;
    } else {
        textures_.emplace(name, entry);
    }
    return entry.id ? entry.id : whiteTex_;
}

void GlRenderer::preloadTextures(const std::vector<const std::string*>& names) {
    TextureLibrary& lib = TextureLibrary::of(world_);
    std::vector<std::string> wanted;
    for (const std::string* name : names) {
        // Skips empty names and repeats, so that a picture many objects share is made and uploaded
        // once.
        if (name->empty() || std::find(wanted.begin(), wanted.end(), *name) != wanted.end()) continue;
        auto it = textures_.find(*name);
        if (it == textures_.end() || it->second.generation != lib.generation()) wanted.push_back(*name);
    }
    // A single texture gains nothing from working side by side and is left to texture(), which
    // loads it when it is drawn.
    if (wanted.size() < 2) return;
    std::vector<std::optional<TextureLevels>> levels = decodeLevels(lib, wanted);
    for (std::size_t i = 0; i < wanted.size(); ++i) install(wanted[i], levels[i]);
}

std::vector<std::optional<GlRenderer::TextureLevels>> GlRenderer::decodeLevels(TextureLibrary& lib,
                                                                             const std::vector<std::string>& names) {
    lib.preload(names);
    // Their levels are made side by side too (the GL calls that take them stay on the GL thread).
    std::vector<std::future<std::optional<TextureLevels>>> made;
    for (const std::string& name : names) {
        // The tasks read through these plain pointers until their futures are collected below, so
        // the library must not drop or reload a texture in the meantime.
        const Texture* t = lib.get(name);
        made.push_back(std::async(std::launch::async, [t]() -> std::optional<TextureLevels> {
            if (!t || t->empty()) return std::nullopt;
            return textureLevels(*t, true);
        }));
    }
    std::vector<std::optional<TextureLevels>> out;
    // Collected in the order of `names`, not as the tasks finish; the callers pair the i-th levels
    // with the i-th name.
    for (auto& m : made) out.push_back(m.get());
    return out;
}

// Gathers the textures a world is about to show and makes their levels without a GL call, so this
// can run before there is a surface. adoptTextures uploads the result later. Inactive objects are
// passed over; their textures load when they are first drawn.
GlRenderer::PreparedTextures GlRenderer::prepareTextures(World& world) {
    std::vector<std::string> names;
    auto want = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>())
        if (r->isActiveAndEnabled() && r->sharedMaterial) want(r->sharedMaterial->mainTexture);
    for (ParticleSystem* ps : world.findObjectsOfType<ParticleSystem>())
        if (ps->isActiveAndEnabled() && ps->material) want(ps->material->mainTexture);
    for (Image* image : world.findObjectsOfType<Image>())
        if (image->isActiveAndEnabled()) want(image->sprite());
    TextureLibrary& lib = TextureLibrary::of(world);
    for (const std::string& name : lib.expected()) want(name);
    std::vector<std::optional<TextureLevels>> levels = decodeLevels(lib, names);
    PreparedTextures out;
    // Lets adoptTextures tell whether the library has changed since these pictures were made.
    out.generation = lib.generation();
    for (std::size_t i = 0; i < names.size(); ++i) out.textures.emplace_back(names[i], std::move(levels[i]));
    return out;
}

// A set from another generation is refused whole, since its pictures may be out of date. That
// costs only time: the textures are then loaded as they are drawn. Names that have an entry
// already are left alone.
void GlRenderer::adoptTextures(PreparedTextures prepared) {
    if (!attached_ || prepared.generation != TextureLibrary::of(world_).generation()) return;
    for (auto& [name, levels] : prepared.textures)
        if (!textures_.count(name)) install(name, levels);
}

// Call it after texture(name), which makes or refreshes the entry. Null means that white is drawn
// in place of the picture, so there is nothing to measure.
GlRenderer::TextureGpu* GlRenderer::textureEntry(const std::string& name) {
    auto it = textures_.find(name);
    return it == textures_.end() || !it->second.id ? nullptr : &it->second;
}

// Measures a part of a picture once and keeps the answer with the texture, since the same panels
// come back in each frame. The reference points into `entry.looks` and holds only until the next
// call that adds to or clears that list.
const RegionLook& GlRenderer::spriteLook(TextureGpu& entry, const std::string& name, const Rect2D& uv, const Rect2D& screen) {
    // Drawn smaller than its part of the texture, the quad samples the mipmaps, which
    // average the texels a few more round it.
    const float texelsPerPixel = std::max(std::fabs(uv.width) * static_cast<float>(entry.width) / std::max(screen.width, 1e-3f),
                                          std::fabs(uv.height) * static_cast<float>(entry.height) / std::max(screen.height, 1e-3f));
    // A part 256 texels wide drawn 100 pixels wide has 2.56 texels per pixel, which gives a margin
    // of ceil(10.24) = 11 texels. At 1 or below no margin is needed. The margin is part of the
    // key, so one part drawn at two sizes may be measured twice.
    const int margin = texelsPerPixel <= 1 ? 0 : static_cast<int>(std::min(std::ceil(4 * texelsPerPixel), 4096.0f));
    for (const SpriteLook& l : entry.looks)
        if (l.margin == margin && sameRect(l.uv, uv)) return l.look;
    // A part that changes from frame to frame (an animated strip) would fill the list.
    constexpr std::size_t kMostLooks = 64;
    if (entry.looks.size() >= kMostLooks) entry.looks.clear();
    const Texture* t = TextureLibrary::of(world_).get(name);
    RegionLook look = t ? lookOfRegion(*t, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, margin, false) : RegionLook{};
    entry.looks.push_back({uv, margin, look});
    return entry.looks.back().look;
}

void GlRenderer::uploadAtlas() {
    int first = 0, last = 0;
    // A reset means that glyphs were thrown out, also from rows nothing new has touched, so all
    // rows are sent then. takeDirtyRows is still called first, which empties its marks in that
    // case too.
    bool reset = fonts_.resets() != fontResets_;
    fontResets_ = fonts_.resets();
    if (!fonts_.takeDirtyRows(first, last) && !reset) return;
    if (reset) {
        first = 0;
        last = FontAtlas::kAtlasSize;
    }
    gl_.BindTexture(GL_TEXTURE_2D, atlasTex_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Full rows are sent, so the data begins `first` times the atlas width into the pixels, and
    // last - first rows follow.
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::kAtlasSize, last - first, GL_RED, GL_UNSIGNED_BYTE,
                      fonts_.pixels().data() + static_cast<std::size_t>(first) * FontAtlas::kAtlasSize);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// --- meshes -----------------------------------------------------------------------------

GlRenderer::MeshGpu* GlRenderer::meshGpu(const std::shared_ptr<Mesh>& mesh) {
    // The key is a plain address, which a new mesh may get after an old one has gone; the weak
    // pointer in the entry tells them apart below.
    auto& slot = meshes_[mesh.get()];
    if (!slot) {
        slot = std::make_unique<MeshGpu>();
        gl_.GenVertexArrays(1, &slot->vao);
        gl_.GenBuffers(1, &slot->vbo);
        gl_.GenBuffers(1, &slot->ebo);
    }
    MeshGpu& g = *slot;
    g.lastUsed = frameNo_;
    bool same = !g.source.expired() && g.source.lock() == mesh;
    // The counts are compared beside the version, so lists that grew or shrank without a new
    // version are noticed as well. A mesh found unfit earlier is answered from here too.
    if (same && g.version == mesh->version() && g.vertexCount == mesh->vertices.size() &&
        g.triangleCount == mesh->triangles.size())
        return g.valid ? &g : nullptr;

    // Noted before the checks, so that a mesh which fails them is not tried and logged again until
    // it changes.
    g.source = mesh;
    g.version = mesh->version();
    g.vertexCount = mesh->vertices.size();
    g.triangleCount = mesh->triangles.size();
    g.valid = false;
    g.quad.reset();
    const std::size_t n = mesh->vertices.size();
    if (n == 0 || mesh->triangles.size() < 3) return nullptr;
    // GL would read outside the vertex buffer for such an index, so one of them rules out the
    // whole mesh.
    for (int i : mesh->triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= n) {
            log::error("mesh '{}' has a triangle index {} outside its {} vertices: not drawn", mesh->name, i, n);
            return nullptr;
        }
    // A list whose length is not that of the vertices counts as absent: colours are then white,
    // and without normals the surface is not lit.
    bool uv = mesh->uv.size() == n, normals = mesh->normals.size() == n, colors = mesh->colors.size() == n;
    std::vector<MeshVertex> verts(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh->vertices[i];
        Vector3 nn = normals ? mesh->normals[i] : Vector3();
        Vector2 t = uv ? mesh->uv[i] : Vector2();
        Color c = colors ? mesh->colors[i] : Color::white();
        verts[i] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a};
    }
    // Leaves out an unfinished last triangle: 8 indices give 6.
    std::size_t triCount = mesh->triangles.size() / 3 * 3;
    std::vector<std::uint32_t> idx(mesh->triangles.begin(), mesh->triangles.begin() + static_cast<long>(triCount));
    gl_.BindVertexArray(g.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so `g.vao` has to be bound before
    // this.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
    meshAttributes();
    gl_.BindVertexArray(0);
    g.indexCount = static_cast<int>(idx.size());
    g.hasNormals = normals;
    // The lowest starts at 1 and stays there for colours above 1, while the highest starts from 0
    // below and so reports such colours.
    g.minVertexAlpha = g.maxVertexAlpha = 1;
    if (colors) {
        g.maxVertexAlpha = 0;
        for (const Color& c : mesh->colors) {
            g.minVertexAlpha = std::min(g.minVertexAlpha, c.a);
            g.maxVertexAlpha = std::max(g.maxVertexAlpha, c.a);
        }
    }
    g.quad = flatQuadOf(*mesh);
    g.valid = true;
    return &g;
}

// Leaves all three bound, which init relies on to set attributes and fill buffers. The array comes
// first, because it is the one that remembers the element buffer.
void GlRenderer::makeVertexArray(unsigned& vao, unsigned& vbo, unsigned& ebo) {
    gl_.GenVertexArrays(1, &vao);
    gl_.BindVertexArray(vao);
    gl_.GenBuffers(1, &vbo);
    gl_.GenBuffers(1, &ebo);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
}

// Writes from the start of the buffer bound to `target`. When the data does not fit, the room at
// least doubles, so growing is rare: from 1000 bytes, a need of 1200 gives 2000. Successive draws
// may overwrite the same bytes, since GL gives each draw the data as it stood when the draw was
// issued.
void GlRenderer::stream(GLenum target, std::size_t& capacity, const void* data, std::size_t bytes) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        gl_.BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) gl_.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Keeps the processor at most one frame ahead of the driver. The wait is bounded at 5,000,000,000
// ns, or 5 s, so a stuck driver slows the game but does not hang it here. The flush bit sends the
// fence on its way, as otherwise it might never be reached.
void GlRenderer::waitForLastFrame() {
    if (!lastFrameDone_) return;
    constexpr GLuint64 kPatienceNs = 5'000'000'000;
    GLenum r = gl_.ClientWaitSync(lastFrameDone_, GL_SYNC_FLUSH_COMMANDS_BIT, kPatienceNs);
    if ((r == GL_TIMEOUT_EXPIRED || r == GL_WAIT_FAILED) && !errorLogged_) {
        log::error("the GL driver did not finish frame {} in time", frameNo_ - 1);
        errorLogged_ = true;
    }
    gl_.DeleteSync(lastFrameDone_);
    lastFrameDone_ = nullptr;
}

// Records the layout in the vertex array and for the vertex buffer bound at the time, so both must
// be bound before the call. The offsets come to 0, 12, 24 and 32 bytes, and a vertex to twelve
// floats.
void GlRenderer::meshAttributes() {
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    const int sizes[4] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (unsigned a = 0; a < 4; ++a) {
        gl_.EnableVertexAttribArray(a);
        gl_.VertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
    }
}

void GlRenderer::evictMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        MeshGpu& g = *it->second;
        // Drops meshes that are gone or have not been drawn for 300 frames; one that comes back is
        // uploaded again. This must not run while a camera is being drawn, as the Drawn entries
        // hold plain pointers to what it deletes.
        if (g.source.expired() || frameNo_ - g.lastUsed > 300) {
            gl_.DeleteVertexArrays(1, &g.vao);
            gl_.DeleteBuffers(1, &g.vbo);
            gl_.DeleteBuffers(1, &g.ebo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- the frame --------------------------------------------------------------------------

bool GlRenderer::capture(const std::string& path, int sizeFactor) {
    // Nothing is drawn here: the request waits for endFrame. The factor is brought into range, so
    // 0 counts as 1.
    if (path.empty()) {
        log::warning("screenshot without a file name: not written");
        return false;
    }
    captures_.push_back({path, std::clamp(sizeFactor, 1, kMaxCaptureFactor)});
    return true;
}

// The order counts. Screenshots are read before the swap, while the back buffer still holds the
// picture, and the fence is set after the last drawing. The immediate-mode list is emptied after
// the screenshots, because a large one draws it a second time.
void GlRenderer::endFrame() {
    if (!attached_) return;  // no surface to draw on yet
    auto start = std::chrono::steady_clock::now();
    waitForLastFrame();
    ++frameNo_;
    stats_.drawCalls = 0;
    stats_.triangles = 0;
    int w = 0, h = 0;
    surface_.pixelSize(w, h);
    if (w > 0 && h > 0) {
        Device& device = world_.service<Device>();
        // The device learns a new size before anything is drawn, so whoever asks it during this
        // frame gets the size of the picture.
        if (device.screenWidth() != w || device.screenHeight() != h) device.setScreenSize(w, h);
        drawFrame(0, w, h, 1.0f);
        // Emptied before the writing, so each request is tried once and a failed one does not come
        // back. While the window has no area the requests stay queued.
        auto pending = std::move(captures_);
        captures_.clear();
        for (const Capture& c : pending)
            if (captureAt(c, w, h)) ++capturesWritten_;
        if (keepLastFrame_) lastFrame_ = readPixels(w, h);
    }
    lastFrameDone_ = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    gl_.Flush();  // start drawing it now, while the next frame is built
    surface_.swap();
    // Also done when nothing was drawn, or the list would keep growing while the window has no
    // area.
    if (auto* gui = world_.findService<ImmediateGuiFrame>()) gui->drawList.clear();
    if (frameNo_ % 60 == 0) evictMeshes();
    // The flag is shared with waitForLastFrame: after the first message of either kind the log
    // stays quiet, instead of repeating it 60 times a second.
    if (GLenum e = gl_.GetError(); e != GL_NO_ERROR && !errorLogged_) {
        log::error("GL error 0x{:x} in frame {}", e, frameNo_);
        errorLogged_ = true;
    }

    double ms = msSince(start);
    ++stats_.frames;
    stats_.lastFrameMs = ms;
    // The time runs from before the wait for the last frame to after the swap, and the average
    // covers at most the last 120 frames.
    recentMs_.push_back(ms);
    if (recentMs_.size() > 120) recentMs_.erase(recentMs_.begin());
    stats_.averageFrameMs = std::accumulate(recentMs_.begin(), recentMs_.end(), 0.0) / static_cast<double>(recentMs_.size());
}

// Draws the whole picture into the given frame buffer. `scale` concerns the 2D lists alone, which
// are laid out in window pixels; the cameras get the target's size and need no scale.
void GlRenderer::drawFrame(unsigned framebuffer, int width, int height, float scale) {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.Viewport(0, 0, width, height);
    // Clearing obeys the scissor rectangle and the depth mask, so both are put right before the
    // first Clear.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.DepthMask(GL_TRUE);

    std::vector<Camera*> cams;
    for (Camera* c : world_.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Cameras with a higher depth draw later and so on top; equal ones keep the order in which
    // they were found.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Without a camera nothing else would clear the target, and the 2D lists would be drawn over
    // an old picture.
    if (cams.empty()) {
        gl_.ClearColor(0, 0, 0, 1);
        gl_.ClearDepth(1.0);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cams) {
        GLbitfield bits = 0;
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            Color c = cam->backgroundColor;
            gl_.ClearColor(c.r, c.g, c.b, 1);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        // SolidColor clears colour and depth and Nothing clears neither; any other flag clears
        // depth alone, so this camera draws over the colours of those before it.
        if (cam->clearFlags != CameraClearFlags::Nothing) {
            gl_.ClearDepth(1.0);
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        if (bits) gl_.Clear(bits);
        drawCamera(*cam, width, height);
    }

    // The interface goes over the cameras' picture and the immediate-mode list over the interface.
    if (auto* ui = world_.findService<UiFrame>()) draw2D(ui->drawList, width, height, scale);
    if (auto* gui = world_.findService<ImmediateGuiFrame>()) draw2D(gui->drawList, width, height, scale);
}

// Collects what this camera sees, plans how to draw each surface, then draws in three passes: what
// hides other things, the remaining opaque surfaces, and the see-through ones. The lists are
// members so that their memory is reused; they hold plain pointers that are good for this call.
void GlRenderer::drawCamera(Camera& cam, int width, int height) {
    targetWidth_ = width;
    targetHeight_ = height;
    Matrix4x4 view = cam.worldToCameraMatrix();
    Matrix4x4 viewProj = cam.projectionMatrix() * view;
    Frustum frustum = Frustum::fromMatrix(viewProj);
    // Screen pixels per world unit at clip w = 1 (a perspective camera's w is the depth).
    const float pixelsPerUnit = std::fabs(cam.projectionMatrix().at(1, 1)) * 0.5f * static_cast<float>(height);

    Light* light = nullptr;
    // The first active light found is the one used. With none, surfaces show their colours
    // unshaded.
    for (Light* l : world_.findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) {
            light = l;
            break;
        }
    const bool lit = light != nullptr;

    std::vector<Drawn>& opaque = opaque_;
    std::vector<Drawn>& transparent = transparent_;
    opaque.clear();
    transparent.clear();
    std::size_t order = 0;
    for (MeshRenderer* r : world_.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->sharedMaterial) continue;
        // The layer picks one bit of the mask. The & 31 keeps the shift inside 32 bits, as a
        // larger one would be undefined.
        if (!(cam.cullingMask & (1u << (static_cast<unsigned>(r->gameObject().layer()) & 31u)))) continue;
        auto* filter = r->getComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh) continue;
        const std::shared_ptr<Mesh>& mesh = filter->sharedMesh;
        Matrix4x4 model = Matrix4x4::localToWorld(r->transform());
        // Bounds equal to a default Bounds count as not known; such a mesh is never culled and is
        // drawn in full detail.
        bool boundsKnown = !(mesh->bounds() == Bounds{});
        Bounds world = transformBounds(mesh->bounds(), model);
        if (boundsKnown && !frustum.intersects(world)) continue;
        const std::shared_ptr<Mesh>* drawn = &mesh;
        if (!mesh->lods.empty() && boundsKnown) {
            // The radius in pixels of the sphere around the bounds, as seen at its centre.
            Vector4 c = viewProj * Vector4(world.center().x, world.center().y, world.center().z, 1);
            // For a projection entry of 1.732 and a height of 1080, `pixelsPerUnit` is about 935,
            // so a radius of 1 at a depth of 10 comes to 93.5 pixels. The lower bound on w avoids
            // a division by zero.
            float radius = 0.5f * world.size().magnitude() * pixelsPerUnit / std::max(c.w, 1e-4f);
            // A centre behind the camera says nothing about the size on screen, so the full mesh
            // is kept then.
            if (c.w > 0)
                if (const std::shared_ptr<Mesh>* lod = mesh->lodFor(radius)) drawn = lod;
        }
        MeshGpu* gpu = meshGpu(*drawn);
        if (!gpu) continue;
        const Material* m = r->sharedMaterial.get();
        Drawn e;
        e.mesh = drawn->get();
        e.gpu = gpu;
        e.material = m;
        e.model = model;
        e.queue = m->renderQueue;
        // Measured at the centre of the bounds, and larger is farther. A big surface is thus
        // sorted by its middle, not by its nearest point.
        e.depth = view.multiplyPoint3x4(world.center()).z;
        e.order = order++;
        (m->isTransparent() ? transparent : opaque).push_back(e);
    }
    for (ParticleSystem* ps : world_.findObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
        if (!(cam.cullingMask & (1u << (static_cast<unsigned>(ps->gameObject().layer()) & 31u)))) continue;
        Drawn e;
        // Particles go into the see-through list whatever their material says, and a lower queue
        // is raised so that they do not come before its other members.
        e.queue = ps->material ? std::max(ps->material->renderQueue, Material::kTransparentQueue) : Material::kTransparentQueue;
        e.depth = view.multiplyPoint3x4(ps->transform().position()).z;
        e.order = order++;
        e.particles = ps;
        transparent.push_back(e);
    }
    // Names are gathered for the whole camera, so that several missing pictures can be decoded
    // side by side instead of one at each draw.
    textureNames_.clear();
    for (const auto* list : {&opaque, &transparent})
        for (const Drawn& e : *list) {
            const Material* m = e.particles ? e.particles->material.get() : e.material;
            if (m) textureNames_.push_back(&m->mainTexture);
        }
    preloadTextures(textureNames_);
    // Stable sorts, so surfaces that compare equal keep the same order from frame to frame and do
    // not flicker where they overlap.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Drawn& a, const Drawn& b) { return a.queue < b.queue; });
    std::stable_sort(transparent.begin(), transparent.end(), [](const Drawn& a, const Drawn& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.depth > b.depth;  // far ones first
    });

    // What of each surface hides whatever is behind it: those surfaces, and the opaque parts
    // of flat layers, are drawn first, nearest first, so that the rasteriser never shades
    // what they hide (the sky behind the hills, the hills behind the trees). They need no
    // blending, so what they show does not depend on what was drawn before them; everything
    // else is then drawn in its usual order, tested against their depth.
    layerTrimsUsed_ = 0;
    early_.clear();
    for (auto* list : {&opaque, &transparent})
        for (Drawn& e : *list) {
            if (e.particles) continue;
            planSurface(e, viewProj, lit, list == &opaque);
            // Two kinds of surface go first: those opaque all over, and trimmed layers with some
            // opaque pieces. For a layer, tint and vertex colours must be opaque as well, or its
            // opaque texels would come out see-through.
            if (e.coversBehind) {
                e.early = true;
            } else if (e.trim >= 0 && layerTrims_[static_cast<std::size_t>(e.trim)].opaqueIndices > 0 &&
                       e.material->color.a >= 1 && e.gpu->minVertexAlpha >= 1) {
                e.early = true;
            }
            if (e.early) early_.push_back(&e);
        }
    std::stable_sort(early_.begin(), early_.end(), [](const Drawn* a, const Drawn* b) { return a->depth < b->depth; });

    gl_.Enable(GL_DEPTH_TEST);
    // Equal depth passes, so a surface lying exactly in the plane of an earlier one is drawn over
    // it, as it would be in the usual order.
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Enable(GL_BLEND);
    // Set directly together with the call, to bring GL and the member into step: setBlending does
    // nothing when it believes the state is right already.
    blending_ = true;
    // Alpha is built up as source + (1 - source) x target, so a target that starts opaque stays at
    // 1 instead of being thinned by what is blended over it.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    ++cameraSerial_;
    camera_.viewProj = viewProj;
    camera_.ambient = world_.service<RenderSettings>().ambientLight;
    // Without a light the former direction and colour stay in place, but no surface is planned as
    // lit then, so they are not used.
    if (light) {
        camera_.lightDirection = light->transform().forward().normalized();
        camera_.lightColor = light->color * light->intensity;
    }
    // Sprites may have been drawn since the last mesh, so the program GL has bound is not known
    // here.
    currentProgram_ = nullptr;
    gl_.DepthMask(GL_TRUE);

    // Runs of plain-coloured meshes go to GL as one draw.
    std::vector<MergedPart>& run = mergedRun_;
    auto drawList = [&](auto&& at, std::size_t count, SurfacePart part) {
        for (std::size_t i = 0; i < count;) {
            Drawn& e = at(i);
            std::size_t end = i;
            run.clear();
            // A run is made of neighbours in the list that agree in lighting. `early` must fit the
            // pass: while the rest is drawn, a surface already drawn early ends the run and is not
            // drawn twice.
            while (end < count && at(end).mergeable && at(end).lit == e.lit && at(end).early == (part == SurfacePart::Hiding)) {
                run.push_back({at(end).mesh, at(end).material, &at(end).model});
                ++end;
            }
            // One mesh alone is cheaper from its own buffers, which need no moving of vertices. In
            // both branches `i` moves on by at least one.
            if (run.size() >= 2) {
                setBlending(false);
                drawMerged(run, e.lit);
                i = end;
            } else {
                drawSurface(e, part);
                ++i;
            }
        }
    };
    drawList([&](std::size_t i) -> Drawn& { return *early_[i]; }, early_.size(), SurfacePart::Hiding);

    // Opaque surfaces still blend their texture's edges, but the nearly clear parts of a
    // texture (grass over the ground) are cut out so that they write no depth: whatever is
    // drawn later behind them still shows through.
    cutting_ = true;
    drawList([&](std::size_t i) -> Drawn& { return opaque[i]; }, opaque.size(), SurfacePart::Rest);
    // Nothing is cut from see-through surfaces: they write no depth, and a fragment too faint
    // to cut changes the picture by less than one step of colour.
    gl_.DepthMask(GL_FALSE);
    cutting_ = false;
    for (Drawn& e : transparent) {
        if (e.particles) {
            setBlending(true);
            drawParticles(*e.particles, cam, viewProj);
            currentProgram_ = nullptr;  // the sprite program is bound now
        } else {
            drawSurface(e, SurfacePart::Rest);
        }
    }
    // Leaves depth writing and blending on, for the next camera and its clearing.
    gl_.DepthMask(GL_TRUE);
    setBlending(true);
    gl_.BindVertexArray(0);
}

// Skips calls that would change nothing. GL's blending must not be switched elsewhere without
// setting `blending_` too, or a later call here may be skipped wrongly.
void GlRenderer::setBlending(bool on) {
    if (blending_ == on) return;
    if (on) gl_.Enable(GL_BLEND);
    else gl_.Disable(GL_BLEND);
    blending_ = on;
}

// Settles for one camera how a surface is drawn and writes it into `e`, which drawSurface then
// follows. A surface ends up opaque all over, drawn as a ramp of colours, trimmed to what shows,
// or drawn whole. The choice depends on its size on screen, so it cannot be kept for another
// camera.
void GlRenderer::planSurface(Drawn& e, const Matrix4x4& viewProj, bool lit, bool opaquePass) {
    const Material& m = *e.material;
    const MeshGpu& gpu = *e.gpu;
    bool mip = true;
    // Comes before textureEntry, because this call makes or refreshes the entry that the other
    // looks up.
    e.texture = texture(m.mainTexture, mip);
    e.textured = m.hasMainTexture();
    e.entry = e.textured ? textureEntry(m.mainTexture) : nullptr;
    e.lit = lit && m.lit && gpu.hasNormals;
    e.mergeable = opaquePass && mergeable(*e.mesh, m);
    // The clearest a fragment of it can be: its clearest texel, vertex and colour together.
    const float minTexel = e.entry ? static_cast<float>(e.entry->minAlpha) / 255 : e.textured ? 0.0f : 1.0f;
    // A lowest texel of 128, opaque vertices and a tint of 0.5 give 0.502 x 0.5 = 0.251. A texture
    // that has no entry counts as clear, so a surface whose picture is missing is not taken to
    // hide anything.
    e.minAlpha = minTexel * gpu.minVertexAlpha * m.color.a;
    // A ramp that is clear somewhere is left to the trimming below, which leaves out what
    // shows nothing.
    e.ramp = e.entry && gpu.quad && e.minAlpha > 0 ? rampFor(*gpu.quad, m, *e.entry) : nullptr;
    e.coversBehind = e.minAlpha >= 1;
    // A result of -1 means not known: drawSurface then samples the mipmaps, and nothing is trimmed
    // below.
    e.texelsPerPixel = !e.entry ? -1
                       : gpu.quad ? texelsPerPixel(*gpu.quad, m, *e.entry, e.model, viewProj)
                                  : meshTexelsPerPixel(*e.mesh, m, *e.entry, viewProj * e.model);
    if (e.ramp) {
        e.textured = false;  // drawn as colours
        return;
    }
    // Trimming needs a flat quad, something that may be see-through, and a known ratio of at most
    // 1.5 texels per pixel. Beyond that the filter reaches past the margin the coverage allows
    // for, and the trimmed edges could show.
    if (e.coversBehind || !gpu.quad || !(e.texelsPerPixel > 0 && e.texelsPerPixel <= kTrimMaxTexelsPerPixel)) return;
    TextureGpu& tex = *e.entry;
    // The sampler drawSurface picks for this ratio decides how far the filter reaches.
    const bool fine = e.texelsPerPixel <= kBilinearMaxTexelsPerPixel;
    std::optional<TextureCoverage>& coverage = fine ? tex.fineCoverage : tex.coverage;
    // Worked out once and kept with the texture, separately for the two filters, because each
    // needs its own margin. A missing picture leaves a default coverage, which keeps this from
    // being tried again.
    if (!coverage) {
        const Texture* t = TextureLibrary::of(world_).get(m.mainTexture);
        coverage = !t                ? TextureCoverage()
                   : fine ? TextureCoverage(*t, TextureCoverage::kFineCellTexels, TextureCoverage::kFineMarginTexels)
                          : TextureCoverage(*t);
    }
    // Where the opaque pass cuts this surface, its parts too faint to reach the cut show
    // nothing (their colour and vertices can only make them fainter still).
    std::uint8_t faintest = 1;
    if (opaquePass && e.minAlpha < kOpaqueCutoff && m.color.a <= 1 && gpu.maxVertexAlpha <= 1)
        faintest = static_cast<std::uint8_t>(std::ceil(kOpaqueCutoff * 255));
    // Slots are reused from camera to camera, so their lists keep their memory. One is counted as
    // used only when `e.trim` takes it; a result that keeps the whole quad leaves the slot to the
    // next surface. The index stays right when the list grows.
    if (layerTrimsUsed_ == layerTrims_.size()) layerTrims_.emplace_back();
    TextureCoverage::Trimmed& trimmed = layerTrims_[layerTrimsUsed_];
    coverage->trim(m.mainTextureScale, m.mainTextureOffset, m.mainTextureWrap == TextureWrap::Repeat, faintest, trimmed);
    if (trimmed.whole) return;
    e.trim = static_cast<int>(layerTrimsUsed_++);
}

// The index list of a trimmed layer has its opaque pieces first, up to `opaqueIndices`, and the
// see-through ones after. Of 36 indices with 24 opaque, the hiding pass draws the first 8
// triangles and the later pass the other 4, so no piece is drawn twice.
void GlRenderer::drawSurface(const Drawn& e, SurfacePart part) {
    const Material& m = *e.material;
    const MeshGpu& gpu = *e.gpu;
    const TextureCoverage::Trimmed* trimmed = e.trim >= 0 ? &layerTrims_[static_cast<std::size_t>(e.trim)] : nullptr;
    // The pieces of a trimmed layer to draw now.
    std::size_t from = 0, to = trimmed ? trimmed->triangles.size() : 0;
    if (part == SurfacePart::Hiding) {
        if (trimmed && !e.coversBehind) to = trimmed->opaqueIndices;
    } else if (e.early) {
        if (e.coversBehind) return;  // drawn whole already
        // `trimmed` is set here: a surface that is early without hiding everything behind it got
        // there through its trim.
        from = trimmed->opaqueIndices;
    } else if (trimmed && !trimmed->leftOut) {
        trimmed = nullptr;  // nothing of it is left out: the whole quad is the cheaper draw
    }
    if (trimmed && from >= to) return;  // nothing of it left to show

    // The mipmapped samplers are the rule, also where the ratio is not known. The plain ones are
    // taken from 1 texel per pixel down, the same limit by which planSurface chose the coverage.
    unsigned sampler = m.mainTextureWrap == TextureWrap::Repeat ? samplerRepeat_ : samplerClamp_;
    if (e.texelsPerPixel > 0 && e.texelsPerPixel <= kBilinearMaxTexelsPerPixel)
        sampler = m.mainTextureWrap == TextureWrap::Repeat ? samplerRepeatPlain_ : samplerPlain_;
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, e.texture);
    gl_.BindSampler(0, sampler);
    // What hides everything behind it needs no blending; neither do the opaque pieces of a layer.
    setBlending(!(e.coversBehind || part == SurfacePart::Hiding));
    // The discard is compiled in only for a surface that has something below the cutoff; one whose
    // lowest alpha is 0.6 gets the cheaper program.
    const bool cut = cutting_ && part != SurfacePart::Hiding && e.minAlpha < kOpaqueCutoff;
    const Program* program = useMeshProgram(e.lit, cut, e.textured);
    if (!program) return;
    const Program& p = *program;
    gl_.UniformMatrix4fv(p.loc("uModel"), 1, GL_FALSE, e.model.m.data());
    // Normals take the inverse transposed, so that they stay upright on a surface scaled unevenly:
    // with a scale of (2, 1, 1) their x is halved, not doubled. Their length is put right in the
    // shader.
    Matrix4x4 inv = e.model.inverse().transposed();
    // Listed column by column, the order GL reads when its transpose flag is false.
    float normal[9] = {inv.at(0, 0), inv.at(1, 0), inv.at(2, 0), inv.at(0, 1), inv.at(1, 1),
                       inv.at(2, 1), inv.at(0, 2), inv.at(1, 2), inv.at(2, 2)};
    gl_.UniformMatrix3fv(p.loc("uNormalMatrix"), 1, GL_FALSE, normal);
    gl_.Uniform4f(p.loc("uUvTransform"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                  m.mainTextureOffset.y);
    gl_.Uniform4f(p.loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    // The streamed draws come after the uniforms because they use the same ones: their vertices
    // carry the quad's and the ramp's colours, and the material's colour comes from uColor.
    if (e.ramp) {
        drawRampQuad(*gpu.quad, *e.ramp, m);
        return;
    }
    if (trimmed) {
        drawTrimmedQuad(*gpu.quad, *trimmed, from, to);
        return;
    }
    gl_.BindVertexArray(gpu.vao);
    gl_.DrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += gpu.indexCount / 3;
}

// Draws what the caller has put into `streamVertices_` and `streamIndices_`, with the program and
// uniforms already set. The vertex array is bound first: it holds the element buffer that stream
// then fills.
void GlRenderer::drawStreamed() {
    const std::vector<std::uint32_t>& idx = streamIndices_;
    gl_.BindVertexArray(streamVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    stream(GL_ARRAY_BUFFER, streamVboBytes_, streamVertices_.data(), streamVertices_.size() * sizeof(MeshVertex));
    stream(GL_ELEMENT_ARRAY_BUFFER, streamEboBytes_, idx.data(), idx.size() * sizeof(std::uint32_t));
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(idx.size() / 3);
}

bool GlRenderer::mergeable(const Mesh& mesh, const Material& m) {
    // Opaque all over (no texture, nothing translucent), so the order within a run cannot
    // show; small enough that moving the vertices here is cheaper than a draw of its own.
    constexpr std::size_t kMaxMergedVertices = 2048;
    if (m.hasMainTexture() || m.color.a < 1 || mesh.vertices.size() > kMaxMergedVertices) return false;
    // The colours are read from the mesh itself, so the test costs a pass over at most 2048 of
    // them for each mesh and camera.
    for (const Color& c : mesh.colors)
        if (c.a < 1) return false;
    return true;
}

// Copies the meshes into one list, moved into world space and with the tint multiplied into their
// vertex colours. That is what lets meshes with different places and materials share one draw, and
// why the uniforms below are set to change nothing.
void GlRenderer::drawMerged(const std::vector<MergedPart>& parts, bool lit) {
    std::vector<MeshVertex>& verts = streamVertices_;
    std::vector<std::uint32_t>& idx = streamIndices_;
    verts.clear();
    idx.clear();
    for (const MergedPart& part : parts) {
        const Mesh& mesh = *part.mesh;
        const Matrix4x4& model = *part.model;
        Matrix4x4 normalMatrix = model.inverse().transposed();
        const std::size_t n = mesh.vertices.size();
        bool normals = mesh.normals.size() == n, colors = mesh.colors.size() == n;
        const Color tint = part.material->color;
        // Indices count from a mesh's own first vertex and are shifted by this: after a mesh of 24
        // vertices, index 3 of the next becomes 27.
        auto base = static_cast<std::uint32_t>(verts.size());
        for (std::size_t i = 0; i < n; ++i) {
            Vector3 p = model.multiplyPoint3x4(mesh.vertices[i]);
            Vector3 nn = normals ? normalMatrix.multiplyVector(mesh.normals[i]) : Vector3();
            Color c = mul(colors ? mesh.colors[i] : Color::white(), tint);
            verts.push_back({p.x, p.y, p.z, nn.x, nn.y, nn.z, 0, 0, c.r, c.g, c.b, c.a});
        }
        // The lists as they are now (the upload checked them as they were then).
        std::size_t triCount = mesh.triangles.size() / 3 * 3;
        bool inRange = std::all_of(mesh.triangles.begin(), mesh.triangles.begin() + static_cast<long>(triCount),
                                   [n](int i) { return i >= 0 && static_cast<std::size_t>(i) < n; });
        // Takes back the vertices just added. The mesh's indices are not in the list yet, so the
        // others in the run are still drawn right.
        if (!inRange) {
            verts.resize(base);
            continue;
        }
        for (std::size_t t = 0; t < triCount; ++t) idx.push_back(base + static_cast<std::uint32_t>(mesh.triangles[t]));
    }
    const Program* program = useMeshProgram(lit, false, false);  // nothing merged is see-through or textured
    if (!program) return;
    const Program& p = *program;
    const Matrix4x4 identity = Matrix4x4::identity();
    const float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Position, normal and tint are already in the vertices; values left over from an earlier draw
    // with this program would apply them a second time.
    gl_.UniformMatrix4fv(p.loc("uModel"), 1, GL_FALSE, identity.m.data());
    gl_.UniformMatrix3fv(p.loc("uNormalMatrix"), 1, GL_FALSE, normal);
    gl_.Uniform4f(p.loc("uUvTransform"), 1, 1, 0, 0);
    gl_.Uniform4f(p.loc("uColor"), 1, 1, 1, 1);
    drawStreamed();
}

// Says whether a quad's texture can be replaced by colours at a few cuts, because it changes along
// one direction only. Null means that it has to be sampled. The pointer is into the texture's
// entry and goes when install replaces that.
const TextureRamp* GlRenderer::rampFor(const FlatQuad& q, const Material& m, TextureGpu& tex) {
    auto same = [](const Color& a, const Color& b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a) < 1e-4f;
    };
    // Asked once for each entry; having no ramp is an answer that is kept too.
    if (!tex.rampKnown) {
        tex.rampKnown = true;
        if (const Texture* t = TextureLibrary::of(world_).get(m.mainTexture)) tex.ramp = rampOf(*t);
    }
    if (!tex.ramp) return nullptr;
    const TextureRamp& r = *tex.ramp;
    // Its own colours may change along the ramp (drawRampQuad cuts it finer then), not across it.
    if (!same(q.c00, r.alongV ? q.c10 : q.c01)) return nullptr;
    const float scale = r.alongV ? m.mainTextureScale.y : m.mainTextureScale.x;
    const float offset = r.alongV ? m.mainTextureOffset.y : m.mainTextureOffset.x;
    constexpr std::size_t kMostBends = 8;
    // The texture coordinate runs from offset to offset + scale, and a negative scale runs it
    // backwards, hence min and max. This call only asks whether the bends are few enough; the list
    // it fills is scratch space that drawRampQuad fills again.
    if (!std::isfinite(scale) || !std::isfinite(offset) ||
        !r.bends(std::min(offset, offset + scale), std::max(offset, offset + scale), m.mainTextureWrap == TextureWrap::Repeat,
                 kMostBends, rampBends_))
        return nullptr;
    return &r;
}

// Cuts the quad into strips at the places where the ramp bends and gives the cuts the exact
// colours, so that plain interpolation between them gives what sampling would.
void GlRenderer::drawRampQuad(const FlatQuad& q, const TextureRamp& ramp, const Material& m) {
    const bool repeat = m.mainTextureWrap == TextureWrap::Repeat;
    const float scale = ramp.alongV ? m.mainTextureScale.y : m.mainTextureScale.x;
    const float offset = ramp.alongV ? m.mainTextureOffset.y : m.mainTextureOffset.x;
    std::vector<float>& at = rampBends_;  // where the strips meet, across the quad (0..1)
    constexpr std::size_t kMostBends = 8;
    // Worked out again, as `rampBends_` may hold another surface's bends by now. The limit must
    // stay the one in rampFor, or a ramp accepted there could be refused here.
    ramp.bends(std::min(offset, offset + scale), std::max(offset, offset + scale), repeat, kMostBends, at);
    // Turns a texture coordinate back into a place on the quad: with scale 2 and offset 0.5, a
    // bend at 1.5 lies at 0.5. A scale of 0 shows one colour throughout and needs no cut.
    for (float& t : at) t = scale != 0 ? (t - offset) / scale : 0;
    // Where the quad's own colours change along the ramp too, their product with it is no
    // longer straight between bends: strips of a sixteenth keep it within a quarter of a step
    // of colour of the sampled picture.
    const Color& far = ramp.alongV ? q.c01 : q.c10;
    const float change = std::max({std::fabs(far.r - q.c00.r), std::fabs(far.g - q.c00.g), std::fabs(far.b - q.c00.b),
                                   std::fabs(far.a - q.c00.a)});
    constexpr int kStrips = 16;
    // Adds the 15 inner cuts at 1/16, 2/16 and so on, and none when the quad's colour stays the
    // same along the ramp.
    for (int k = 1; change > 1e-4f && k < kStrips; ++k) at.push_back(static_cast<float>(k) / kStrips);
    at.push_back(0);
    at.push_back(1);
    // Bends, sixteenths and ends were added in no order, and the strips join neighbours. A place
    // that occurs twice makes a strip of no width, which shows nothing.
    std::sort(at.begin(), at.end());
    std::vector<MeshVertex>& verts = streamVertices_;
    std::vector<std::uint32_t>& idx = streamIndices_;
    verts.clear();
    idx.clear();
    for (float a : at) {
        const Color c = mul(ramp.at(a * scale + offset, repeat), q.colorAt(ramp.alongV ? Vector2(0, a) : Vector2(a, 0)));
        // Two vertices for each cut, one on either side of the quad, so cut k has the vertices 2k
        // and 2k + 1.
        for (float across : {0.0f, 1.0f}) {
            const Vector2 corner = ramp.alongV ? Vector2(across, a) : Vector2(a, across);
            const Vector3 p = q.at(corner);
            verts.push_back({p.x, p.y, p.z, q.normal.x, q.normal.y, q.normal.z, corner.x, corner.y, c.r, c.g, c.b, c.a});
        }
    }
    for (std::uint32_t k = 0; k + 1 < at.size(); ++k) {
        const std::uint32_t b = 2 * k;
        // Joins cut k to the next: strip 0 uses 0, 1, 3 and 0, 3, 2, strip 1 uses 2, 3, 5 and 2,
        // 5, 4. `at` holds at least 0 and 1, so there is at least one strip.
        idx.insert(idx.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    drawStreamed();
}

void GlRenderer::drawTrimmedQuad(const FlatQuad& q, const TextureCoverage::Trimmed& trimmed, std::size_t from,
                                 std::size_t to) {
    std::vector<MeshVertex>& verts = streamVertices_;
    verts.clear();
    // The points are places on the quad from 0 to 1, so they serve as texture coordinates as they
    // are and the shader applies the material's scale and offset. All points are sent for either
    // part; the indices choose among them.
    for (Vector2 a : trimmed.points) {
        Vector3 p = q.at(a);
        Color c = q.colorAt(a);
        verts.push_back({p.x, p.y, p.z, q.normal.x, q.normal.y, q.normal.z, a.x, a.y, c.r, c.g, c.b, c.a});
    }
    streamIndices_.assign(trimmed.triangles.begin() + static_cast<long>(from), trimmed.triangles.begin() + static_cast<long>(to));
    drawStreamed();
}

// Estimates how many texels fall on one pixel where the layer is seen smallest. 512 texels over
// 400 pixels, seen straight on, give 1.28: small enough to trim, but too many for the plain
// filter. -1 means that no useful figure exists.
float GlRenderer::texelsPerPixel(const FlatQuad& q, const Material& m, const TextureGpu& tex, const Matrix4x4& model,
                                 const Matrix4x4& viewProj) const {
    // The corners on screen, in pixels.
    Vector2 px[2][2];
    float wMin = 0, wMax = 0;
    for (int cu = 0; cu < 2; ++cu)
        for (int cv = 0; cv < 2; ++cv) {
            Vector3 p = model.multiplyPoint3x4(q.at({static_cast<float>(cu), static_cast<float>(cv)}));
            Vector4 c = viewProj * Vector4(p.x, p.y, p.z, 1);
            // A corner level with or behind the camera has no place on screen. The test is written
            // so that a w that is not a number fails it too.
            if (!(c.w > 0)) return -1;
            px[cu][cv] = {(c.x / c.w * 0.5f + 0.5f) * static_cast<float>(targetWidth_),
                          (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(targetHeight_)};
            // The first corner sets the lowest, since a start of 0 would never be replaced; the
            // highest can start from 0 because each w is above it.
            wMin = cu + cv == 0 ? c.w : std::min(wMin, c.w);
            wMax = std::max(wMax, c.w);
        }
    // Seen at a slant, a layer's texels shrink on screen towards its far side, by at most the
    // ratio of its corners' depths to the average along an edge; past a few times that,
    // leave it to the mipmaps.
    if (wMax > wMin * 4) return -1;
    const float slant = wMax / wMin;
    auto length = [](Vector2 a, Vector2 b) { return (b - a).magnitude(); };
    // Opposite edges differ in length when seen at a slant, and the shorter one packs the texels
    // tighter.
    float acrossU = std::min(length(px[0][0], px[1][0]), length(px[0][1], px[1][1]));
    float acrossV = std::min(length(px[0][0], px[0][1]), length(px[1][0], px[1][1]));
    if (!(acrossU > 0) || !(acrossV > 0)) return -1;
    // The texels an edge spans: a texture 256 wide repeated three times puts 768 along it. A
    // mirrored, negative scale counts the same.
    float texelsU = std::fabs(m.mainTextureScale.x) * static_cast<float>(tex.width);
    float texelsV = std::fabs(m.mainTextureScale.y) * static_cast<float>(tex.height);
    return std::max(texelsU / acrossU, texelsV / acrossV) * slant;
}

float GlRenderer::meshTexelsPerPixel(const Mesh& mesh, const Material& m, const TextureGpu& tex,
                                     const Matrix4x4& modelViewProj) {
    // The same figure as texelsPerPixel for a mesh of any shape: the largest ratio found among its
    // triangles, so the choice of filter fits its most crowded part. One vertex level with or
    // behind the camera gives -1 for the whole mesh.
    const std::size_t n = mesh.vertices.size();
    if (mesh.uv.size() != n || n == 0) return -1;
    std::vector<Vector3>& screen = projected_;  // x, y in pixels and the clip w
    screen.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& v = mesh.vertices[i];
        Vector4 c = modelViewProj * Vector4(v.x, v.y, v.z, 1);
        if (!(c.w > 0)) return -1;
        screen[i] = {(c.x / c.w * 0.5f + 0.5f) * static_cast<float>(targetWidth_),
                     (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(targetHeight_), c.w};
    }
    const float su = m.mainTextureScale.x * static_cast<float>(tex.width), sv = m.mainTextureScale.y * static_cast<float>(tex.height);
    float most = 0;
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const auto i0 = static_cast<std::size_t>(mesh.triangles[t]), i1 = static_cast<std::size_t>(mesh.triangles[t + 1]),
                   i2 = static_cast<std::size_t>(mesh.triangles[t + 2]);
        // The lists may have changed since the upload checked them, so the indices are checked
        // again before they are used.
        if (i0 >= n || i1 >= n || i2 >= n) return -1;
        const Vector3 &p0 = screen[i0], &p1 = screen[i1], &p2 = screen[i2];
        const float ex1 = p1.x - p0.x, ey1 = p1.y - p0.y, ex2 = p2.x - p0.x, ey2 = p2.y - p0.y;
        // Twice the triangle's area in pixels, negative when it is wound the other way. Almost
        // flat ones are left out below, as dividing by their area would give huge ratios for
        // something that hardly shows.
        const float det = ex1 * ey2 - ey1 * ex2;
        if (std::fabs(det) < 0.5f) continue;  // under a pixel on screen
        const Vector2 &a = mesh.uv[i0], &b = mesh.uv[i1], &c = mesh.uv[i2];
        const float tu1 = (b.x - a.x) * su, tv1 = (b.y - a.y) * sv, tu2 = (c.x - a.x) * su, tv2 = (c.y - a.y) * sv;
        // Texels per pixel along the screen's x and y, as the triangle maps them on average.
        const float dudx = (tu1 * ey2 - tu2 * ey1) / det, dvdx = (tv1 * ey2 - tv2 * ey1) / det;
        // For corners at (0, 0), (100, 0) and (0, 100) over 200 texels each way, the determinant
        // is 10000, dudx = 200 x 100 / 10000 = 2 and dvdy the same, so rho is 2 texels per pixel.
        const float dudy = (tu2 * ex1 - tu1 * ex2) / det, dvdy = (tv2 * ex1 - tv1 * ex2) / det;
        const float rho = std::sqrt(std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy));
        // Perspective makes the far corner's texels smaller on screen than the average.
        const float wMin = std::min({p0.z, p1.z, p2.z}), wMax = std::max({p0.z, p1.z, p2.z});
        const float slant = wMax / wMin;
        most = std::max(most, rho * slant * slant);
    }
    // No triangle was big enough to measure, or none uses the texture's extent, so the ratio is
    // reported as not known.
    return most > 0 ? most : -1;
}

// --- sprites: particles and the 2D lists ---------------------------------------------------

void GlRenderer::batchBegin(unsigned tex, int mode, unsigned sampler, const Rect2D& clip, bool blend) {
    // A plain box samples nothing: any texture and sampler go with it.
    if (mode == kSpriteModePlain && batchMode_ == kSpriteModePlain) {
        tex = batchTex_;
        sampler = batchSampler_;
    }
    // Quads wait as long as they share the same state; a change draws the waiting ones first, with
    // the old state, and so keeps the order of drawing. The projection is not compared, so whoever
    // changes `batchProj_` must have flushed before.
    if (!batch_.empty() && (tex != batchTex_ || mode != batchMode_ || sampler != batchSampler_ || blend != batchBlend_ ||
                            !sameRect(clip, batchClip_)))
        batchFlush();
    batchTex_ = tex;
    batchMode_ = mode;
    batchBlend_ = blend;
    batchSampler_ = sampler;
    batchClip_ = clip;
}

void GlRenderer::batchQuad(const SpriteVertex (&corners)[4]) {
    // Stops at what the index buffer covers. The flush keeps the batch's state, so the quads that
    // follow go on with the same texture and clip.
    if (batch_.size() / 4 >= kMaxBatchQuads) batchFlush();
    batch_.insert(batch_.end(), corners, corners + 4);
}

void GlRenderer::batchFlush() {
    if (batch_.empty()) return;
    const Program& program = spritePrograms_[batchMode_];
    // Leaves `currentProgram_` as it was; drawCamera resets it after particles and at its start.
    gl_.UseProgram(program.id);
    gl_.UniformMatrix4fv(program.loc("uProjection"), 1, GL_FALSE, batchProj_.m.data());
    gl_.Uniform1i(program.loc("uTexture"), 0);
    // Opaque boxes and images replace what is under them: no blending, which also lets the
    // rasteriser skip whatever was drawn before in the screen tiles they cover.
    setBlending(batchBlend_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, batchTex_);
    gl_.BindSampler(0, batchSampler_);
    // A clip without area means no clipping at all. The test has to be switched off then, as the
    // batch before may have left it on.
    if (batchClip_.width > 0 && batchClip_.height > 0) {
        gl_.Enable(GL_SCISSOR_TEST);
        int x = static_cast<int>(std::floor(batchClip_.x));
        // The clip is measured from the top and GL's scissor from the bottom: in a view 600 high,
        // a clip at y 100 with height 50 starts at 600 - 150 = 450.
        int y = static_cast<int>(std::floor(static_cast<float>(viewportHeight_) - (batchClip_.y + batchClip_.height)));
        gl_.Scissor(x, y, static_cast<int>(std::ceil(batchClip_.width)), static_cast<int>(std::ceil(batchClip_.height)));
    } else {
        gl_.Disable(GL_SCISSOR_TEST);
    }
    gl_.BindVertexArray(spriteVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    stream(GL_ARRAY_BUFFER, spriteVboBytes_, batch_.data(), batch_.size() * sizeof(SpriteVertex));
    // Four vertices make a quad, and the index buffer filled in init already names them, so only
    // the count is needed.
    auto quads = static_cast<int>(batch_.size() / 4);
    gl_.DrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += quads * 2;
    batch_.clear();
}

void GlRenderer::drawParticles(ParticleSystem& ps, const Camera& cam, const Matrix4x4& viewProj) {
    const Transform& camT = cam.transform();
    Vector3 right = camT.right(), up = camT.up(), forward = camT.forward();
    Vector3 camPos = camT.position();
    bool local = ps.simulationSpace == ParticleSimulationSpace::Local;
    // Particles simulated in local space follow their system and are moved by its matrix; the
    // others hold world positions already.
    Matrix4x4 model = local ? Matrix4x4::localToWorld(ps.transform()) : Matrix4x4::identity();
    Color tint = ps.material ? ps.material->color : Color::white();
    unsigned tex = dotTex_;
    if (ps.material && ps.material->hasMainTexture()) {
        // A texture name without a picture gives white squares here; the round dot is for systems
        // whose material names none.
        bool mip = true;
        tex = texture(ps.material->mainTexture, mip);
    }
    struct P {
        Vector3 pos;
        float depth;
        const Particle* p;
    };
    std::vector<P> list;
    list.reserve(ps.particles().size());
    for (const Particle& p : ps.particles()) {
        Vector3 w = local ? model.multiplyPoint3x4(p.position) : p.position;
        // Depth is taken along the view direction, not as a distance, so that particles in one
        // plane facing the camera count as equally far.
        list.push_back({w, Vector3::Dot(w - camPos, forward), &p});
    }
    // Far ones first, since they are blended and write no depth. The sort compares particles of
    // this system alone; systems are ordered as wholes in drawCamera.
    std::sort(list.begin(), list.end(), [](const P& a, const P& b) { return a.depth > b.depth; });

    batchProj_ = viewProj;
    // The empty rectangle switches clipping off, so `viewportHeight_`, which draw2D alone sets, is
    // not needed.
    batchBegin(tex, kSpriteModeColor, samplerClamp_, Rect2D{}, true);
    for (const P& e : list) {
        float half = ps.currentSize(*e.p) * 0.5f;
        Color c = mul(ps.currentColor(*e.p), tint);
        float rad = e.p->rotation * Mathf::Deg2Rad;
        // Turns the camera's axes about the view direction and scales them to half the size, so
        // the square always faces the camera: at 90 degrees its right side points along the
        // camera's up.
        Vector3 r = (right * std::cos(rad) + up * std::sin(rad)) * half;
        Vector3 u = (up * std::cos(rad) - right * std::sin(rad)) * half;
        Vector3 corners[4] = {e.pos - r + u, e.pos + r + u, e.pos + r - u, e.pos - r - u};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        SpriteVertex q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a};
        batchQuad(q);
    }
    // Flushed here because the projection is this camera's and the 2D lists set another one.
    batchFlush();
}

// Draws the items strictly in the order of the list, later ones over earlier ones, with no help
// from depth. Neighbours that share their state are joined into one draw, so the order in which
// items are listed decides how many draws there are.
void GlRenderer::draw2D(const DrawList2D& list, int width, int height, float scale) {
    if (list.items.empty()) return;
    gl_.Disable(GL_DEPTH_TEST);
    gl_.DepthMask(GL_FALSE);
    setBlending(true);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Set while no quad is waiting: drawParticles and this method both flush before they return.
    batchProj_ = Matrix4x4::screenPixels(static_cast<float>(width), static_cast<float>(height));
    viewportHeight_ = height;

    auto scaled = [scale](const Rect2D& r) { return Rect2D{r.x * scale, r.y * scale, r.width * scale, r.height * scale}; };
    auto quad = [&](const Rect2D& r, float u0, float v0, float u1, float v1, Color c, float degrees) {
        // Corners clockwise from the top-left on screen; positive degrees turn it anticlockwise.
        float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        float hx = r.width / 2, hy = r.height / 2;
        // The angle is negated because y runs down on screen. For half sizes 50 and 10 turned by
        // 90 degrees, the top-left corner (-50, -10) goes to (-10, 50), the bottom-left:
        // anticlockwise.
        float rad = -degrees * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
        const float off[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        SpriteVertex q[4];
        for (int i = 0; i < 4; ++i) {
            float x = cx + off[i][0] * cs - off[i][1] * sn, y = cy + off[i][0] * sn + off[i][1] * cs;
            q[i] = {x, y, 0, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a};
        }
        batchQuad(q);
    };

    // The list's own strings are pointed at, not copied; they are not changed while the list is
    // drawn.
    textureNames_.clear();
    for (const DrawItem2D& item : list.items)
        if (item.kind == DrawItem2D::Kind::Quad) textureNames_.push_back(&item.sprite);
    preloadTextures(textureNames_);
    for (const DrawItem2D& item : list.items) {
        Rect2D clip = item.clip.width > 0 ? scaled(item.clip) : Rect2D{};
        if (item.kind == DrawItem2D::Kind::Quad) {
            bool mip = true;
            unsigned tex = item.sprite.empty() ? whiteTex_ : texture(item.sprite, mip);
            // A uv rectangle reaching past the sprite's edge repeats it (a scrolling strip);
            // inside it the edge is clamped, so no opposite edge bleeds in.
            const Rect2D& uv = item.uv;
            bool repeats = uv.x < 0 || uv.y < 0 || uv.x + uv.width > 1 || uv.y + uv.height > 1;
            const Rect2D r = scaled(item.rect);
            // What the quad shows of its sprite: a part of one colour (the middle of a
            // panel) is drawn as that colour, sampling nothing; what has nothing
            // see-through is drawn without blending.
            Color color = item.color;
            int mode = kSpriteModeColor;
            bool opaque = false;
            // Also true for a sprite whose picture is missing, which then shows as a box in the
            // item's colour.
            if (tex == whiteTex_) {
                // A repeated sprite is not looked up below: its uv rectangle reaches outside the
                // picture, so it keeps blending and is sampled in full.
                mode = kSpriteModePlain;
            } else if (TextureGpu* entry = textureEntry(item.sprite); entry && !repeats) {
                const RegionLook& look = spriteLook(*entry, item.sprite, uv, r);
                if (look.uniform) {
                    mode = kSpriteModePlain;
                    color = mul(color, look.color.toColor());
                } else {
                    opaque = look.opaque();
                }
            }
            // A plain box is as opaque as its colour, into which the sprite's uniform colour has
            // been multiplied by now. A tint with alpha 0.5 makes even an opaque sprite blend.
            opaque = (opaque || mode == kSpriteModePlain) && color.a >= 1;
            unsigned sampler = mode == kSpriteModePlain ? samplerPlain_ : repeats ? samplerRepeat_ : samplerClamp_;
            batchBegin(tex, mode, sampler, clip, !opaque);
            // The uv rectangle runs up from its bottom-left corner, as texture coordinates do.
            quad(r, uv.x, uv.y + uv.height, uv.x + uv.width, uv.y, color, item.rotationDegrees);
            continue;
        }
        if (item.text.empty()) continue;
        // Laying out adds the glyphs it lacks where the atlas is free, leaving those already
        // batched where they are; only when the atlas is full does it empty it, and then what
        // is batched is drawn first, from the atlas as it was. Texts one after another are
        // then drawn as one.
        std::vector<GlyphQuad> glyphs = fonts_.layout(item, scale);
        // Compared before uploadAtlas, which brings `fontResets_` up to date. The flush must also
        // come before the upload, as the waiting quads point at the old places in the atlas.
        if (fonts_.resets() != fontResets_) batchFlush();
        uploadAtlas();
        batchBegin(atlasTex_, kSpriteModeCoverage, samplerPlain_, clip, true);
        if (item.outline) {
            // At least one pixel, so that a thin outline does not vanish at a small scale. The
            // text is drawn eight times, shifted to the sides and corners, and then once more on
            // top in its own colour.
            float o = std::max(1.0f, item.outlineWidth * scale);
            const float dirs[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            for (const auto& d : dirs)
                for (const GlyphQuad& g : glyphs) {
                    Rect2D r = g.screen;
                    r.x += d[0] * o;
                    r.y += d[1] * o;
                    quad(r, g.u0, g.v0, g.u1, g.v1, item.outlineColor, 0);
                }
        }
        for (const GlyphQuad& g : glyphs) quad(g.screen, g.u0, g.v0, g.u1, g.v1, item.color, 0);
    }
    batchFlush();
    // Puts back what the clearing and the cameras of the next drawFrame expect; blending stays as
    // the last batch left it, which `blending_` records.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthMask(GL_TRUE);
}

// --- read-back and captures -------------------------------------------------------------

Texture GlRenderer::readPixels(int width, int height) {
    Texture t("frame", width, height);
    std::vector<std::uint8_t> raw(t.pixels.size());
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL hands over the bottom row first and a Texture keeps the top row first: in a picture 4
    // high, row 0 is taken from raw row 3.
    for (int y = 0; y < height; ++y)
        std::memcpy(&t.pixels[static_cast<std::size_t>(y) * row], &raw[static_cast<std::size_t>(height - 1 - y) * row], row);
    for (std::size_t i = 3; i < t.pixels.size(); i += 4) t.pixels[i] = 255;  // the screen is opaque
    return t;
}

bool GlRenderer::captureAt(const Capture& c, int width, int height) {
    Texture image;
    // At factor 1 the picture just drawn is read from the back buffer, which works only before the
    // swap. A larger factor draws the frame again at that size, so text and edges are sharp and
    // not merely enlarged.
    if (c.factor == 1) {
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.ReadBuffer(GL_BACK);
        image = readPixels(width, height);
    } else {
        int w = width * c.factor, h = height * c.factor;
        GLint maxSize = 0;
        gl_.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
        // Checked before anything is made: a window of 1920 x 1080 at factor 4 asks for 7680 x
        // 4320, which a driver may not allow.
        if (w > maxSize || h > maxSize) {
            log::error("screenshot '{}' at {}x{} is larger than GL allows ({}): not written", c.path, w, h, maxSize);
            return false;
        }
        unsigned fbo = 0, rb[2] = {0, 0};
        gl_.GenFramebuffers(1, &fbo);
        gl_.GenRenderbuffers(2, rb);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, rb[1]);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        // Drawing needs a depth buffer of its own here, as the window's does not belong to this
        // frame buffer.
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
        bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            drawFrame(fbo, w, h, static_cast<float>(c.factor));
            // Bound again for reading, so that readPixels takes the large picture whatever
            // drawFrame has bound.
            gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            image = readPixels(w, h);
        }
        // Done whether or not the frame buffer was complete, so a failure leaks nothing. The
        // window's buffer is bound and its viewport restored for the next screenshot and for
        // keeping the last frame.
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.DeleteFramebuffers(1, &fbo);
        gl_.DeleteRenderbuffers(2, rb);
        gl_.Viewport(0, 0, width, height);
        if (!complete) {
            log::error("screenshot '{}': no {}x{} frame buffer", c.path, w, h);
            return false;
        }
    }
    // endFrame counts a screenshot as written only when this succeeds, so a file that cannot be
    // saved is not counted.
    return image.writePng(c.path);
}

}  // namespace engine::gl
