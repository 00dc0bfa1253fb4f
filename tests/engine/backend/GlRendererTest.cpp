// Drawing through the real GL renderer in an offscreen context (SDL's offscreen driver over
// EGL and Mesa's software rasteriser): no display and no GPU needed. Every test here reads the
// drawn frame back and checks pixels. Suites starting with "Gl" run without leak detection
// under the address sanitizer (Mesa leaks a little); see the top CMakeLists.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <memory>
#include <optional>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/platform/TempFolder.h"

using engine::Color;
using engine::Color32;
using engine::Material;
using engine::Vector3;

namespace {

// Pixels count from the top left, so (80, 45) is the centre of the picture and a small y is near
// its top.
constexpr int kWidth = 160, kHeight = 90;
const Color32 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A flat rectangle at the depth of lo; the z of hi is not used. The corners run bottom-left,
// top-left, top-right, bottom-right, and tests that give one colour per corner rely on that order.
// The normals point along -z, towards the fixture's camera.
std::shared_ptr<engine::Mesh> quadMesh(Vector3 lo, Vector3 hi) {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->normals = {Vector3::back(), Vector3::back(), Vector3::back(), Vector3::back()};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->recalculateBounds();
    return m;
}

// A unit cube with one normal per face.
std::shared_ptr<engine::Mesh> cubeMesh() {
    auto m = std::make_shared<engine::Mesh>();
    const Vector3 normals[6] = {Vector3::back(), Vector3::forward(), Vector3::left(),
                                Vector3::right(), Vector3::up(), Vector3::down()};
    for (const Vector3& n : normals) {
        // Two axes across the face.
        Vector3 a = std::fabs(n.y) > 0.5f ? Vector3::right() : Vector3::up();
        // The cross product gives the second axis, at right angles to both. The up and down faces
        // start from right instead of up, because an axis parallel to the normal would give a zero
        // vector here.
        Vector3 b = Vector3::Cross(n, a);
        // Corners are not shared between faces, since each face has its own normal; the two
        // triangles of a face count from its first vertex.
        int base = static_cast<int>(m->vertices.size());
        for (auto [s, t] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
            m->vertices.push_back(n * 0.5f + a * (0.5f * s) + b * (0.5f * t));
            m->normals.push_back(n);
            // Maps the corner signs -1 and 1 to texture coordinates 0 and 1.
            m->uv.push_back({s * 0.5f + 0.5f, t * 0.5f + 0.5f});
        }
        // Six faces of two triangles make 12 per cube, the number the merged-draw test counts
        // with.
        for (int i : {0, 1, 2, 0, 2, 3}) m->triangles.push_back(base + i);
    }
    m->recalculateBounds();
    return m;
}

// Unlit unless asked for, so that a test can expect the plain colour in the frame without working
// out any light.
std::shared_ptr<Material> material(Color c, int queue = Material::kDefaultRenderQueue, bool lit = false) {
    auto m = std::make_shared<Material>("m");
    m->color = c;
    m->renderQueue = queue;
    m->lit = lit;
    return m;
}

// Holds a world with an offscreen GL backend and a camera 10 units in front of the origin, looking
// along +z over a blue background. A test adds objects, calls frame() to run one world frame and
// checks the pixels of the picture that comes back.
class GlScene : public ::testing::Test {
protected:
    engine::World world;
    // Declared after the world, so it is destroyed before it. It stays empty when no context could
    // be made.
    std::optional<engine::sdl::SdlBackend> backend;
    // Owned by the camera's object in the world; null until SetUp has got past its skip.
    engine::Camera* cam = nullptr;

    void SetUp() override {
        engine::sdl::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.resizable = false;
        o.offscreen = true;
        std::string reason;
        backend = engine::sdl::installSdlBackend(world, o, reason);
        // The skip returns from SetUp, and googletest then leaves out the test body, so no test
        // runs with an empty backend or a null camera.
        if (!backend) GTEST_SKIP() << "no offscreen GL context on this machine: " << reason;
        // Asked for before the first frame is drawn, because frame() hands out the picture the
        // renderer kept.
        backend->renderer->setKeepLastFrame(true);
        auto& c = world.createObject("Main Camera");
        c.setTag("MainCamera");
        c.transform().setPosition({0, 0, -10});
        cam = &c.addComponent<engine::Camera>();
        cam->backgroundColor = Color::blue();
    }

    // The object holds the mesh and material by shared pointer, so a test can keep its own
    // pointer, change a setting and see it in the next frame. The returned reference is good until
    // the object is destroyed.
    engine::GameObject& object(const char* name, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<Material> m) {
        auto& go = world.createObject(name);
        go.addComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
        go.addComponent<engine::MeshRenderer>().sharedMaterial = std::move(m);
        return go;
    }
    // The whole view at depth z.
    std::shared_ptr<engine::Mesh> fullView(float z) {
        // The viewport's corners are asked for at a distance from the camera, not at a world z:
        // for z = 0 and the camera at -10 that is 10. This holds while the camera looks straight
        // along +z.
        float d = z - cam->transform().position().z;
        Vector3 lo = cam->viewportToWorldPoint({0, 0, d}), hi = cam->viewportToWorldPoint({1, 1, d});
        return quadMesh(lo, hi);
    }
    // A 2 x 2 texture: top-left, top-right, bottom-left, bottom-right.
    void addTexture(const char* name, std::array<Color32, 4> texels) {
        engine::Texture t(name, 2, 2);
        // The index runs row by row from the top: i = 2 gives column 0 of row 1, the bottom-left
        // texel.
        for (int i = 0; i < 4; ++i) t.setPixel(i % 2, i / 2, texels[static_cast<std::size_t>(i)]);
        engine::TextureLibrary::of(world).add(t);
    }
    // Hands out a reference to the renderer's kept picture, which the next frame may overwrite. A
    // test that compares two frames copies the first into an engine::Texture of its own.
    const engine::Texture& frame() {
        world.frame(1.0f / 60);
        return backend->renderer->lastFrame();
    }
public:
    // Compares red, green and blue one by one and leaves alpha out. Public and static because the
    // GlStartup tests, which do not derive from the fixture, use it too.
    static testing::AssertionResult near(Color32 a, Color32 b, int tol = 3) {
        auto d = [](int x, int y) { return std::abs(x - y); };
        if (d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "pixel (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << ") expected ("
                                           << int(b.r) << "," << int(b.g) << "," << int(b.b) << ")";
    }
    // Counts the pixels in r that stand out from the background, which tells whether something
    // such as text was drawn without fixing its exact shape. The far edges are left out: {0, 70,
    // 160, 20} covers rows 70 to 89. Callers pass rectangles that lie inside the picture.
    static int differing(const engine::Texture& t, engine::Rect2D r, Color32 background) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                Color32 p = t.pixel(x, y);
                // The three channel differences are added up: 20 in each makes 60 and does not
                // count, 21 in each makes 63 and does.
                if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 60) ++n;
            }
        return n;
    }
};

}  // namespace

TEST_F(GlScene, ARedQuadInFrontOfTheBlueClearColour) {
    object("quad", quadMesh({-2, -2, 0}, {2, 2, 0}), material(Color::red()));
    const engine::Texture& f = frame();
    ASSERT_EQ(f.width, kWidth);
    ASSERT_EQ(f.height, kHeight);
    // At 10 units from the camera one unit is about 7.8 pixels, so this quad reaches some 15
    // pixels each way from the centre and leaves the corners blue.
    EXPECT_TRUE(near(f.pixel(80, 45), kRed));
    EXPECT_TRUE(near(f.pixel(3, 3), kBlue));
    EXPECT_TRUE(near(f.pixel(156, 86), kBlue));
    EXPECT_EQ(world.service<engine::Device>().screenWidth(), kWidth) << "the screen size is the drawable's";
    // A quad to the right of the camera shows on the right of the picture (left-handed world).
    object("right", quadMesh({6, -1, 0}, {8, 1, 0}), material(Color::green()));
    const engine::Texture& g = frame();
    // x from 6 to 8 lands about 47 to 62 pixels from the centre. In a mirrored picture the green
    // would be at 80 - 52.
    EXPECT_TRUE(near(g.pixel(80 + 52, 45), kGreen));
    EXPECT_TRUE(near(g.pixel(80 - 52, 45), kBlue));
}

