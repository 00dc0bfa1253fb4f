// Building the ground's meshes and laying pieces end to end: exact mesh data, corners
// between tilts, joins, releases, the container object, tags, layers and materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "ride/MeshPiece.h"
#include "ride/TerrainManager.h"
#include "ride/TerrainPiece.h"

using engine::Material;
using engine::Vector2;
using engine::Vector3;

namespace {

::testing::AssertionResult near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    // Compares each axis on its own, so the tolerance is not a distance: two points may differ by
    // tol on all three axes and still pass.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// A rule without randomness: keys 10 apart, each 1 lower, one filled point between keys.
TerrainRule even(float angle, TerrainLength length = TerrainLength::Infinite, float ruleLength = 0,
                 float meshLength = 30, float spacing = 10) {
    TerrainRule r;
    r.SelectedTerrainStyle = TerrainStyle::Repeated;
    r.SelectedTerrainLength = length;
    // Minimum and maximum are equal here and for the spacing below, so the random choice has only
    // one outcome and the expected positions can be worked out by hand.
    r.MinimumKeyVertexHeight = r.MaximumKeyVertexHeight = 1;
    r.MinimumKeyVertexSpacing = r.MaximumKeyVertexSpacing = spacing;
    // Half the key spacing puts one filled point in the middle: with keys at 0 and 10 there is a
    // ground point at 5.
    r.CalculatedVertexSpacing = spacing / 2;
    r.RuleLength = ruleLength;
    r.MeshLength = meshLength;
    r.Angle = angle;
    return r;
}

// Builds settings with all three surfaces switched on and a material for each. Every call makes
// new materials, but copies of one Settings share them, so a change to a material is seen through
// each copy.
Settings planes() {
    Settings s;
    s.MainPlaneHeight = 5;
    s.TopPlaneHeight = 3;
    s.DetailPlaneHeight = 1;
    s.DrawTopMeshCollider = true;
    s.DrawTopMeshRenderer = true;
    s.DrawDetailMeshRenderer = true;
    s.CornerMeshWidth = 1;
    s.DetailOffset = {0, 0, -0.2f};
    s.DetailPlaneOffset = {0, 0.1f, -0.2f};
    s.PhysicsMaterial = "Ground";
    s.MainMaterial = std::make_shared<Material>("Front");
    s.TopMaterial = std::make_shared<Material>("Top");
    s.DetailMaterial = std::make_shared<Material>("Detail");
    // One flat rule is enough for Create to accept the settings; tests about tilts or rule changes
    // replace the list.
    s.Rules = {even(0)};
    return s;
}

void texture(Material& m, const char* name, int w, int h) {
    m.mainTexture = name;
    m.mainTextureWidth = w;
    m.mainTextureHeight = h;
}

// A corner is a single quad, hence four front vertices. A piece laid with a filled point between
// its keys has at least three columns, which makes six or more, so the two cannot be confused.
bool isCorner(const TerrainPiece& p) { return p.FrontMesh() && p.FrontMesh()->RotatedPlaneVerticies.size() == 4; }

std::vector<Vector3> topPoints(const MeshPiece& m) {
    std::vector<Vector3> out;
    // Front vertices are stored in columns, bottom then top, so the odd indices are the ground
    // line from left to right.
    for (std::size_t i = 1; i < m.RotatedPlaneVerticies.size(); i += 2) out.push_back(m.RotatedPlaneVerticies[i]);
    return out;
}

// Gathers the pieces of one surface across the pool. The pointers are borrowed: the pool's pieces
// own the meshes, so a list should not be used after ground has been released.
std::vector<MeshPiece*> meshes(const TerrainManager& tm, Plane plane) {
    std::vector<MeshPiece*> out;
    for (const auto& piece : tm.Pool.TerrainPieces)
        for (const auto& m : piece->MeshPieces)
            if (m->PlaneType == plane) out.push_back(m.get());
    return out;
}

// Flat and tilted pieces taking turns, built up to endX.
std::unique_ptr<TerrainManager> alternatingTilts(Settings s, engine::Random& random, float endX) {
    // Both rules are too short for a second long piece, so the tilt switches between 0 and -10
    // degrees from one piece to the next and a corner is needed at each change.
    s.Rules = {even(0, TerrainLength::Fixed, 25), even(-10, TerrainLength::Fixed, 25)};
    auto tm = TerrainManager::Create(std::move(s), random);
    if (tm) tm->Generate(endX);
    return tm;
}

}  // namespace

// --- one mesh piece, by hand -------------------------------------------------------------

