#pragma once
// The GL 3.3 renderer. At the end of each frame it draws, for every enabled camera in depth
// order: the opaque meshes by render queue (queues 1 and 2 before everything else, each queue
// in creation order), then the transparent meshes and the particle systems back to front;
// then the UI canvas list (UiFrame) and the immediate-mode GUI list (ImmediateGuiFrame) in
// screen pixels; then it performs the captures asked for during the frame, swaps, and empties
// the GUI list (the UI system refills the canvas list every frame itself). Before all that,
// what hides everything behind it (surfaces opaque all over, the opaque parts of flat layers)
// is drawn nearest first, without blending: what it hides is then never shaded, and the
// rest, drawn in the order above, looks as it would have. See-through surfaces in front of a
// layer's opaque parts show over them whatever their queue.
//
// A frame is drawn while the next one is built; the renderer waits for it before drawing the
// next, so that no more than one frame is ever queued in the driver.
//
// Conversions at this boundary: the engine's world is left-handed with the camera looking
// along +z; the projection maps that camera space straight to GL's clip space (depth grows
// with +z), so nothing above this layer flips anything. Faces are not culled: content meshes
// may be wound either way. Texture coordinate (0, 0) is the bottom-left of an image.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/gl/GlApi.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCoverage.h"
#include "engine/render/TextureRegions.h"
#include "engine/render/DrawList2D.h"

namespace engine {
class Camera;
class Mesh;
class Material;
class MeshRenderer;
class ParticleSystem;
class TextureLibrary;
struct DrawList2D;
struct DrawItem2D;
}  // namespace engine

namespace engine::gl {

struct FlatQuad;

// What the renderer needs from the window that owns the GL context.
struct GlSurface {
    GlApi::Loader procAddress = nullptr;
    std::function<void()> swap;
    std::function<void(int&, int&)> pixelSize;  // of the drawable, in pixels
    std::shared_ptr<void> owner;                // kept alive as long as the renderer
};

class GlRenderer final : public Renderer {
public:
    // Null (with the reason) when the context lacks a GL 3.3 function or a shader fails.
    static std::unique_ptr<GlRenderer> create(World& world, GlSurface surface, std::string& reason);
    // The same in two steps, so that the renderer can take its place among the world's systems
    // before its window exists: made without GL (it draws nothing until attached), then given
    // its surface, on the thread whose context it is. A failed attach leaves it drawing nothing.
    static std::unique_ptr<GlRenderer> unattached(World& world);
    bool attach(GlSurface surface, std::string& reason);
    bool attached() const { return attached_; }
    ~GlRenderer() override;

    // A texture as GL takes it: its rows from the bottom up and, with mipmaps, every smaller
    // level; made without GL, so on any thread.
    struct TextureLevels {
        int width = 0, height = 0;
        std::uint8_t minAlpha = 255;  // of all its texels
        std::vector<std::vector<std::uint8_t>> levels;
    };
    // What the world's scene shows of textures (its shown meshes, particles and canvas
    // images, and those the texture library was told to expect), decoded and made into levels side by side, without GL: for a thread that
    // has the world to itself while the window is still opening. Nothing when the texture
    // library changes before adoptTextures.
    struct PreparedTextures {
        unsigned generation = 0;
        std::vector<std::pair<std::string, std::optional<TextureLevels>>> textures;
    };
    static PreparedTextures prepareTextures(World& world);
    // Uploads what prepareTextures made (on the context's thread), so that the first frame
    // finds those textures ready.
    void adoptTextures(PreparedTextures prepared);

    void endFrame() override;
    bool capture(const std::string& path, int sizeFactor = 1) override;
    FrameStats stats() const override { return stats_; }
    const char* name() const override { return "gl"; }