TEST_F(GlScene, VertexColoursTintTheMaterialColour) {
    auto mesh = quadMesh({-3, -3, 0}, {3, 3, 0});
    mesh->colors.assign(4, Color(0, 1, 0, 1));
    // The two colours are multiplied channel by channel: (0, 1, 0) times (1, 1, 0.5) is pure
    // green.
    object("quad", mesh, material(Color(1, 1, 0.5f, 1)));
    EXPECT_TRUE(near(frame().pixel(80, 45), kGreen));
}

TEST_F(GlScene, ASmallMeshIsDrawnWithItsCoarserStandIn) {
    // The full mesh shows red, its stand-in green (for up to 10 pixels of radius). At 10 units
    // from the camera a quad 1 across spans about 5.5 pixels of radius, one 4 across 22.
    struct Case {
        const char* label;
        // Half the side of the quad in world units, so 0.5 is the quad 1 across and 2 the one 4
        // across.
        float half;
        bool meshChanged;
        Color32 expected;
    } const cases[] = {
        {"small", 0.5f, false, kGreen},
        {"large", 2, false, kRed},
        {"small but changed since", 0.5f, true, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto mesh = quadMesh({-c.half, -c.half, 0}, {c.half, c.half, 0});
        mesh->colors.assign(4, Color::red());
        auto lod = quadMesh({-c.half, -c.half, 0}, {c.half, c.half, 0});
        lod->colors.assign(4, Color::green());
        mesh->lods.push_back({lod, 10, mesh->version()});
        // Gives the mesh a new version, so the one stored in the entry no longer matches and the
        // full mesh is drawn in spite of its small size.
        if (c.meshChanged) mesh->recalculateBounds();
        auto& go = object("part", mesh, material(Color::white()));
        EXPECT_TRUE(near(frame().pixel(80, 45), c.expected));
        // The next case draws at the same place, so this part has to go first.
        world.destroy(go);
    }
}

TEST_F(GlScene, TexturedQuadWithOffsetScaleAndWrap) {
    // Top row red, green; bottom row blue, white.
    addTexture("test/quads", {kRed, kGreen, kBlue, kWhite});
    auto m = material(Color::white());
    m->mainTexture = "test/quads";
    // The quad fills the screen exactly, which puts the four texels on the four quarters. The
    // points checked are the quarters' centres, away from the blending between neighbouring
    // texels.
    object("quad", fullView(0), m);
    const engine::Texture& f = frame();
    EXPECT_TRUE(near(f.pixel(40, 22), kRed, 8));
    EXPECT_TRUE(near(f.pixel(120, 22), kGreen, 8));
    EXPECT_TRUE(near(f.pixel(40, 67), kBlue, 8));
    EXPECT_TRUE(near(f.pixel(120, 67), kWhite, 8));

    // Half a texture along: the left quarter's centre moves from u = 0.25 to 0.75, which is the
    // green column.
    m->mainTextureOffset = {0.5f, 0};
    EXPECT_TRUE(near(frame().pixel(40, 22), kGreen, 8));

    m->mainTextureOffset = {0, 0};
    // Twice as many texels across: column 60 reads u = 0.75, and column 100 reads 1.25, which
    // wraps back to 0.25 and shows red.
    m->mainTextureScale = {2, 1};
    const engine::Texture& s = frame();
    EXPECT_TRUE(near(s.pixel(20, 22), kRed, 8));
    EXPECT_TRUE(near(s.pixel(60, 22), kGreen, 8));
    EXPECT_TRUE(near(s.pixel(100, 22), kRed, 8)) << "the texture repeats";
    // Now u = 1.25 is held at the right edge instead of wrapping, and the top row ends in green.
    m->mainTextureWrap = engine::TextureWrap::Clamp;
    EXPECT_TRUE(near(frame().pixel(100, 22), kGreen, 8)) << "a clamped texture keeps its edge";
}

TEST_F(GlScene, AFarTexturedQuadShowsTheAverageOfItsTexels) {
    // A checker of single red and blue texels, odd-sized so that the smaller levels round.
    for (int size : {64, 37}) {
        SCOPED_TRACE(size);
        engine::Texture t("test/checker", size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) t.setPixel(x, y, (x + y) % 2 ? kRed : kBlue);
        // The second size replaces the first texture under the same name.
        engine::TextureLibrary::of(world).add(t);
        auto m = material(Color::white());
        m->mainTexture = "test/checker";
        // About 6 pixels across: dozens of texels to a pixel.
        auto& go = object("far", quadMesh({-0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}), m);
        // Half the texels are red and half blue, so their mean is about (128, 0, 128). Sampling
        // single texels would give nearly pure red or blue; the tolerance of 14 leaves room for
        // the rounding of the smaller levels.
        EXPECT_TRUE(near(frame().pixel(80, 45), {128, 0, 128}, 14));
        world.destroy(go);
    }
}

TEST_F(GlScene, AFlatLayerDrawnOnlyWhereItsTextureShowsLooksTheSameAsWhole) {
    // Mostly clear: a disc with a soft edge and a faint band, over a green wall.
    engine::Texture t("test/layer", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // A disc around texel (20, 40): solid up to a distance of 8, clear from 12 on and
            // fading between, so a distance of 10 gives an alpha of 0.5.
            float d = std::hypot(static_cast<float>(x) - 20, static_cast<float>(y) - 40);
            float a = std::clamp((12 - d) / 4, 0.0f, 1.0f);
            if (a > 0) t.setPixel(x, y, Color32(255, 40, 40, static_cast<std::uint8_t>(a * 255)));
            else if (y >= 8 && y < 12) t.setPixel(x, y, Color32(255, 255, 255, 90));
        }
    engine::TextureLibrary::of(world).add(t);
    object("wall", fullView(5), material(Color::green()));
    auto m = material(Color::white(), Material::kTransparentQueue);
    m->mainTexture = "test/layer";
    auto flat = fullView(0);
    // White at the two bottom corners and tinted at the two top ones. Pieces cut from the quad
    // must take their colours from this gradient to look like the whole.
    flat->colors = {Color(1, 1, 1, 1), Color(0.5f, 0.5f, 1, 1), Color(0.5f, 0.5f, 1, 1), Color(1, 1, 1, 1)};
    // The same layer with one unused vertex more: not a flat quad, so always drawn whole.
    auto whole = std::make_shared<engine::Mesh>(*flat);
    whole->vertices.push_back(Vector3::zero());
    whole->uv.push_back({0.5f, 0.5f});
    whole->normals.push_back(Vector3::back());
    // The added vertex needs its own entry in each per-vertex list, colours included.
    whole->colors.push_back(Color::white());
    whole->recalculateBounds();
    // Both objects share one material, so the settings of a case reach the layer and its reference
    // alike.
    auto& layer = object("layer", flat, m);
    auto& reference = object("reference", whole, m);

    struct Case {
        // The cases cover a plain fit, a repeat with a seam inside the quad, and a clamped texture
        // whose edge texels are stretched, since the pieces to draw depend on where the texture
        // falls.
        engine::Vector2 scale, offset;
        engine::TextureWrap wrap;
    } const cases[] = {
        {{1, 1}, {0, 0}, engine::TextureWrap::Repeat},
        {{2, 1}, {0.3f, 0}, engine::TextureWrap::Repeat},
        {{1.5f, 1.2f}, {-0.2f, 0.1f}, engine::TextureWrap::Clamp},
    };
    // See-through, and opaque (cut where nearly clear: the faint band never shows, so its
    // pieces are left out too).
    for (int queue : {Material::kTransparentQueue, Material::kDefaultRenderQueue}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "queue " << queue << " scale " << c.scale.x << " offset " << c.offset.x);
            m->renderQueue = queue;
            m->mainTextureScale = c.scale;
            m->mainTextureOffset = c.offset;
            m->mainTextureWrap = c.wrap;
            // One of the two is shown at a time; together they would blend over each other.
            layer.setActive(false);
            reference.setActive(true);
            // A copy, because the next frame() call may overwrite the kept picture.
            engine::Texture expected = frame();
            layer.setActive(true);
            reference.setActive(false);
            const engine::Texture& got = frame();
            if (queue == Material::kTransparentQueue) {
                // The wall is 2 triangles and a layer drawn whole is 2 more, so a count above 4
                // means that the layer was split.
                EXPECT_GT(backend->renderer->stats().triangles, 2 + 2) << "the layer was drawn in pieces";
            }
            int worst = 0;
            for (std::size_t i = 0; i < got.pixels.size(); ++i)
                worst = std::max(worst, std::abs(got.pixels[i] - expected.pixels[i]));
            // The largest difference in a single channel, out of 255. Two steps allow for rounding
            // where the pieces interpolate their own corners.
            EXPECT_LE(worst, 2);
            // Without this the comparison would also pass for two pictures that both show just the
            // wall.
            EXPECT_GT(differing(got, {0, 0, kWidth, kHeight}, kGreen), 200) << "the layer shows";
        }
    }
    // A layer with nothing showing is not drawn at all.
    engine::TextureLibrary::of(world).add(engine::Texture("test/layer", 64, 64));
    frame();
    // The new texture of the same name has no texel set, which leaves the wall as the one draw
    // call. The layer is still the active object here, with the settings of the last case.
    EXPECT_EQ(backend->renderer->stats().drawCalls, 1);
}