TEST(TerrainMeshPiece, ExactVerticesTrianglesTextureCoordinatesAndNormals) {
    // Two key points 10 apart, one spacing between them (no filled point): one quad.
    const std::vector<Vector3> keys = {{10, 0, 0}, {20, -2, 0}};
    // The keys start at (10, 0) but the piece is laid at this origin, so the keys are shifted as a
    // whole: (10, 0) lands on (1, 2) and (20, -2) on (11, 0).
    const Vector3 origin{1, 2, 0};
    // Along the ground line the normal lies halfway between the face's (0, 0, -1) and the band's
    // (0, 1, 0), which normalizes to (0, 0.707, -0.707). Both meshes use it there, so the shading
    // has no seam.
    const float r2 = std::sqrt(0.5f);
    const Vector3 faceBottom{0, 0, -1}, faceTop{0, r2, -r2}, bandBottom{0, r2, -r2}, bandTop{0, 1, 0};
    struct Case {
        const char* what;
        Plane plane;
        float angle;
        // Applied after the common settings and before the generator is made, so a case states
        // only what differs. Lambdas without captures convert to this plain function pointer.
        void (*tweak)(Settings&);
        std::vector<Vector3> vertices;
        std::vector<Vector2> uv;
        std::vector<Vector3> normals;
    };
    // The band's texture runs along the slope and not along x: from the start at 1 it goes on for
    // the root of 10² + 2², about 10.2, and ends near 11.2.
    const float along = 1 + std::sqrt(104.0f);  // x of the start plus the length of the slope
    // The plane height is 4, so each bottom point lies 4 below its top point: -2 under 2 and -4
    // under 0.
    const std::vector<Vector3> flatFront = {{1, -2, 0}, {1, 2, 0}, {11, -4, 0}, {11, 0, 0}};
    const std::vector<Vector3> faceNormals = {faceBottom, faceTop, faceBottom, faceTop};
    // Untilted texture coordinates are position times tiling divided by texture size. With a
    // tiling of 2 by 1 and a 4 by 2 texture, x = 11 gives 11 * 2 / 4 = 5.5 and y = -4 gives -4 * 1
    // / 2 = -2. A tilt turns the offsets from the origin: at 90 degrees the bottom point 4 below
    // the origin comes to lie 4 to its right, at (5, 2).
    const std::vector<Case> cases = {
        {"front", Plane::Front, 0, [](Settings&) {},
         flatFront,
         {{0.5f, -1}, {0.5f, 1}, {5.5f, -2}, {5.5f, 0}},
         faceNormals},
        {"front following the curve", Plane::Front, 0, [](Settings& s) { s.MainPlaneFollowTerrainCurve = true; },
         flatFront,
         {{0.5f, -2}, {0.5f, 1}, {5.5f, -2}, {5.5f, 1}},
         faceNormals},
        {"front tilted 90 degrees", Plane::Front, 90, [](Settings&) {},
         {{5, 2, 0}, {1, 2, 0}, {7, 12, 0}, {3, 12, 0}},
         {{2.5f, 1}, {0.5f, 1}, {3.5f, 6}, {1.5f, 6}},
         faceNormals},
        {"the detail texture's size comes first and serves every plane", Plane::Front, 0,
         [](Settings& s) {
             // Three sizes compete here and the 8 by 8 one wins, though a front face is being
             // built: u at x = 1 is 1 * 2 / 8 = 0.25, and v at y = -2 is -2 / 8 = -0.25.
             texture(*s.DetailMaterial, "grass", 8, 8);
             texture(*s.TopMaterial, "turf", 16, 4);
         },
         flatFront,
         {{0.25f, -0.25f}, {0.25f, 0.25f}, {2.75f, -0.5f}, {2.75f, 0}},
         faceNormals},
        {"the top texture's size comes before the front's", Plane::Front, 0,
         [](Settings& s) {
             // The detail material has no texture in this case, so the 16 by 4 size applies: u at
             // x = 1 is 1 * 2 / 16 = 0.125, and v at y = 2 is 2 / 4 = 0.5.
             texture(*s.TopMaterial, "turf", 16, 4);
         },
         flatFront,
         {{0.125f, -0.5f}, {0.125f, 0.5f}, {1.375f, -1}, {1.375f, 0}},
         faceNormals},
        {"top band", Plane::Top, 0, [](Settings&) {},
         {{1, 2, 0}, {1, 2, 3}, {11, 0, 0}, {11, 0, 3}},
         {{0.5f, 0}, {0.5f, 1.5f}, {along / 2, 0}, {along / 2, 1.5f}},
         {bandBottom, bandTop, bandBottom, bandTop}},
        {"detail strip with its texture turned 90 degrees", Plane::Detail, 0,
         [](Settings& s) { s.DetailMaterialRotation = 90; },
         {{1, 1, -0.5f}, {1, 2, -0.5f}, {11, -1, -0.5f}, {11, 0, -0.5f}},
         {{-0.5f, 0.5f}, {-1, 0.5f}, {0.5f, 5.5f}, {0, 5.5f}},
         {bandBottom, bandTop, bandBottom, bandTop}},
    };
    for (const Case& c : cases) {
        engine::World world;
        Settings s;
        s.Rules = {even(0)};
        s.MainPlaneHeight = 4;
        s.TopPlaneHeight = 3;
        s.DetailPlaneHeight = 1;
        s.DetailOffset = {0, 0, -0.5f};
        s.DrawTopMeshRenderer = true;
        s.MainMaterialXTiling = s.TopMaterialXTiling = s.DetailMaterialXTiling = 2;
        s.MainMaterialYTiling = s.TopMaterialYTiling = s.DetailMaterialYTiling = 1;
        s.MainMaterial = std::make_shared<Material>("Front");
        // The size used when neither of the other materials has a texture. Together with the
        // tiling it makes both coordinates half the position.
        texture(*s.MainMaterial, "dirt", 4, 2);
        s.TopMaterial = std::make_shared<Material>("Top");  // no texture: does not set the size
        s.DetailMaterial = std::make_shared<Material>("Detail");
        c.tweak(s);
        engine::Random random(1);
        VertexGenerator vg(s, random);
        // Equal to the distance between the keys, so no point is filled in and the mesh stays at
        // one quad.
        vg.CalculatedVertexSpacing = 10;

        MeshPiece piece(s, vg, c.plane);
        // Vertices first, mesh second: CreateMesh builds from the positions that SetVerticies has
        // worked out.
        piece.SetVerticies(origin, c.angle, keys);
        piece.CreateMesh();
        auto mesh = piece.mesh();
        ASSERT_TRUE(mesh) << c.what;
        ASSERT_EQ(mesh->vertices.size(), 4u) << c.what;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(near(mesh->vertices[i], c.vertices[i])) << c.what << " vertex " << i;
            EXPECT_NEAR(mesh->uv[i].x, c.uv[i].x, 1e-4f) << c.what << " u " << i;
            EXPECT_NEAR(mesh->uv[i].y, c.uv[i].y, 1e-4f) << c.what << " v " << i;
            EXPECT_TRUE(near(mesh->normals[i], c.normals[i])) << c.what << " normal " << i;
        }
        // Vertices 0 and 1 are the left column and 2 and 3 the right, so the two triangles split
        // the quad along the diagonal from 0 to 3.
        EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 3, 3, 2, 0})) << c.what;
        // The box is worked out from the expected vertices and not from the mesh, so bounds that
        // were not brought up to date would show.
        Vector3 lo = c.vertices[0], hi = c.vertices[0];
        for (const Vector3& v : c.vertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        EXPECT_TRUE(near(mesh->bounds().min, lo)) << c.what;
        EXPECT_TRUE(near(mesh->bounds().max, hi)) << c.what;
    }
}