    // Keeps a copy of every frame as drawn (read back before the swap), for tests and tools.
    void setKeepLastFrame(bool on) { keepLastFrame_ = on; }
    const Texture& lastFrame() const { return lastFrame_; }
    std::string version() const;  // "4.5 (Core Profile) Mesa ..., llvmpipe ..."
    FontAtlas& fonts() { return fonts_; }
    // Captures written so far (a capture that could not be written is not counted).
    long capturesWritten() const { return capturesWritten_; }

    static constexpr int kMaxCaptureFactor = 8;

private:
    struct MeshGpu;
    struct SpriteLook {
        Rect2D uv;
        int margin = 0;
        RegionLook look;
    };
    struct TextureGpu {
        unsigned id = 0;
        unsigned generation = 0;
        bool mipmapped = false;
        int width = 0, height = 0;
        std::uint8_t minAlpha = 255;  // of all its texels
        // Worked out when a flat layer first needs them: for drawing with the mipmaps, and
        // (finer) for drawing magnified without them.
        std::optional<TextureCoverage> coverage, fineCoverage;
        // What parts of it drawn on the canvas show (see spriteLook).
        std::vector<SpriteLook> looks;
        // Whether it is a ramp of colour (worked out when a flat quad first shows it).
        bool rampKnown = false;
        std::optional<TextureRamp> ramp;
    };
    struct SpriteVertex {
        float x, y, z, u, v, r, g, b, a;
    };
    struct Program {
        unsigned id = 0;
        bool tried = false, linked = false;
        unsigned cameraSerial = 0;  // the camera whose figures it holds
        std::map<std::string, int> uniforms;
        int loc(const char* name) const;
    };
    // What every mesh program takes from the camera being drawn.
    struct CameraUniforms {
        Matrix4x4 viewProj;
        Color ambient;
        Vector3 lightDirection;
        Color lightColor = Color(0, 0, 0, 1);
    };
    struct Capture {
        std::string path;
        int factor = 1;
    };

    GlRenderer(World& world, GlSurface surface);
    bool init(std::string& reason);
    bool buildProgram(Program& p, const char* vs, const char* fs, std::string& reason);
    bool buildMeshProgram(bool lit, bool cut, bool textured, std::string& reason);
    // Binds the mesh program, building it first if need be and giving it the camera's
    // figures; null (after one error) when it cannot be built.
    const Program* useMeshProgram(bool lit, bool cut, bool textured);

    // A mesh or particle system to draw with a camera, and how it is drawn this frame.
    struct Drawn {
        const Mesh* mesh = nullptr;
        MeshGpu* gpu = nullptr;
        const Material* material = nullptr;
        Matrix4x4 model;
        int queue = 0;
        float depth = 0;
        std::size_t order = 0;
        ParticleSystem* particles = nullptr;
        // Worked out by planSurface (meshes only).
        unsigned texture = 0;
        TextureGpu* entry = nullptr;  // of its texture, once uploaded
        bool textured = false, lit = false, mergeable = false;
        float minAlpha = 0;         // the clearest any of its fragments can be
        bool coversBehind = false;  // opaque all over: hides whatever is behind it
        float texelsPerPixel = -1;
        int trim = -1;              // its pieces in layerTrims_, for a flat layer drawn in pieces
        bool early = false;         // drawn (or its opaque pieces drawn) before everything else
        // A flat quad whose texture is a ramp of colour: drawn as colours at its corners.
        const TextureRamp* ramp = nullptr;
    };
    enum class SurfacePart {
        Hiding,  // what hides everything behind it: the whole surface, or a layer's opaque pieces
        Rest,    // all the rest of it
    };