TEST_F(GlScene, OpaquePartsOfLayersDrawnFirstLookTheSameAsLayersDrawnWhole) {
    // Two overlapping layers of a block, opaque inside and with a soft edge, a see-through
    // sheet between them, over a plain far wall; then the same drawn whole (meshes with one
    // unused vertex more, so not flat quads).
    engine::Texture t("test/block", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // How many texels a point lies outside the block from 8 to 55, by the larger of its x
            // and y distances; zero inside. Alpha drops to nothing over 5 texels: x = 5 is 3
            // outside, which gives 0.4.
            float outside = std::max({8.0f - static_cast<float>(x), static_cast<float>(x) - 55.0f, 8.0f - static_cast<float>(y),
                                      static_cast<float>(y) - 55.0f, 0.0f});
            float a = std::clamp(1 - outside / 5, 0.0f, 1.0f);
            // Red grows with y and blue with x, so a piece drawn with shifted texture coordinates
            // would change the colours. The largest values, 249 and 252, still fit in a byte.
            t.setPixel(x, y, Color32(static_cast<std::uint8_t>(60 + 3 * y), 200, static_cast<std::uint8_t>(4 * x),
                                     static_cast<std::uint8_t>(std::lround(a * 255))));
        }
    engine::TextureLibrary::of(world).add(t);
    auto layerMaterial = [](Color c) {
        auto m = material(c, Material::kTransparentQueue);
        m->mainTexture = "test/block";
        m->mainTextureWrap = engine::TextureWrap::Clamp;
        return m;
    };
    auto notFlat = [](std::shared_ptr<engine::Mesh> flat) {
        auto m = std::make_shared<engine::Mesh>(*flat);
        // No colour is added beside the vertex, since the meshes passed in here have none.
        m->vertices.push_back(flat->vertices[0]);  // where it leaves the bounds, and so the order, alone
        m->uv.push_back({0.5f, 0.5f});
        m->normals.push_back(Vector3::back());
        m->recalculateBounds();
        return m;
    };
    object("wall", fullView(20), material(Color(0.2f, 0.3f, 0.9f, 1)));
    object("sheet", quadMesh({-8, -2, 6}, {8, 2, 6}), material(Color(0, 1, 0, 0.5f), Material::kTransparentQueue));
    // By depth the wall is at 20, the far layer at 8, the sheet at 6 and the near layer at 4. The
    // sheet has to tint the far layer and stay hidden behind the opaque part of the near one, even
    // when opaque parts are drawn early.
    auto farMesh = quadMesh({-12, -7, 8}, {6, 7, 8}), nearMesh = quadMesh({-4, -6, 4}, {12, 6, 4});
    auto farMaterial = layerMaterial(Color::white()), nearMaterial = layerMaterial(Color(1, 0.6f, 0.6f, 1));
    engine::GameObject* flat[] = {&object("far", farMesh, farMaterial), &object("near", nearMesh, nearMaterial)};
    engine::GameObject* whole[] = {&object("far whole", notFlat(farMesh), farMaterial),
                                   &object("near whole", notFlat(nearMesh), nearMaterial)};
    // Shows either the flat quads or their whole copies, so the two versions are not drawn in one
    // frame.
    auto show = [&](bool pieces) {
        for (int i = 0; i < 2; ++i) {
            flat[i]->setActive(pieces);
            whole[i]->setActive(!pieces);
        }
    };
    show(false);
    engine::Texture expected = frame();
    // Taken before the next frame, as stats() then tells of that one. It is the baseline the split
    // layers have to exceed.
    const int wholeTriangles = backend->renderer->stats().triangles;
    show(true);
    const engine::Texture& got = frame();
    EXPECT_GT(backend->renderer->stats().triangles, wholeTriangles) << "the layers were drawn in pieces";
    int worst = 0;
    for (std::size_t i = 0; i < got.pixels.size(); ++i) worst = std::max(worst, std::abs(got.pixels[i] - expected.pixels[i]));
    EXPECT_LE(worst, 2);
    // At 14 units from the camera a unit is about 5.6 pixels, so column 100 meets the near layer
    // some 3.6 units right of the centre, inside its opaque block. Nothing behind shows through
    // there, hence a tolerance of zero.
    EXPECT_TRUE(near(got.pixel(100, 45), expected.pixel(100, 45), 0));
    EXPECT_FALSE(near(got.pixel(100, 45), got.pixel(40, 45), 20)) << "the near layer differs from the far one";
}

TEST_F(GlScene, ALitCubeFaceFollowsTheDirectionalLight) {
    world.service<engine::RenderSettings>().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    auto& cube = object("cube", cubeMesh(), material(Color(0.5f, 0.5f, 0.5f, 1), Material::kDefaultRenderQueue, true));
    // Makes the cube's near face 4 units across, so it covers the centre pixel with room to spare.
    cube.transform().setLocalScale({4, 4, 4});
    // Unrotated, the light meets the face at full strength: 0.5 * (0.2 + 1) = 0.6, or 153 of 255.
    auto& sun = world.createObject("sun").addComponent<engine::Light>();
    // Shining along +z, straight onto the face that looks at the camera.
    EXPECT_TRUE(near(frame().pixel(80, 45), {153, 153, 153}, 4));
    // At a right angle to the normal the light adds nothing, which leaves the ambient share: 0.5 *
    // 0.2 = 0.1, or about 26.
    sun.transform().setRotation(engine::Quaternion::Euler(0, 90, 0));  // along +x: grazing that face
    EXPECT_TRUE(near(frame().pixel(80, 45), {26, 26, 26}, 4));
    sun.color = Color(1, 0, 0, 1);
    // The face now points away from the light. Its contribution stops at zero instead of going
    // negative, so the pixel stays at the ambient 26 and gets no darker.
    sun.transform().setRotation(engine::Quaternion::Euler(0, 180, 0));  // from behind: ambient only
    EXPECT_TRUE(near(frame().pixel(80, 45), {26, 26, 26}, 4));
    sun.transform().setRotation(engine::Quaternion::identity());
    sun.intensity = 0.5f;
    EXPECT_TRUE(near(frame().pixel(80, 45), {89, 26, 26}, 4));  // 0.5 * (0.2 + 0.5)
    // With the light disabled the ambient share is not applied either: the pixel is 0.5 * 255,
    // about 128, and not 26.
    sun.setEnabled(false);  // no light at all: the surface's own colour
    EXPECT_TRUE(near(frame().pixel(80, 45), {128, 128, 128}, 4));
}