// One mesh piece built from key points given by hand, one spacing (10) apart.
class TerrainMeshPieceTest : public ::testing::Test {
protected:
    TerrainMeshPieceTest() { vg.CalculatedVertexSpacing = 10; }
    engine::World world;
    Settings s = planes();
    engine::Random random{1};
    // Built from the settings and the random source, which therefore have to be declared above it.
    // The constructor body then sets the spacing.
    VertexGenerator vg{s, random};
};

TEST_F(TerrainMeshPieceTest, LongerPiecesMakeTwoTrianglesPerQuadInOrder) {
    MeshPiece piece(s, vg, Plane::Front);
    piece.SetVerticies({0, 0, 0}, 0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    piece.CreateMesh();
    ASSERT_TRUE(piece.mesh());
    // Neighbouring quads share a column, so three keys make six vertices, and the second quad
    // repeats the first one's indices raised by 2.
    EXPECT_EQ(piece.mesh()->triangles, (std::vector<int>{0, 1, 3, 3, 2, 0, 2, 3, 5, 5, 4, 2}));
}

TEST_F(TerrainMeshPieceTest, AMoveRebuildsTheMeshesInPlaceAndTellsTheirUsers) {
    for (Plane plane : {Plane::Front, Plane::Top}) {
        MeshPiece piece(s, vg, plane);
        piece.SetVerticies({0, 0, 0}, 0, {{0, 0, 0}, {10, -1, 0}});
        piece.CreateMesh();
        // Holding the pointer keeps the first mesh alive, so a replacement could not turn up at
        // the same address and pass for it.
        const std::shared_ptr<engine::Mesh> first = piece.mesh();
        ASSERT_TRUE(first);
        EXPECT_EQ(piece.filter()->sharedMesh, first);
        const unsigned drawn = first->version();
        // With these settings only the top band has a collider. The front face gets a 0 that is
        // not looked at later.
        const unsigned collided = plane == Plane::Top ? piece.collider()->sharedMesh->version() : 0;

        const Vector3 target{50, 7, 0};
        piece.MoveMesh(target);
        EXPECT_EQ(piece.mesh(), first) << "the mesh is filled again, not replaced";
        EXPECT_EQ(piece.filter()->sharedMesh, piece.mesh());
        EXPECT_NE(piece.mesh()->version(), drawn) << "the renderer must see the change";
        // The front face moves by its first top point, the top band by its first near point;
        // both are the start of the ground line.
        const std::size_t anchor = plane == Plane::Top ? 0 : 1;
        EXPECT_TRUE(near(piece.RotatedPlaneVerticies[anchor], target));
        EXPECT_TRUE(near(piece.mesh()->vertices[anchor], target));
        EXPECT_EQ(piece.mesh()->vertices, piece.RotatedPlaneVerticies);
        if (plane == Plane::Top) {
            ASSERT_TRUE(piece.collider()->sharedMesh);
            // The collider has its own mesh, so a move must refill both; otherwise the cart would
            // ride on ground other than the one drawn.
            EXPECT_EQ(piece.collider()->sharedMesh->vertices, piece.RotatedPlaneVerticies);
            EXPECT_NE(piece.collider()->sharedMesh->version(), collided) << "the collider must see the change";
        }
    }
}

TEST_F(TerrainMeshPieceTest, FewerThanTwoKeyPointsLeaveThePieceEmpty) {
    MeshPiece piece(s, vg, Plane::Front);
    // A quad needs two columns, so a single key yields no vertices, and CreateMesh then makes
    // neither a mesh nor a scene object.
    piece.SetVerticies({0, 0, 0}, 0, {{10, -1, 0}});
    piece.CreateMesh();
    EXPECT_TRUE(piece.IsEmpty());
    EXPECT_FALSE(piece.MeshObject);
    EXPECT_FALSE(piece.mesh());
    EXPECT_EQ(world.find("MeshPiece"), nullptr);
}

// --- the builder -------------------------------------------------------------------------

TEST(TerrainManager, CreationNeedsRulesAndMakesTheContainerUnderTheDisplayer) {
    engine::World world;
    engine::Random random(1);
    {
        engine::log::ScopedCapture capture(false);
        Settings s = planes();
        s.Rules.clear();
        // The missing rules are found before anything is created, so a refused builder leaves no
        // container in the world.
        EXPECT_EQ(TerrainManager::Create(s, random), nullptr);
        EXPECT_EQ(capture.count(engine::log::Level::Error, "Terrain rules required to generate vertices"), 1u);
        EXPECT_EQ(world.find("Terrain Manager"), nullptr);
    }
    auto& displayer = world.createObject("TerrainDisplayer");
    // Kept away from the origin so that a container taking on the displayer's position would be
    // noticed.
    displayer.transform().setPosition({5, 3, 0});
    Settings s = planes();
    s.terrainDisplayer = &displayer;
    auto tm = TerrainManager::Create(s, random);
    ASSERT_TRUE(tm);
    EXPECT_EQ(TerrainManager::managerName, "Terrain Manager");
    ASSERT_TRUE(tm->TerrainObject);
    EXPECT_EQ(tm->TerrainObject->name(), "Terrain Manager");
    EXPECT_EQ(tm->TerrainObject->transform().parent(), &displayer.transform());
    // Ground vertices are world positions: the container must not inherit the displayer's.
    EXPECT_TRUE(near(tm->TerrainObject->transform().position(), {0, 0, 0}));
    EXPECT_EQ(tm->GetFarthestX(), 0);
}

TEST(TerrainManager, EqualTiltsJoinEndToStartAHairLowerWithoutCorners) {
    engine::World world;
    engine::Random random(1);
    Settings s = planes();
    s.OriginalStartPoint = {-4, 2, 0};
    // Two rules taking turns, both tilted the same way.
    s.Rules = {even(5, TerrainLength::Fixed, 25), even(5, TerrainLength::Fixed, 15, 30, 5)};
    auto tm = TerrainManager::Create(s, random);
    ASSERT_TRUE(tm);
    tm->Generate(60);

    const auto& pieces = tm->Pool.TerrainPieces;
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_TRUE(near(pieces[0]->FrontMesh()->TopLeftCorner(), s.OriginalStartPoint));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(isCorner(*pieces[i])) << i;
        EXPECT_EQ(pieces[i]->TerrainAngle, 5) << i;
    }
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const Vector3 end = pieces[i]->FrontMesh()->TopRightCorner();
        const Vector3 start = pieces[i + 1]->FrontMesh()->TopLeftCorner();
        EXPECT_NEAR(start.x, end.x, 1e-5f) << i;
        // Each start lies 0.001 below the previous end. The drop adds up along the ground, but
        // NextTerrainOrigin already contains it, so the next piece is laid exactly where its
        // predecessor says.
        EXPECT_NEAR(start.y, end.y - 0.001f, 2e-5f) << i;
        EXPECT_EQ(start.z, end.z) << i;
        EXPECT_TRUE(near(pieces[i]->NextTerrainOrigin(), start, 2e-5f)) << i;
    }
    EXPECT_GE(tm->GetFarthestX(), 60);
    // The last piece but one ends short of 60, so the last was really needed. The size check above
    // makes this index valid.
    EXPECT_LT(pieces[pieces.size() - 2]->NextTerrainOrigin().x, 60) << "no piece more than needed";
    EXPECT_EQ(tm->GetFarthestX(), pieces.back()->NextTerrainOrigin().x);
}