    void drawFrame(unsigned framebuffer, int width, int height, float scale);
    void drawCamera(Camera& cam, int width, int height);
    void planSurface(Drawn& e, const Matrix4x4& viewProj, bool lit, bool opaquePass);
    void drawSurface(const Drawn& e, SurfacePart part);
    void setBlending(bool on);
    // Plain-coloured opaque meshes drawn one after another are drawn as one: their vertices
    // moved into the world and coloured by their material here, so that a model of a hundred
    // small parts costs one draw instead of a hundred.
    struct MeshVertex {
        float px, py, pz, nx, ny, nz, u, v, r, g, b, a;
    };
    struct MergedPart {
        const Mesh* mesh;
        const Material* material;
        const Matrix4x4* model;
    };
    static bool mergeable(const Mesh& mesh, const Material& m);
    void drawMerged(const std::vector<MergedPart>& parts, bool lit);
    // Draws streamVertices_ and streamIndices_, in the mesh layout, made for this one draw.
    void drawStreamed();
    // The ramp of colour a flat quad shows with its material, when it can be drawn as colours
    // (at most a few bends along it, and its own colours the same all across it); else null.
    const TextureRamp* rampFor(const FlatQuad& q, const Material& m, TextureGpu& tex);
    // Draws a flat quad whose texture is a ramp as strips of colours, bent where the filtered
    // texture bends (its end texels, where it clamps or wraps round).
    void drawRampQuad(const FlatQuad& q, const TextureRamp& ramp, const Material& m);
    // Draws the pieces [from, to) of the triangle list of a flat quad cut to what its texture shows.
    void drawTrimmedQuad(const FlatQuad& q, const TextureCoverage::Trimmed& trimmed, std::size_t from, std::size_t to);
    // At most how many texels of the material's texture a pixel on screen spans, for a flat
    // quad (seen straight on or at a slant); below 0 when that is not known.
    float texelsPerPixel(const FlatQuad& q, const Material& m, const TextureGpu& tex, const Matrix4x4& model,
                         const Matrix4x4& viewProj) const;
    // The same bound for any mesh with texture coordinates, from each of its triangles as
    // seen on screen; below 0 when not known (a vertex behind the camera, say).
    float meshTexelsPerPixel(const Mesh& mesh, const Material& m, const TextureGpu& tex, const Matrix4x4& modelViewProj);
    void drawParticles(ParticleSystem& ps, const Camera& cam, const Matrix4x4& viewProj);
    void draw2D(const DrawList2D& list, int width, int height, float scale);

    MeshGpu* meshGpu(const std::shared_ptr<Mesh>& mesh);
    void meshAttributes();  // the vertex layout of meshes, on the bound vertex array
    // A new vertex array with its vertex and index buffers, all three left bound.
    void makeVertexArray(unsigned& vao, unsigned& vbo, unsigned& ebo);
    // Fills the buffer bound to `target` with `bytes` of `data`, keeping its storage from draw
    // to draw and only ever growing it (`capacity` is what it holds): a buffer re-specified
    // for every draw makes the driver allocate fresh storage each time.
    void stream(GLenum target, std::size_t& capacity, const void* data, std::size_t bytes);
    // Waits until the frame before this one has been drawn, so that at most one frame is
    // queued behind the one being built: a driver that draws in the background (a software
    // rasteriser with nothing on screen to swap to) otherwise queues frames, and the memory
    // they hold, without end.
    void waitForLastFrame();
    unsigned texture(const std::string& name, bool& mipmapped);
    TextureGpu* textureEntry(const std::string& name);
    // What a canvas quad showing the part `uv` of the named texture (its entry) at the size
    // `screen` reaches of it, worked out once for each part.
    const RegionLook& spriteLook(TextureGpu& entry, const std::string& name, const Rect2D& uv, const Rect2D& screen);
    // Has the library decode, side by side, those of the named textures not uploaded yet
    // (a first frame needs a dozen at once).
    void preloadTextures(const std::vector<const std::string*>& names);
    unsigned builtinTexture(const Texture& t, bool mipmaps);
    static TextureLevels textureLevels(const Texture& t, bool mipmaps);
    // The named textures decoded by the library and made into levels, several at once (none
    // for a texture missing or empty); no GL, so on any thread that has the world.
    static std::vector<std::optional<TextureLevels>> decodeLevels(TextureLibrary& lib, const std::vector<std::string>& names);
    unsigned upload(const TextureLevels& t);
    // Makes (or remakes) the named texture's entry from its levels; none: the white texture
    // stands in.
    unsigned install(const std::string& name, const std::optional<TextureLevels>& levels);
    void uploadAtlas();