TEST_F(GlScene, PlainColouredPartsAreDrawnAsOneAndLookTheSame) {
    world.service<engine::RenderSettings>().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    world.createObject("sun").addComponent<engine::Light>().transform().setRotation(engine::Quaternion::Euler(30, 20, 0));
    // Turned, stretched, lit and tinted parts, one with its own vertex colours.
    auto shaded = cubeMesh();
    // These multiply the part's own colour, so merging has to carry both: red stays 0.5, green
    // becomes 0.9 * 0.5 = 0.45.
    shaded->colors.assign(shaded->vertices.size(), Color(1, 0.5f, 0.25f, 1));
    struct Part {
        std::shared_ptr<engine::Mesh> mesh;
        Color color;
        Vector3 position, rotation, scale;
        bool lit;
    } const parts[] = {
        {cubeMesh(), Color(0.9f, 0.2f, 0.2f, 1), {-3, 0, 0}, {20, 30, 0}, {2, 1, 1.5f}, true},
        {shaded, Color(0.5f, 0.9f, 0.9f, 1), {0, 1, 1}, {-40, 10, 15}, {1.5f, 2.5f, 1}, true},
        {cubeMesh(), Color(0.2f, 0.3f, 0.9f, 1), {3, -1, 0}, {0, 45, 45}, {1.8f, 1.8f, 1.8f}, true},
    };
    // Drawn once merged, then each with a white texture (which keeps them apart).
    engine::TextureLibrary::of(world).add(engine::Texture("test/white", 1, 1, Color32(255, 255, 255, 255)));
    // Kept so that the second half of the test can give the same parts a texture without building
    // them again.
    std::vector<std::shared_ptr<Material>> materials;
    for (const Part& p : parts) {
        auto m = material(p.color, Material::kDefaultRenderQueue, p.lit);
        auto& go = object("part", p.mesh, m);
        go.transform().setPosition(p.position);
        go.transform().setRotation(engine::Quaternion::Euler(p.rotation.x, p.rotation.y, p.rotation.z));
        go.transform().setLocalScale(p.scale);
        materials.push_back(m);
    }
    // Copied, since it is compared with a later frame.
    engine::Texture merged = frame();
    // Three parts with different colours and transforms, yet one draw call: the proof that they
    // were merged.
    EXPECT_EQ(backend->renderer->stats().drawCalls, 1);
    // White multiplies the colours by one, so the picture should stay the same while the parts go
    // back to a draw call each.
    for (auto& m : materials) m->mainTexture = "test/white";
    const engine::Texture& apart = frame();
    EXPECT_EQ(backend->renderer->stats().drawCalls, 3);
    int worst = 0;
    for (std::size_t i = 0; i < apart.pixels.size(); ++i) worst = std::max(worst, std::abs(apart.pixels[i] - merged.pixels[i]));
    EXPECT_LE(worst, 2);
    // Guards against two equal but empty pictures.
    EXPECT_GT(differing(merged, {0, 0, kWidth, kHeight}, kBlue), 500) << "the parts show";
}

TEST_F(GlScene, MergedDrawsOfChangingSizeFromFrameToFrameLookTheSame) {
    // The merged geometry goes through one buffer kept from frame to frame: it must grow
    // for a frame of many parts and still draw the right parts once fewer follow.
    engine::TextureLibrary::of(world).add(engine::Texture("test/white", 1, 1, Color32(255, 255, 255, 255)));
    std::vector<engine::GameObject*> parts;
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 48; ++i) {
        // The colours run over the parts and stay between 0 and 1: part 47 has a red of 0.905 and
        // a green of 0.195.
        auto m = material(Color(0.2f + 0.015f * static_cast<float>(i), 0.9f - 0.015f * static_cast<float>(i), 0.5f, 1));
        auto& go = object("part", cubeMesh(), m);
        // Eight columns and six rows, from (-7.5, -3.5) to about (7.2, 3), which gives each part
        // its own place in the picture.
        go.transform().setPosition({-7.5f + static_cast<float>(i % 8) * 2.1f, -3.5f + static_cast<float>(i / 8) * 1.3f, 0});
        go.transform().setRotation(engine::Quaternion::Euler(static_cast<float>(i) * 7, static_cast<float>(i) * 11, 0));
        parts.push_back(&go);
        materials.push_back(m);
    }
    // Few, then many, then few again: the buffer has to grow for the second frame, and in the
    // third it may still hold data of the parts no longer shown.
    for (int shown : {2, 48, 5}) {
        SCOPED_TRACE(testing::Message() << shown << " parts");
        for (int i = 0; i < 48; ++i) parts[static_cast<std::size_t>(i)]->setActive(i < shown);
        // The round before left the white texture on the materials, which would keep the parts
        // from being merged.
        for (auto& m : materials) m->mainTexture.clear();
        engine::Texture merged = frame();
        EXPECT_EQ(backend->renderer->stats().drawCalls, 1);
        // 12 triangles a cube: 24, then 576, then 60. Parts left over from the larger frame would
        // raise the last count.
        EXPECT_EQ(backend->renderer->stats().triangles, 12 * shown);
        for (auto& m : materials) m->mainTexture = "test/white";
        const engine::Texture& apart = frame();
        int worst = 0;
        for (std::size_t i = 0; i < apart.pixels.size(); ++i)
            worst = std::max(worst, std::abs(apart.pixels[i] - merged.pixels[i]));
        EXPECT_LE(worst, 2);
    }
}