TEST(TerrainManager, ATiltChangeInsertsOneCornerAndMovesTheNextPieceClear) {
    engine::World world;
    engine::Random random(1);
    const Settings s = planes();
    auto tm = alternatingTilts(s, random, 30);
    ASSERT_TRUE(tm);

    // A reference to the live pool, so the ground added at the end of the test shows up in it. The
    // pieces are held by pointer, and references to them stay good when the list grows.
    const auto& pieces = tm->Pool.TerrainPieces;
    ASSERT_EQ(pieces.size(), 3u);
    const TerrainPiece& flat = *pieces[0];
    const TerrainPiece& corner = *pieces[1];
    const TerrainPiece& tilted = *pieces[2];
    ASSERT_TRUE(isCorner(corner));
    // The corner keeps the tilt of the piece it follows; the new angle begins with the piece after
    // it.
    EXPECT_EQ(corner.TerrainAngle, 0);
    EXPECT_EQ(tilted.TerrainAngle, -10);

    // Tilted down, the new piece's bottom edge reaches back under the old one by
    // MainPlaneHeight * sin(10 deg); it moves right by that overlap plus the corner width.
    const Vector3 o = flat.NextTerrainOrigin();
    // For a height of 5 this is 5 * 0.174, about 0.87. With the corner width of 1 the tilted piece
    // starts about 1.87 to the right of where the flat one ended, at the same height.
    const float overlap = s.MainPlaneHeight * std::sin(10 * engine::Mathf::Deg2Rad);
    const Vector3 t{o.x + overlap + s.CornerMeshWidth, o.y, o.z};
    const MeshPiece& front = *tilted.FrontMesh();
    EXPECT_TRUE(near(front.TopLeftCorner(), t));
    EXPECT_EQ(front.mesh()->vertices, front.RotatedPlaneVerticies) << "moved meshes are rebuilt";
    EXPECT_TRUE(near(tilted.TopMesh()->RotatedPlaneVerticies[0], t));
    EXPECT_TRUE(near(tilted.DetailMesh()->TopLeftCorner(), t + s.DetailPlaneOffset));

    // The corner is one quad from the old piece's right edge to the new piece's left edge.
    const auto& quad = corner.FrontMesh()->RotatedPlaneVerticies;
    const MeshPiece& left = *flat.FrontMesh();
    // Compared without a tolerance because the corner takes over its neighbours' own points; any
    // difference would be a gap or an overlap in the face.
    EXPECT_EQ(quad, (std::vector<Vector3>{left.BottomRightCorner(), left.TopRightCorner(), front.BottomLeftCorner(),
                                          front.TopLeftCorner()}));
    const auto& band = corner.TopMesh()->RotatedPlaneVerticies;
    // Band columns run from near to far, and the far point lies the TopPlaneHeight of 3 deeper in
    // z.
    EXPECT_EQ(band, (std::vector<Vector3>{left.TopRightCorner(), left.TopRightCorner() + Vector3{0, 0, 3},
                                          front.TopLeftCorner(), front.TopLeftCorner() + Vector3{0, 0, 3}}));
    ASSERT_TRUE(corner.DetailMesh());
    EXPECT_EQ(corner.DetailMesh()->TopLeftCorner(), flat.DetailMesh()->TopRightCorner());

    // Back to flat: exactly one more corner, before the next flat piece.
    tm->Generate(tm->GetFarthestX() + 1);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_TRUE(isCorner(*pieces[3]));
    EXPECT_FALSE(isCorner(*pieces[4]));
    EXPECT_EQ(pieces[4]->TerrainAngle, 0);
}