    // Sprite batching (2D and particles).
    void batchBegin(unsigned tex, int mode, unsigned sampler, const Rect2D& clip, bool blend);
    void batchQuad(const SpriteVertex (&corners)[4]);
    void batchFlush();

    Texture readPixels(int width, int height);
    bool captureAt(const Capture& c, int width, int height);
    void evictMeshes();

    World& world_;
    GlSurface surface_;
    GlApi gl_;
    // Unlit and lit, with and without cutting out nearly clear fragments, textured and plain:
    // a shader that may discard costs a software rasteriser more, so surfaces that can never
    // be cut (opaque textures, plain colours) and see-through ones (which write no depth) draw
    // without it.
    Program meshPrograms_[8];
    static int meshProgramIndex(bool lit, bool cut, bool textured) {
        return (lit ? 1 : 0) + (cut ? 0 : 2) + (textured ? 0 : 4);
    }

    unsigned cameraSerial_ = 0;  // counts the cameras drawn
    CameraUniforms camera_;
    bool cutting_ = false;  // the pass being drawn cuts out nearly clear fragments
    bool blending_ = false;  // GL_BLEND as last set (off in a new context)
    // Kept from frame to frame so that a frame allocates nothing for them.
    std::vector<Drawn> opaque_, transparent_;
    std::vector<Drawn*> early_;
    std::vector<TextureCoverage::Trimmed> layerTrims_;  // the first layerTrimsUsed_ are this frame's
    std::size_t layerTrimsUsed_ = 0;
    std::vector<Vector3> projected_;
    std::vector<float> rampBends_;
    const Program* currentProgram_ = nullptr;
    Program spritePrograms_[3];  // by kind of sprite: textured, text, plain
    unsigned spriteVao_ = 0, spriteVbo_ = 0, spriteEbo_ = 0;
    std::size_t spriteVboBytes_ = 0;
    unsigned samplerRepeat_ = 0, samplerClamp_ = 0, samplerPlain_ = 0, samplerRepeatPlain_ = 0;
    // Geometry made for one draw: flat layers in pieces (drawTrimmedQuad) and merged meshes.
    // The lists are kept from draw to draw so that a frame allocates nothing for them.
    unsigned streamVao_ = 0, streamVbo_ = 0, streamEbo_ = 0;
    std::size_t streamVboBytes_ = 0, streamEboBytes_ = 0;
    GLsync lastFrameDone_ = nullptr;  // signalled once the last frame is drawn
    std::vector<MeshVertex> streamVertices_;
    std::vector<std::uint32_t> streamIndices_;
    std::vector<MergedPart> mergedRun_;
    std::vector<const std::string*> textureNames_;  // what a frame draws with, for preloading
    // The size of what is being drawn into, for sizes on screen.
    int targetWidth_ = 0, targetHeight_ = 0;
    unsigned whiteTex_ = 0, dotTex_ = 0, atlasTex_ = 0;
    std::map<const Mesh*, std::unique_ptr<MeshGpu>> meshes_;
    std::map<std::string, TextureGpu, std::less<>> textures_;
    FontAtlas fonts_;
    unsigned fontResets_ = 0;

    // The batch being collected.
    std::vector<SpriteVertex> batch_;
    unsigned batchTex_ = 0, batchSampler_ = 0;
    int batchMode_ = 0;
    bool batchBlend_ = true;
    Rect2D batchClip_{};
    int viewportHeight_ = 0;
    Matrix4x4 batchProj_;

    std::vector<Capture> captures_;
    long capturesWritten_ = 0;
    bool keepLastFrame_ = false;
    Texture lastFrame_;
    FrameStats stats_;
    std::vector<double> recentMs_;
    long frameNo_ = 0;
    bool errorLogged_ = false;
    bool attached_ = false;
};

}  // namespace engine::gl