TEST_F(GlScene, NearlyClearPartsOfOpaqueSurfacesWriteNoDepth) {
    // A near red quad drawn before a far green one: wherever the near one is too faint it
    // is cut out, and the far one shows there; elsewhere the near one hides it.
    addTexture("test/half", {Color32(255, 255, 255, 0), kWhite, Color32(255, 255, 255, 0), kWhite});
    addTexture("test/solid", {kWhite, kWhite, kWhite, kWhite});
    struct Case {
        const char* label;
        const char* texture;
        // Multiplied with the texture's alpha, so a solid texture on faint vertices is cut as
        // well.
        float vertexAlpha;
        bool farShowsLeft, farShowsRight;
    } const cases[] = {
        {"half-clear texture", "test/half", 1, true, false},
        {"opaque texture", "test/solid", 1, false, false},
        {"opaque texture, faint vertices", "test/solid", 0.3f, true, true},
        {"no texture, faint vertices", "", 0.3f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto nearMesh = fullView(0);
        nearMesh->colors.assign(4, Color(1, 1, 1, c.vertexAlpha));
        auto m = material(Color::red());
        m->mainTexture = c.texture;
        m->mainTextureWrap = engine::TextureWrap::Clamp;
        // The near quad is 10 units from the camera and the far one 15. Had the cut-out pixels
        // written their depth, the far quad would be rejected there and the blue background would
        // show.
        auto& front = object("near", nearMesh, m);
        auto& back = object("far", fullView(5), material(Color::green()));
        const engine::Texture& f = frame();
        // Compares the outcome of near() with the table's flag: true asks for green at this point,
        // false for something else.
        EXPECT_EQ(near(f.pixel(30, 45), kGreen, 8), c.farShowsLeft) << "left";
        EXPECT_EQ(near(f.pixel(130, 45), kGreen, 8), c.farShowsRight) << "right";
        // Both go before the next case, whose quads fill the same screen.
        world.destroy(front);
        world.destroy(back);
    }
}

TEST_F(GlScene, RenderQueuesOneAndTwoDrawFirstAndInOrder) {
    // Three coplanar quads: whichever draws last shows where they overlap.
    auto plain = material(Color::white());  // default queue, created first
    auto detail = material(Color::green(), 2);
    auto front = material(Color::red(), 1);
    // The quads overlap in pairs: front and detail between x = -6 and -3, detail and plain between
    // -1 and 0. The points checked below lie at about x = -3.1, -0.5 and -7, where front stands
    // alone.
    object("plain", quadMesh({-1, -1, 0}, {1, 1, 0}), plain);
    object("detail", quadMesh({-6, -3, 0}, {0, 3, 0}), detail);
    object("front", quadMesh({-8, -3, 0}, {-3, 3, 0}), front);
    const engine::Texture& f = frame();
    EXPECT_TRUE(near(f.pixel(80 - 25, 45), kGreen)) << "queue 2 over queue 1";
    EXPECT_TRUE(near(f.pixel(80 - 4, 45), kWhite)) << "the default queue over both";
    EXPECT_TRUE(near(f.pixel(80 - 55, 45), kRed));
    // Set on the shared material, the queue applies to every renderer drawing with it.
    detail->renderQueue = 1;
    // With the numbers swapped, front is drawn after detail, and the overlap that was green turns
    // red.
    front->renderQueue = 2;
    EXPECT_TRUE(near(frame().pixel(80 - 25, 45), kRed));
}

TEST_F(GlScene, TransparentSurfacesBlendBackToFrontOverOpaqueOnes) {
    // The see-through quads keep the default queue; the alpha of 0.5 in their colour is what makes
    // them blend. Glass is created before the wall behind it, so drawing in creation order would
    // blend it with the background instead.
    object("glass", quadMesh({-6, -3, 0}, {-1, 3, 0}), material(Color(0, 1, 0, 0.5f)));
    object("wall", quadMesh({-8, -3, 1}, {-3, 3, 1}), material(Color::red()));
    object("hidden", quadMesh({-8, -3, 2}, {-6.5f, 3, 2}), material(Color(1, 1, 1, 0.5f)));
    // Two see-through quads made near first: the far one must still be drawn first.
    object("near", quadMesh({1, -3, 0}, {5, 3, 0}), material(Color(0, 1, 0, 0.5f)));
    object("far", quadMesh({1, -3, 3}, {5, 3, 3}), material(Color(1, 0, 0, 0.5f)));
    const engine::Texture& f = frame();
    // Half green over full red: (0.5, 0.5, 0), about (128, 128, 0).
    EXPECT_TRUE(near(f.pixel(80 - 35, 45), {128, 128, 0}, 4)) << "glass over the wall";
    EXPECT_TRUE(near(f.pixel(80 - 10, 45), {0, 128, 128}, 4)) << "glass over the background";
    // The white quad lies behind the wall here, and the wall's depth keeps it out although it is
    // drawn later.
    EXPECT_TRUE(near(f.pixel(80 - 52, 45), kRed, 4)) << "behind the wall nothing shows";
    // Half red over blue gives (128, 0, 128), then half green over that gives (64, 128, 64). The
    // other order would end in (128, 64, 64).
    EXPECT_TRUE(near(f.pixel(80 + 20, 45), {64, 128, 64}, 4)) << "far red, then near green";
}

TEST_F(GlScene, ParticlesAreDrawnAsQuadsFacingTheCamera) {
    auto& ps = world.createObject("sparks").addComponent<engine::ParticleSystem>();
    // Switches off the steady stream, so emit(1) below makes the one particle there is. With no
    // speed and a point shape it stays at the origin, and its lifetime of 10 s outlasts the frames
    // drawn here.
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    ps.startSize = 4;
    ps.startLifetime = 10;
    ps.shape = engine::ParticleShape::Point;
    ps.startColor = Color::white();
    ps.material = material(Color::white());
    engine::Texture solid("test/solid", 4, 4, {255, 255, 255, 255});
    engine::TextureLibrary::of(world).add(solid);
    ps.material->mainTexture = "test/solid";
    ps.emit(1);
    // Turned sideways, the quad still faces the camera and stays square on screen.
    cam->transform().setPosition({-10, 0, 0});
    // Looks along +x from 10 units away, so the scale stays at about 7.8 pixels a unit. A quad
    // fixed in the xy plane would be seen edge-on from here.
    cam->transform().setRotation(engine::Quaternion::Euler(0, 90, 0));
    const engine::Texture& f = frame();
    EXPECT_TRUE(near(f.pixel(80, 45), kWhite));
    // A size of 4 reaches 2 units each way, about 15.6 pixels: 15 is still inside, 25 is outside.
    // The same distances are checked upwards, which shows that the quad is square.
    EXPECT_TRUE(near(f.pixel(80 + 15, 45), kWhite));
    EXPECT_TRUE(near(f.pixel(80 + 25, 45), kBlue));
    EXPECT_TRUE(near(f.pixel(80, 45 - 15), kWhite));
    EXPECT_TRUE(near(f.pixel(80, 45 - 25), kBlue));
    ps.clear();
    EXPECT_TRUE(near(frame().pixel(80, 45), kBlue));
}

TEST_F(GlScene, TheCanvasAndThenTheGuiAreDrawnOverTheScene) {
    object("quad", quadMesh({-20, -20, 0}, {20, 20, 0}), material(Color::red()));
    addTexture("test/sprite", {kGreen, kWhite, kBlue, kWhite});
    // The items go straight into the frame's draw list, so this test needs no canvas objects.
    auto& ui = world.service<engine::UiFrame>();
    engine::DrawItem2D box;
    box.rect = {0, 0, 80, 45};
    box.color = Color::yellow();
    engine::DrawItem2D sprite;
    sprite.rect = {80, 45, 80, 45};
    sprite.sprite = "test/sprite";
    engine::DrawItem2D clipped;
    clipped.rect = {0, 50, 80, 40};
    clipped.color = Color::white();
    // Cuts the 80 pixel wide item down to its first 20 columns.
    clipped.clip = {0, 50, 20, 40};
    ui.drawList.items = {box, sprite, clipped};
    // An empty label paints just its black background, over columns 60 to 99. Columns 60 to 79
    // overlap the yellow box, which makes the order of the two layers visible.
    struct Gui : engine::Component {
        void onGUI() override {
            engine::GuiStyle s;
            s.background = Color::black();
            engine::ImmediateGui::label({60, 0, 40, 20}, "", s);
        }
    };
    world.createObject("gui").addComponent<Gui>();
    const engine::Texture& f = frame();
    // The engine's yellow is slightly warm: a green of 235 and a blue of 4, not pure 255 and 0.
    EXPECT_TRUE(near(f.pixel(10, 10), {255, 235, 4}));
    EXPECT_TRUE(near(f.pixel(70, 10), {0, 0, 0})) << "the GUI draws over the canvas";
    // The sprite covers columns 80 to 159 and rows 45 to 89, so this is its top-left quarter and
    // row 80 its bottom-left one.
    EXPECT_TRUE(near(f.pixel(100, 55), kGreen, 8)) << "the sprite's top-left is the image's";
    EXPECT_TRUE(near(f.pixel(100, 80), kBlue, 8));
    EXPECT_TRUE(near(f.pixel(10, 70), kWhite));
    EXPECT_TRUE(near(f.pixel(40, 70), kRed)) << "clipped away";
    EXPECT_TRUE(world.service<engine::ImmediateGuiFrame>().drawList.items.empty()) << "the GUI list is emptied once drawn";
    ui.drawList.clear();
    EXPECT_TRUE(near(frame().pixel(10, 10), kRed));

    // A bar turned by +30 degrees rises to the right.
    engine::DrawItem2D bar;
    // The bar turns about its centre, (80, 45). 30 columns to the right its middle has risen by 30
    // * tan(30°), about 17 rows, to row 28; 30 to the left it has sunk to row 62. At (110, 62) it
    // would show if it turned the other way.
    bar.rect = {40, 40, 80, 10};
    bar.color = Color::white();
    bar.rotationDegrees = 30;
    ui.drawList.items = {bar};
    const engine::Texture& r = frame();
    EXPECT_TRUE(near(r.pixel(110, 28), kWhite));
    EXPECT_TRUE(near(r.pixel(50, 62), kWhite));
    EXPECT_TRUE(near(r.pixel(110, 62), kRed));
}

TEST_F(GlScene, TheUiCanvasDrawsItsImagesAndTexts) {
    auto& root = world.createObject("Canvas");
    auto& scaler = root.addComponent<engine::CanvasScaler>();
    // One canvas unit is one screen pixel, so the sizes below can be checked against pixel
    // positions directly.
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    root.addComponent<engine::Canvas>();
    // Adds a child of the canvas placed by its offset from the centre, with y pointing up.
    auto element = [&](const char* name, engine::Vector2 pos, engine::Vector2 size) -> engine::GameObject& {
        auto& go = world.createObject(name, &root.transform());
        auto& rt = go.addComponent<engine::RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return go;
    };
    element("Panel", {0, 0}, {40, 20}).addComponent<engine::Image>().setColor(Color::green());
    // 30 above the centre is row 15, and with a height of 30 the title fills rows 0 to 29, the
    // strip measured at the end.
    auto& title = element("Title", {0, 30}, {160, 30}).addComponent<engine::Text>();
    title.setText("Kipu 你好");
    title.setFontSize(20);
    title.setAlignment(engine::TextAlign::MiddleCenter);
    // Black, so that the text stands out and the count of differing pixels measures the glyphs.
    cam->backgroundColor = Color::black();
    const engine::Texture& f = frame();
    EXPECT_TRUE(near(f.pixel(80, 45), kGreen));
    // The panel is 40 wide and reaches 20 pixels from the centre; 25 is just past its edge.
    EXPECT_TRUE(near(f.pixel(80 - 25, 45), {0, 0, 0}));
    EXPECT_GT(differing(f, {0, 0, 160, 30}, {0, 0, 0}), 60) << "the title is drawn at the top";
}

TEST_F(GlScene, AScrolledCanvasImageRepeatsItsSprite) {
    // Top row red, green; bottom row blue, white.
    addTexture("test/strip", {kRed, kGreen, kBlue, kWhite});
    auto& root = world.createObject("Canvas");
    root.addComponent<engine::CanvasScaler>().uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    root.addComponent<engine::Canvas>();
    auto& go = world.createObject("Strip", &root.transform());
    auto& rt = go.addComponent<engine::RectTransform>();
    // As large as the screen, so the four texels again fall on its four quarters.
    rt.sizeDelta = {kWidth, kHeight};
    auto& image = go.addComponent<engine::Image>();
    image.setSprite("test/strip");
    const engine::Texture& f = frame();
    EXPECT_TRUE(near(f.pixel(40, 22), kRed, 8));
    EXPECT_TRUE(near(f.pixel(120, 22), kGreen, 8));

    // The quarter centres at u = 0.25 and 0.75 now read 0.75 and 1.25, and the second wraps round
    // to 0.25.
    image.uvRect.x = 0.5f;  // half a sprite along: green, then red again from the next copy
    const engine::Texture& s = frame();
    EXPECT_TRUE(near(s.pixel(40, 22), kGreen, 8));
    EXPECT_TRUE(near(s.pixel(120, 22), kRed, 8)) << "the sprite repeats past its edge";
    EXPECT_TRUE(near(s.pixel(120, 67), kBlue, 8));
}

TEST_F(GlScene, TextIsDrawnInLatinCyrillicAndCjk) {
    cam->backgroundColor = Color::black();
    // Draws its current text anew in each frame, so the loop below can change the text without
    // making another object.
    struct Label : engine::Component {
        std::string text;
        void onGUI() override {
            engine::GuiStyle s = engine::ImmediateGui::skin().label;
            s.fontSize = 24;
            engine::ImmediateGui::label({0, 20, 160, 50}, text, s);
        }
    };
    auto& label = world.createObject("label").addComponent<Label>();
    for (const char* text : {"Kipu!", "Орехи", "你好世界"}) {
        label.text = text;
        const engine::Texture& f = frame();
        int ink = differing(f, {0, 20, 160, 50}, {0, 0, 0});
        EXPECT_GT(ink, 60) << text;
        // The label ends at row 69. Ink in the last 20 rows would mean glyphs placed too low or
        // not kept to their line.
        EXPECT_EQ(differing(f, {0, 70, 160, 20}, {0, 0, 0}), 0) << "nothing outside the label: " << text;
    }
    label.text = "";
    EXPECT_EQ(differing(frame(), {0, 0, 160, 90}, {0, 0, 0}), 0);
}

TEST_F(GlScene, ScreenshotsArePngsAtTheScreensSizeTimesTheFactor) {
    TempFolder dir;
    object("quad", quadMesh({-2, -2, 0}, {2, 2, 0}), material(Color::red()));
    struct Label : engine::Component {
        void onGUI() override { engine::ImmediateGui::label({0, 0, 160, 30}, "Screenshot"); }
    };
    world.createObject("label").addComponent<Label>();
    std::string one = (dir / "one.png").string(), three = (dir / "three.png").string();
    // The two requests are made before the frame and served by it: one through the renderer, the
    // other through the free function, which has to find the renderer by itself.
    EXPECT_TRUE(backend->renderer->capture(one, 1));
    EXPECT_TRUE(engine::captureScreenshot(three, 3));
    frame();
    struct Case {
        std::string path;
        int factor;
    } cases[] = {{one, 1}, {three, 3}};
    for (const Case& c : cases) {
        int w = 0, h = 0, n = 0;
        // Asking for 3 channels gives three bytes a pixel whatever the file holds, which the
        // offsets in `at` rely on; n receives the file's own channel count.
        unsigned char* data = stbi_load(c.path.c_str(), &w, &h, &n, 3);
        ASSERT_NE(data, nullptr) << c.path;
        EXPECT_EQ(w, kWidth * c.factor);
        EXPECT_EQ(h, kHeight * c.factor);
        auto at = [&](int x, int y) {
            const unsigned char* p = data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
            return Color32(p[0], p[1], p[2]);
        };
        // The points scale with the factor: the centre is (80, 45) in the first picture and (240,
        // 135) in the second, so a larger picture must show the same view and not a wider one.
        EXPECT_TRUE(near(at(80 * c.factor, 45 * c.factor), kRed)) << c.path;
        EXPECT_TRUE(near(at(2 * c.factor, 87 * c.factor), kBlue)) << c.path;
        int ink = 0;
        for (int y = 0; y < 30 * c.factor; ++y)
            for (int x = 0; x < w; ++x) ink += at(x, y).r > 128 ? 1 : 0;
        // The area of the text grows with the square of the factor: more than 40 pixels at factor
        // 1, more than 360 at factor 3.
        EXPECT_GT(ink, 40 * c.factor * c.factor) << "the GUI text is in the picture: " << c.path;
        // stbi_load allocated the pixels, and they are released once the checks on this picture
        // are done.
        stbi_image_free(data);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
    frame();  // a capture is made once
    EXPECT_EQ(std::filesystem::file_size(one) > 0, true);
}

TEST_F(GlScene, FrameStatsCountFramesAndDraws) {
    object("quad", quadMesh({-2, -2, 0}, {2, 2, 0}), material(Color::red()));
    for (int i = 0; i < 3; ++i) frame();
    engine::FrameStats s = backend->renderer->stats();
    // Frames add up over the renderer's life, while draw calls and triangles tell of the last
    // frame: after three frames of one quad they are still 1 and 2.
    EXPECT_EQ(s.frames, 3);
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.triangles, 2);
    EXPECT_GT(s.lastFrameMs, 0);
    EXPECT_GT(s.averageFrameMs, 0);
    EXPECT_STREQ(world.system<engine::Renderer>()->name(), "gl");
}

TEST_F(GlScene, BadMeshesAreSkippedWithOneError) {
    auto bad = quadMesh({-2, -2, 0}, {2, 2, 0});
    // The mesh has vertices 0 to 3, so 7 points past the end.
    bad->triangles = {0, 1, 7};
    object("bad", bad, material(Color::red()));
    // Set up before the first frame, because that is when the error is logged.
    engine::log::ScopedCapture cap(false);
    EXPECT_TRUE(near(frame().pixel(80, 45), kBlue));
    // A second frame with the same mesh, to show that the error is not repeated from frame to
    // frame.
    frame();
    EXPECT_EQ(cap.count(engine::log::Level::Error, "outside its 4 vertices"), 1u);
}

TEST(GlWindow, WithoutADisplayAWindowIsRefusedWithAReason) {
    // With one of these set SDL may well find a display, and the refusal checked here would not
    // come about.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
        GTEST_SKIP() << "a display (or a chosen video driver) is set in this environment";
    std::string why;
    EXPECT_FALSE(engine::sdl::sdlVideoAvailable(&why));
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
    std::string reason;
    engine::sdl::WindowOptions o;
    o.width = 64;
    o.height = 36;
    // Refusal is a null window with the reason filled in, not an exception, so a caller can report
    // it or turn to offscreen drawing.
    EXPECT_EQ(engine::sdl::SdlWindow::create(o, reason), nullptr);
    EXPECT_NE(reason.find("no display"), std::string::npos) << reason;
    // The same machine still draws pictures when asked to render offscreen.
    o.offscreen = true;
    auto window = engine::sdl::SdlWindow::create(o, reason);
    if (!window) GTEST_SKIP() << "no offscreen GL context here either: " << reason;
    EXPECT_EQ(window->driver(), "offscreen");
}

TEST_F(GlScene, AResizedWindowSetsTheScreenSizeAndTheFrameFollows) {
    SDL_SetWindowSize(backend->window->handle(), 200, 100);
    // The event is pushed by hand, so the test does not depend on the video driver to send one.
    // The next frame takes it from the queue before it draws.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&e);
    const engine::Texture& f = frame();
    EXPECT_EQ(world.service<engine::Device>().screenWidth(), 200);
    EXPECT_EQ(world.service<engine::Device>().screenHeight(), 100);
    EXPECT_EQ(f.width, 200);
    EXPECT_EQ(f.height, 100);
    // 200 / 100; the camera takes its shape from the new screen size, where it was 160 / 90
    // before.
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(GlScene, AFlatQuadShowingAColourRampLooksTheSameDrawnAsColours) {
    // A sky: rows of one colour, evenly from a deep blue at the bottom to a pale one at the top.
    engine::Texture t("test/ramp", 4, 32);
    // Row 0 is the bottom of the ramp and is written to the texture's last row. The colours go
    // from (60, 120, 250) there to (184, 213, 250) at the top.
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 4; ++x)
            t.setPixel(x, 31 - row, Color32(static_cast<std::uint8_t>(60 + 4 * row), static_cast<std::uint8_t>(120 + 3 * row), 250));
    engine::TextureLibrary::of(world).add(t);
    auto m = material(Color(1, 0.9f, 0.8f, 1));
    m->mainTexture = "test/ramp";
    // The same quad with one unused vertex more: not a flat quad, so drawn with its texture.
    auto flat = fullView(0);
    // Copied before any colours are set, so each case has to give its colours to both meshes.
    auto whole = std::make_shared<engine::Mesh>(*flat);
    whole->vertices.push_back(Vector3::zero());
    whole->uv.push_back({0.5f, 0.5f});
    whole->normals.push_back(Vector3::back());
    whole->recalculateBounds();
    auto& sky = object("sky", flat, m);
    auto& reference = object("reference", whole, m);
    // Corners in the order of quadMesh: (0, 0), (0, 1), (1, 1), (1, 0) in uv.
    using Colours = std::vector<Color>;
    // alongRamp dims the two bottom corners, so the tint changes in the direction of the ramp and
    // strips can carry it. acrossRamp dims the two left corners; a row then no longer has one
    // colour, and the quad is expected to be sampled.
    const Colours none, alongRamp = {Color(0.6f, 0.7f, 0.8f), Color::white(), Color::white(), Color(0.6f, 0.7f, 0.8f)},
                        acrossRamp = {Color(0.6f, 0.7f, 0.8f), Color(0.6f, 0.7f, 0.8f), Color::white(), Color::white()};
    struct Case {
        // With scale 1.5 and offset -0.2 the texture coordinate runs from -0.2 to 1.3, so the
        // clamped case has a flat band of colour at both ends.
        engine::Vector2 scale, offset;
        engine::TextureWrap wrap;
        // Points to one of the three lists above, which live as long as the table.
        const Colours* colours;
        bool strips;  // drawn as colours, not sampled
    } const cases[] = {
        {{1, 1}, {0, 0}, engine::TextureWrap::Clamp, &none, true},
        {{1, 1.5f}, {0, -0.2f}, engine::TextureWrap::Clamp, &none, true},
        {{1, 2}, {0, 0.3f}, engine::TextureWrap::Repeat, &none, true},  // wraps round from pale to deep twice
        {{1, 1.5f}, {0, -0.2f}, engine::TextureWrap::Clamp, &alongRamp, true},
        {{1, 2}, {0, 0.3f}, engine::TextureWrap::Repeat, &alongRamp, true},
        {{1, 1}, {0, 0}, engine::TextureWrap::Clamp, &acrossRamp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale.y << " offset " << c.offset.y << " colours " << c.colours->size()
                                        << " strips " << c.strips);
        m->mainTextureScale = c.scale;
        m->mainTextureOffset = c.offset;
        m->mainTextureWrap = c.wrap;
        flat->colors = *c.colours;
        whole->colors = *c.colours;
        // This mesh has five vertices, so it needs a fifth colour as soon as it has colours; with
        // none the list stays empty.
        if (!whole->colors.empty()) whole->colors.push_back(Color::white());
        flat->recalculateBounds();  // tells the renderer the colours changed
        whole->recalculateBounds();
        sky.setActive(false);
        reference.setActive(true);
        engine::Texture expected = frame();
        sky.setActive(true);
        reference.setActive(false);
        const engine::Texture& got = frame();
        // A sampled quad is 2 triangles, and strips need more. The last case checks that the
        // renderer does fall back to sampling where strips would look wrong.
        if (c.strips)
            EXPECT_GT(backend->renderer->stats().triangles, 2) << "drawn in strips of colour";
        else
            EXPECT_EQ(backend->renderer->stats().triangles, 2) << "drawn sampled";
        int worst = 0;
        for (std::size_t i = 0; i < got.pixels.size(); ++i) worst = std::max(worst, std::abs(got.pixels[i] - expected.pixels[i]));
        EXPECT_LE(worst, 2);
        int darkest = 255, palest = 0;
        for (int y = 0; y < kHeight; ++y) {
            // Follows one column from top to bottom. The spread in red shows that the two pictures
            // agree on a visible ramp and not on one flat colour.
            darkest = std::min<int>(darkest, got.pixel(80, y).r);
            palest = std::max<int>(palest, got.pixel(80, y).r);
        }
        EXPECT_GT(palest - darkest, 40) << "the ramp shows";
    }
}

TEST_F(GlScene, CanvasImagesOfOneColourAndOpaqueImagesLookAsWhenSampled) {
    engine::Texture plain("test/plain", 8, 8, Color32(200, 100, 50, 255));
    // Three textures that look alike from the centre: one really of a single colour, one with a
    // clear texel at the top left, one with a blue texel at the bottom right. Treating the last
    // two as plain would lose the odd texel.
    engine::Texture holed("test/holed", 8, 8, Color32(200, 100, 50, 255));
    holed.setPixel(0, 0, Color32(0, 0, 0, 0));
    engine::Texture grain("test/grain", 8, 8, Color32(200, 100, 50, 255));
    grain.setPixel(7, 7, Color32(0, 0, 250, 255));
    for (const engine::Texture* t : {&plain, &holed, &grain}) engine::TextureLibrary::of(world).add(*t);
    auto& root = world.createObject("Canvas");
    root.addComponent<engine::CanvasScaler>().uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    root.addComponent<engine::Canvas>();
    auto& go = world.createObject("Image", &root.transform());
    go.addComponent<engine::RectTransform>().sizeDelta = {kWidth, kHeight};
    auto& image = go.addComponent<engine::Image>();
    cam->backgroundColor = Color::black();
    struct Case {
        const char* sprite;
        Color tint;
        // Sprite times tint, over black: a green of 100 tinted by 0.5 gives 50, and an alpha of
        // 0.5 halves (200, 100, 50) to (100, 50, 25).
        Color32 middle;  // at the centre of the screen
    } const cases[] = {
        {"test/plain", Color(1, 0.5f, 1, 1), {200, 50, 50}},
        {"test/plain", Color(1, 1, 1, 0.5f), {100, 50, 25}},  // a see-through tint still blends
        {"test/holed", Color(1, 1, 1, 1), {200, 100, 50}},
        {"test/grain", Color(1, 1, 1, 0.5f), {100, 50, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprite << " alpha " << c.tint.a);
        image.setSprite(c.sprite);
        image.setColor(c.tint);
        const engine::Texture& f = frame();
        EXPECT_TRUE(near(f.pixel(80, 45), c.middle, 4));
        if (std::string(c.sprite) == "test/holed") {
            // A texel covers 20 by about 11 pixels here, so this corner lies inside the clear one;
            // the plain colour would give a red of 200.
            EXPECT_LT(f.pixel(0, 0).r, 120) << "the clear texel lets the background through";
        }
        if (std::string(c.sprite) == "test/grain") {
            // The blue texel at half alpha gives about 125, the rest of the sprite 25, and 80 lies
            // between them.
            EXPECT_GT(f.pixel(kWidth - 1, kHeight - 1).b, 80) << "the odd texel is sampled";
        }
    }
}

TEST_F(GlScene, TextsOneAfterAnotherAreDrawnAsOne) {
    cam->backgroundColor = Color::black();
    struct Labels : engine::Component {
        void onGUI() override {
            engine::GuiStyle s = engine::ImmediateGui::skin().label;
            s.fontSize = 20;
            engine::ImmediateGui::label({0, 0, 160, 30}, "Kipu", s);
            engine::ImmediateGui::label({0, 30, 160, 30}, "Орехи", s);  // glyphs new to the atlas
            engine::ImmediateGui::label({0, 60, 160, 30}, "你好", s);
        }
    };
    world.createObject("labels").addComponent<Labels>();
    const engine::Texture& f = frame();
    // One strip of 30 rows for each label, so a text that failed to draw cannot hide behind the
    // others.
    for (int row = 0; row < 3; ++row) EXPECT_GT(differing(f, {0, 30.0f * row, 160, 30}, {0, 0, 0}), 40) << "label " << row;
    // There are no meshes in this world, so the one draw call covers the three labels, although
    // glyphs join the atlas between them.
    EXPECT_EQ(backend->renderer->stats().drawCalls, 1);
}

// A 2 x 2 checker of `c` and white (a texture of one colour is drawn without sampling it).
void checker(engine::World& world, const char* name, Color32 c) {
    engine::Texture t(name, 2, 2);
    // Texels 0 and 3 are the top-left and bottom-right ones, so the colour lies on that diagonal
    // and white on the other.
    for (int i = 0; i < 4; ++i) t.setPixel(i % 2, i / 2, i == 0 || i == 3 ? c : kWhite);
    engine::TextureLibrary::of(world).add(t);
}

// A world set up as a windowed start sets it up on its set-up thread: the event pump and the
// renderer in their places but no window yet, and a scene of a quad showing "test/ground".
struct WindowLater {
    engine::World world;
    engine::sdl::SdlBackend backend;

    WindowLater() {
        // Set by hand, as there is no window yet to take the size from.
        world.service<engine::Device>().setScreenSize(kWidth, kHeight);
        engine::sdl::SdlSystems systems = engine::sdl::makeSdlSystems(world);
        // Keeps a handle on the renderer that goes into the world, so that open() can give this
        // same renderer its window later.
        backend = systems.backend;
        engine::sdl::addSdlSystems(world, systems);
        auto& c = world.createObject("Main Camera");
        c.transform().setPosition({0, 0, -10});
        c.addComponent<engine::Camera>().backgroundColor = Color::blue();
        auto& quad = world.createObject("quad");
        quad.addComponent<engine::MeshFilter>().sharedMesh = quadMesh({-4, -4, 0}, {4, 4, 0});
        auto m = material(Color::white());
        // Just a name: each test puts a texture under it into the library, and may replace it
        // later.
        m->mainTexture = "test/ground";
        quad.addComponent<engine::MeshRenderer>().sharedMaterial = m;
    }
    // The window, attached; false (with the reason) where no offscreen context can be made.
    bool open(std::string& reason) {
        engine::sdl::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.resizable = false;
        o.offscreen = true;
        // Two steps: the window is opened for the renderer that already exists, then attached to
        // the world. Until the attach is done there is no picture to keep.
        std::shared_ptr<engine::sdl::SdlWindow> window = engine::sdl::openSdlWindow(*backend.renderer, o, reason);
        if (!window) return false;
        engine::sdl::attachSdlWindow(world, backend, window);
        backend.renderer->setKeepLastFrame(true);
        return true;
    }
    // For use once open() has succeeded; a frame before that is run on the world directly.
    const engine::Texture& frame() {
        world.frame(1.0f / 60);
        return backend.renderer->lastFrame();
    }
};

// The scene built and its textures made ready before the window exists: the renderer waits in
// its place without drawing, and once the window is attached the first frame shows the scene
// as a renderer made with its window would, with the prepared textures already uploaded.
TEST(GlStartup, AScenePreparedBeforeTheWindowOpensIsDrawnAsUsual) {
    WindowLater w;
    checker(w.world, "test/ground", kRed);
    checker(w.world, "test/badge", kGreen);
    auto& root = w.world.createObject("Canvas");
    root.addComponent<engine::CanvasScaler>().uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    root.addComponent<engine::Canvas>();
    auto& badge = w.world.createObject("Badge", &root.transform());
    auto& rt = badge.addComponent<engine::RectTransform>();
    // 60 right of the centre is column 140, so the badge covers columns 130 to 149 and rows 35 to
    // 54, clear of the quad.
    rt.anchoredPosition = {60, 0};
    rt.sizeDelta = {20, 20};
    badge.addComponent<engine::Image>().setSprite("test/badge");
    // Shown by nothing yet, as ground made in a scene's first frame: prepared because expected.
    checker(w.world, "test/later", kRed);
    engine::TextureLibrary::of(w.world).expect("test/later");
    // Named twice on purpose: the list checked below holds it once.
    engine::TextureLibrary::of(w.world).expect("test/later");

    engine::gl::GlRenderer::PreparedTextures prepared = engine::gl::GlRenderer::prepareTextures(w.world);
    std::vector<std::string> names;
    for (const auto& [name, levels] : prepared.textures) {
        names.push_back(name);
        // An entry carries its levels as an optional, so a name could be listed without any; here
        // the three are expected to have them.
        EXPECT_TRUE(levels.has_value()) << name;
    }
    // The order is part of the check: first the scene's texture, then the canvas's, then the one
    // that was merely expected.
    EXPECT_EQ(names, (std::vector<std::string>{"test/ground", "test/badge", "test/later"}));
    w.world.frame(1.0f / 60);  // nothing to draw on yet: the frame goes by without GL
    EXPECT_EQ(w.backend.renderer->stats().frames, 0);

    std::string reason;
    // Skipping this late lets the part that needs no GL be checked on machines without a context
    // too.
    if (!w.open(reason)) GTEST_SKIP() << "no offscreen GL context on this machine: " << reason;
    EXPECT_FALSE(w.backend.renderer->attach({}, reason)) << "a renderer takes one surface";
    // Handed over before the first drawn frame, so that frame can use them. The move leaves
    // nothing in `prepared` to use afterwards.
    w.backend.renderer->adoptTextures(std::move(prepared));
    const engine::Texture& f = w.frame();
    ASSERT_EQ(f.width, kWidth);
    EXPECT_EQ(w.world.service<engine::Device>().screenWidth(), kWidth);
    // The quad reaches about 31 pixels each way, so 15 is the middle of a quarter: the top-left
    // one has the checker's colour, the top-right one is white.
    EXPECT_TRUE(GlScene::near(f.pixel(80 - 15, 45 - 15), kRed, 24));
    EXPECT_TRUE(GlScene::near(f.pixel(80 + 15, 45 - 15), kWhite, 24));
    // These 100 pixels lie inside the badge, so more than half of them must differ from the
    // background.
    EXPECT_GT(GlScene::differing(f, {135, 40, 10, 10}, kBlue), 50) << "the badge";
    EXPECT_TRUE(GlScene::near(f.pixel(3, 3), kBlue));
    // The frame that went by without a window was not counted.
    EXPECT_EQ(w.backend.renderer->stats().frames, 1);
}

// Textures prepared before the library changed are old: the frame shows the new ones.
TEST(GlStartup, TexturesPreparedBeforeTheLibraryChangedAreNotUsed) {
    WindowLater w;
    checker(w.world, "test/ground", kRed);
    // Holds the red version; the next line puts a green one under the same name, which makes this
    // one out of date.
    engine::gl::GlRenderer::PreparedTextures prepared = engine::gl::GlRenderer::prepareTextures(w.world);
    checker(w.world, "test/ground", kGreen);
    std::string reason;
    if (!w.open(reason)) GTEST_SKIP() << "no offscreen GL context on this machine: " << reason;
    w.backend.renderer->adoptTextures(std::move(prepared));
    // The outdated set is offered all the same, and the renderer has to pass it over and show the
    // library's green.
    EXPECT_TRUE(GlScene::near(w.frame().pixel(80 - 15, 45 - 15), kGreen, 24));
}