// A piece moved clear of a corner keeps its detail strip where every piece has it: at the
// detail offset from its origin (raised above the ground line and in front of the face).
TEST(TerrainManager, APieceMovedForACornerKeepsItsDetailStripAtTheDetailOffset) {
    engine::World world;
    engine::Random random(1);
    Settings s = planes();
    // Nonzero on all three axes and different from the usual offset, so a shift lost or applied
    // twice during the move shows on the axis concerned.
    s.DetailOffset = {0.5f, 1, -0.7f};
    auto tm = alternatingTilts(s, random, 30);
    ASSERT_TRUE(tm);
    const auto& pieces = tm->Pool.TerrainPieces;
    ASSERT_EQ(pieces.size(), 3u);
    // The first piece is laid without a move and the third is moved clear of the corner; both have
    // to give the same distances.
    for (const TerrainPiece* piece : {pieces[0].get(), pieces[2].get()}) {
        const Vector3 front = piece->FrontMesh()->TopLeftCorner();
        const Vector3 detail = piece->DetailMesh()->TopLeftCorner();
        // Both offsets add up in x and y, here 0 + 0.5 and 0.1 + 1, while the depth checked below
        // is that of DetailOffset alone, -0.7.
        EXPECT_NEAR(detail.x - front.x, s.DetailPlaneOffset.x + s.DetailOffset.x, 1e-4f);
        EXPECT_NEAR(detail.y - front.y, s.DetailPlaneOffset.y + s.DetailOffset.y, 1e-4f);
        EXPECT_NEAR(detail.z, s.DetailOffset.z, 1e-4f);
    }
}

TEST(TerrainManager, TopEdgeListsEveryFrontTopPointLeftToRightCornersIncluded) {
    engine::World world;
    engine::Random random(1);
    auto tm = alternatingTilts(planes(), random, 60);
    ASSERT_TRUE(tm);

    std::vector<Vector3> expected;
    for (const auto& piece : tm->Pool.TerrainPieces) {
        auto top = topPoints(*piece->FrontMesh());
        expected.insert(expected.end(), top.begin(), top.end());
    }
    EXPECT_EQ(tm->AllFrontTopVerticies, expected);
    // Equal x values are allowed, since a corner starts and ends on points its neighbours have
    // already listed.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_LE(expected[i].x, expected[i + 1].x) << i;
    // A corner's two points repeat its neighbours' ends.
    const auto& first = *tm->Pool.TerrainPieces[0]->FrontMesh();
    // The number of the first piece's points is also the index of the first point after them,
    // which belongs to the corner.
    const std::size_t n = topPoints(first).size();
    EXPECT_EQ(tm->AllFrontTopVerticies[n], first.TopRightCorner());

    // The order comes from where the ground lies, not from the order of the pool.
    std::reverse(tm->Pool.TerrainPieces.begin(), tm->Pool.TerrainPieces.end());
    // No ground is missing up to 0, so nothing is laid, but the call still rebuilds the edge list
    // from the reversed pool.
    tm->Generate(0);
    EXPECT_EQ(tm->AllFrontTopVerticies, expected);
}

TEST(TerrainManager, AFixedRuleRunningOutAtThePieceStartIsRetriedUnderTheNextRule) {
    engine::World world;
    engine::Random random(1);
    Settings s = planes();
    // The first rule leaves a single key for the second piece; the second rule takes over.
    s.Rules = {even(0, TerrainLength::Fixed, 25, 20, 10), even(0, TerrainLength::Fixed, 1000, 20, 4)};
    auto tm = TerrainManager::Create(s, random);
    ASSERT_TRUE(tm);
    // The first piece ends short of 12, so a second one is asked for, and that is where the first
    // rule has too little length left.
    tm->Generate(12);
    const auto& pieces = tm->Pool.TerrainPieces;
    ASSERT_EQ(pieces.size(), 2u);
    const auto& keys = pieces[1]->FrontMesh()->KeyTopVerticies;
    ASSERT_GE(keys.size(), 2u);
    EXPECT_FLOAT_EQ(keys[1].x - keys[0].x, 4);
    EXPECT_EQ(tm->VertexGen.CurrentRuleIndex(), 1u);

    // Rules that never give two keys make no ground, and the extension still returns.
    Settings starved = planes();
    // A length of 5 cannot hold two keys 10 apart, and there is no other rule to turn to. Generate
    // has to give up here instead of trying forever.
    starved.Rules = {even(0, TerrainLength::Fixed, 5, 20, 10)};
    auto none = TerrainManager::Create(starved, random);
    ASSERT_TRUE(none);
    none->Generate(100);
    EXPECT_TRUE(none->Pool.Empty());
    EXPECT_EQ(none->GetFarthestX(), 0);
}

TEST(TerrainManager, ReleasingEverythingRemovesTheContainerAndTheNextExtensionStartsOver) {
    engine::World world;
    engine::Random random(1);
    auto& displayer = world.createObject("TerrainDisplayer");
    displayer.transform().setPosition({5, 0, 0});
    Settings s = planes();
    s.terrainDisplayer = &displayer;
    s.OriginalStartPoint = {0, 0, 0};
    auto tm = TerrainManager::Create(s, random);
    ASSERT_TRUE(tm);
    tm->Generate(65);
    ASSERT_EQ(tm->Pool.Count(), 4u);  // ends at 20, 40, 60 and 80
    for (const auto& piece : tm->Pool.TerrainPieces)
        EXPECT_EQ(piece->TerrainObject->transform().parent(), &tm->TerrainObject->transform());
    // These handles turn false when their object is destroyed, so they can be tested after the
    // pool has let go of the pieces.
    engine::Ref<engine::GameObject> firstObject = tm->Pool.TerrainPieces[0]->TerrainObject;
    engine::Ref<engine::GameObject> lastObject = tm->Pool.TerrainPieces[3]->TerrainObject;

    // The pieces ending at 20 and 40 lie wholly behind 45 and go; the one from 40 to 60 still
    // reaches past the limit and stays.
    tm->Cleanup(45);
    EXPECT_EQ(tm->Pool.Count(), 2u);
    // A released piece waits switched off, out of every search, to be laid again.
    ASSERT_TRUE(firstObject);
    EXPECT_FALSE(firstObject->activeInHierarchy());
    EXPECT_TRUE(lastObject);
    EXPECT_TRUE(tm->TerrainObject);

    // With no ground left in use, the waiting objects are not kept either: the container goes, and
    // the pieces under it go with it.
    tm->Cleanup(1000);
    EXPECT_TRUE(tm->Pool.Empty());
    EXPECT_FALSE(lastObject);
    EXPECT_FALSE(tm->TerrainObject);
    EXPECT_EQ(world.find("Terrain Manager"), nullptr);
    EXPECT_EQ(tm->GetFarthestX(), 0);

    // The container is made again on demand, and the ground starts from the original start point
    // and not from where the old ground ended.
    tm->Generate(10);
    ASSERT_FALSE(tm->Pool.Empty());
    EXPECT_TRUE(near(tm->Pool.TerrainPieces[0]->FrontMesh()->TopLeftCorner(), s.OriginalStartPoint));
    ASSERT_TRUE(tm->TerrainObject);
    EXPECT_EQ(tm->TerrainObject->transform().parent(), &displayer.transform());
    EXPECT_EQ(world.find("Terrain Manager"), tm->TerrainObject.get());
}

// Ground is laid ahead and released behind all ride long; the released pieces are laid again
// and must stand, and collide, where the new ground is.
TEST(TerrainManager, ReleasedPiecesAreLaidAgainWhereTheNewGroundIs) {
    engine::World world;
    engine::Physics& physics = engine::Physics::of(world);
    engine::Random random(1);
    Settings s = planes();
    s.OriginalStartPoint = {0, 0, 0};
    auto tm = TerrainManager::Create(s, random);
    ASSERT_TRUE(tm);
    std::size_t objects = 0;
    for (int round = 0; round < 12; ++round) {
        // Each round lays 40 units more and releases as much behind, so the live stretch keeps its
        // length while it moves on.
        const float end = 65 + 40.0f * static_cast<float>(round);
        tm->Generate(end);
        tm->Cleanup(end - 60);
        world.frame(1.0f / 60);
        // The first rounds may still create objects. After that the count must not change, which
        // holds only if released pieces are used again.
        if (round == 3) objects = world.liveObjectCount();
        if (round > 3) {
            EXPECT_EQ(world.liveObjectCount(), objects) << "round " << round;
        }
        physics.syncTransforms();
        // On the ground just laid: the top band, at the height of the ground line.
        const Vector3 ahead = tm->AllFrontTopVerticies[tm->AllFrontTopVerticies.size() - 3];
        auto hit = physics.raycast({ahead.x, ahead.y + 10, 1.5f}, {0, -1, 0});
        ASSERT_TRUE(hit) << "round " << round;
        EXPECT_NEAR(hit->point.y, ahead.y, 1e-3f);
        // Nothing is left where ground was released.
        const float behind = end - 70;
        EXPECT_FALSE(physics.raycast({behind, 1000, 1.5f}, {0, -1, 0})) << "round " << round;
    }
}

TEST(TerrainManager, RemovingTheTerrainObjectForgetsAllGround) {
    engine::World world;
    engine::Random random(1);
    Settings s = planes();
    s.OriginalStartPoint = {3, 1, 0};
    auto tm = TerrainManager::Create(s, random);
    ASSERT_TRUE(tm);
    tm->Generate(50);
    engine::Ref<engine::GameObject> piece = tm->Pool.TerrainPieces[0]->TerrainObject;
    // Unlike Cleanup, this takes no limit and drops the ground still in use. The edge list and the
    // farthest x have to be cleared with it, or the next extension would go on from ground that no
    // longer exists.
    tm->RemoveTerrainObject();
    EXPECT_EQ(world.find("Terrain Manager"), nullptr);
    EXPECT_FALSE(piece);
    EXPECT_TRUE(tm->Pool.Empty());
    EXPECT_TRUE(tm->AllFrontTopVerticies.empty());
    EXPECT_EQ(tm->GetFarthestX(), 0);
    tm->Generate(10);
    EXPECT_TRUE(near(tm->Pool.TerrainPieces[0]->FrontMesh()->TopLeftCorner(), s.OriginalStartPoint));
}

TEST(TerrainManager, TopSurfaceCollidersFollowTheSettings) {
    struct Case {
        bool collider, renderer;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        const std::string what = std::string("collider ") + (c.collider ? "on" : "off") + ", renderer " +
                                 (c.renderer ? "on" : "off");
        engine::World world;
        engine::Random random(1);
        Settings s = planes();
        s.DrawTopMeshCollider = c.collider;
        s.DrawTopMeshRenderer = c.renderer;
        auto tm = TerrainManager::Create(s, random);
        ASSERT_TRUE(tm);
        tm->Generate(50);

        auto tops = meshes(*tm, Plane::Top);
        // The band's mesh is needed for drawing and for colliding alike, so it is left out only
        // when both are switched off.
        EXPECT_EQ(tops.empty(), !c.collider && !c.renderer) << what;
        if (!c.collider) {
            EXPECT_EQ(world.findObjectOfType<engine::MeshCollider>(), nullptr) << what;
            // Front and detail faces never collide.
            continue;
        }
        // As many colliders in the world as there are top bands, which means none sits on a front
        // or detail face.
        EXPECT_EQ(world.findObjectsOfType<engine::MeshCollider>().size(), tops.size()) << what;
        for (MeshPiece* top : tops) {
            auto* collider = top->MeshObject->getComponent<engine::MeshCollider>();
            ASSERT_TRUE(collider && collider->sharedMesh) << what;
            // The contents are equal but the objects are not: a collider sharing the drawn mesh
            // would pass the comparisons below just as well.
            EXPECT_NE(collider->sharedMesh, top->mesh()) << what << ": a separate collision mesh";
            EXPECT_EQ(collider->sharedMesh->vertices, top->mesh()->vertices) << what;
            EXPECT_EQ(collider->sharedMesh->triangles, top->mesh()->triangles) << what;
            EXPECT_EQ(collider->sharedMesh->bounds(), top->mesh()->bounds()) << what;
            EXPECT_EQ(collider->physicsMaterial, "Ground") << what;
            // A band may collide without being drawn; it then has no renderer at all.
            EXPECT_EQ(top->MeshObject->getComponent<engine::MeshRenderer>() != nullptr, c.renderer) << what;
        }
    }
}

TEST(TerrainManager, TheTopSurfaceIsTaggedFloorOnTheTerrainLayer) {
    struct Case {
        const char* what;
        int predefinedAt;      // -1: the world has no "terrain" layer yet
        int otherLayerAt;      // a layer already taken by something else, or -1
        int expected;
    };
    const Case cases[] = {
        {"defined by the builder", -1, -1, MeshPiece::kTerrainLayer},
        {"already defined", 12, -1, 12},
        {"default index taken", -1, MeshPiece::kTerrainLayer, MeshPiece::kTerrainLayer + 1},
    };
    for (const Case& c : cases) {
        engine::World world;
        // Layers are defined before the builder runs, because it looks for the name "terrain"
        // first and takes a free index only if the name is not there.
        if (c.predefinedAt >= 0) world.defineLayer(c.predefinedAt, "terrain");
        if (c.otherLayerAt >= 0) world.defineLayer(c.otherLayerAt, "Props");
        engine::Random random(1);
        // Tilts are used so that corner pieces are checked for tag, layer and parent too.
        auto tm = alternatingTilts(planes(), random, 60);
        ASSERT_TRUE(tm);
        EXPECT_EQ(world.nameToLayer("terrain"), c.expected) << c.what;
        for (const auto& piece : tm->Pool.TerrainPieces)
            for (const auto& m : piece->MeshPieces) {
                const bool top = m->PlaneType == Plane::Top;
                EXPECT_EQ(m->MeshObject->name(), "MeshPiece");
                EXPECT_EQ(m->MeshObject->tag(), top ? "floor" : "Untagged") << c.what;
                EXPECT_EQ(m->MeshObject->layer(), top ? c.expected : 0) << c.what;
                EXPECT_EQ(m->MeshObject->transform().parent(), &piece->TerrainObject->transform());
            }
        // Equal counts show that nothing besides the top bands carries the tag, the container and
        // the piece objects included.
        EXPECT_EQ(world.findAllWithTag("floor").size(), meshes(*tm, Plane::Top).size()) << c.what;
    }
}

TEST(TerrainManager, FrontAndDetailQueuesAreSetOnTheSharedMaterials) {
    engine::World world;
    engine::Random random(1);
    const Settings s = planes();
    // These pointers name the same materials the builder works with, although it gets a copy of
    // the settings, so the queues it sets can be read here.
    auto front = s.MainMaterial;
    auto detail = s.DetailMaterial;
    auto top = s.TopMaterial;
    auto tm = alternatingTilts(s, random, 60);
    ASSERT_TRUE(tm);

    // The detail strip lies in front of the face and is drawn after it, hence the higher queue.
    // The top material keeps its default.
    EXPECT_EQ(front->renderQueue, 1);
    EXPECT_EQ(detail->renderQueue, 2);
    EXPECT_EQ(top->renderQueue, Material::kDefaultRenderQueue);
    struct Expect {
        Plane plane;
        std::shared_ptr<Material> material;
        bool receiveShadows;
    };
    for (const Expect& e : {Expect{Plane::Front, front, false}, Expect{Plane::Detail, detail, false},
                            Expect{Plane::Top, top, true}}) {
        auto list = meshes(*tm, e.plane);
        // Three pieces at least take in a corner, so corners are held to the same material and
        // shadow settings.
        ASSERT_GE(list.size(), 3u);
        for (MeshPiece* m : list) {
            auto* r = m->renderer();
            ASSERT_TRUE(r);
            EXPECT_EQ(r->sharedMaterial, e.material) << "one shared material for every piece";
            EXPECT_TRUE(r->enabled());
            EXPECT_FALSE(r->castShadows);
            EXPECT_EQ(r->receiveShadows, e.receiveShadows);
        }
    }
}

TEST(TerrainManager, ShippedHillsRideDownhillWithBoundedLiveGround) {
    auto loaded = Settings::Load(std::string(KIPU_SOURCE_DIR) + "/content/terrain/modes.json", 0);
    ASSERT_TRUE(loaded);
    engine::World world;
    // A fixed seed gives the same hills on every run, so the limits at the end are tested against
    // one known ride.
    engine::Random random(2024);
    auto tm = TerrainManager::Create(*loaded, random);
    ASSERT_TRUE(tm);
    // Removing the still empty container first means that the ride begins with the builder making
    // it anew.
    tm->RemoveTerrainObject();

    std::size_t mostPieces = 0;
    int corners = 0;
    float steepest = 0;
    const float startY = loaded->OriginalStartPoint.y;
    // As the displayer drives it: 100 units ahead of the view, released 100 behind.
    for (float view = 0; view <= 5000; view += 45.0f / 5) {
        while (view + 100 > tm->GetFarthestX()) {
            tm->Generate(view + 100);
            tm->Cleanup(view - 100);
        }
        // Counted after the release, so this is the number of pieces in use for a view and not the
        // brief peak while ground is being laid.
        mostPieces = std::max(mostPieces, tm->Pool.Count());
        const auto& edge = tm->AllFrontTopVerticies;
        for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
            ASSERT_LE(edge[i].x, edge[i + 1].x) << "top edge out of order at " << i;
            const float dx = edge[i + 1].x - edge[i].x;
            // Joins are left out because their two points share an x: a drop of 0.001 over no
            // distance would count as 90 degrees and hide the real slopes.
            if (dx > 0.01f) steepest = std::max(steepest, std::atan2(std::fabs(edge[i + 1].y - edge[i].y), dx));
        }
    }
    // Counts only the corners among the pieces still in use at the end of the ride, so a corner
    // has to lie within the last stretch.
    for (const auto& piece : tm->Pool.TerrainPieces) corners += isCorner(*piece);
    EXPECT_LT(tm->AllFrontTopVerticies.back().y, startY - 100) << "the ride falls on average";
    EXPECT_LT(steepest * engine::Mathf::Rad2Deg, 45);
    // A limit on the whole ride: without releases, 5000 units of ground would pile up far more
    // pieces than this.
    EXPECT_LE(mostPieces, 30u);
    EXPECT_GT(corners, 0);
}
