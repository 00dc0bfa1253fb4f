// The random walk of the ground's key points, the filled-in points, the vertex helpers and
// the loading of a mode's ground from content.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "ride/Settings.h"
#include "ride/TransformHelpers.h"
#include "ride/VertexGenerator.h"

using engine::Random;
using engine::Vector3;

namespace {

// The heights are drops: a positive value lowers the ground from one key to the next. `ruleLength`
// matters only to Fixed rules, so Infinite ones can leave it at 0.
TerrainRule rule(TerrainStyle style, TerrainLength length, float minH, float maxH, float minS, float maxS,
                 float meshLength, float ruleLength = 0, float angle = 0) {
    TerrainRule r;
    r.SelectedTerrainStyle = style;
    r.SelectedTerrainLength = length;
    r.MinimumKeyVertexHeight = minH;
    r.MaximumKeyVertexHeight = maxH;
    r.MinimumKeyVertexSpacing = minS;
    r.MaximumKeyVertexSpacing = maxS;
    r.CalculatedVertexSpacing = 1;
    r.MeshLength = meshLength;
    r.RuleLength = ruleLength;
    r.Angle = angle;
    return r;
}

// Equal minimum and maximum remove all chance from the rule, so the x positions follow from the
// spacing alone. The default mesh length is long enough for the rule's length to end the piece
// first.
TerrainRule fixedEven(float spacing, float ruleLength, float meshLength = 100) {
    return rule(TerrainStyle::Repeated, TerrainLength::Fixed, 1, 1, spacing, spacing, meshLength, ruleLength);
}

std::vector<float> xs(const std::vector<Vector3>& points) {
    std::vector<float> out;
    for (const Vector3& p : points) out.push_back(p.x);
    return out;
}

}  // namespace

TEST(TerrainVertexGenerator, EvenSpacingWithRepeatedDropsDrawsNothingAndFallsInAStraightLine) {
    Settings s;
    s.OriginalStartPoint = {0, 0, 4};
    // A mesh length of 40 at a spacing of 10 gives four keys. The start point itself is not among
    // them: the first key is one step on, at x 10.
    s.Rules = {rule(TerrainStyle::Repeated, TerrainLength::Infinite, 1.5f, 9, 10, 10, 40)};
    Random random(11);
    // Comparing generator states shows that no number was drawn, which a check of the points alone
    // could not. An extra draw would shift every later result from the same generator.
    const Random::State before = random.state();
    VertexGenerator vg(s, random);

    auto keys = vg.GenerateKeyVerticies();
    EXPECT_EQ(random.state(), before);
    ASSERT_EQ(keys.size(), 4u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float k = static_cast<float>(i + 1);
        // The maximum height plays no part in a Repeated rule.
        EXPECT_EQ(keys[i], Vector3(10 * k, -1.5f * k, 4)) << i;
    }
    // Generating keys also copies the rule's fill-in spacing to the generator, where
    // `GenerateCalculatedVertices` picks it up.
    EXPECT_EQ(vg.CalculatedVertexSpacing, 1);
    // The walk carries on where the last piece stopped.
    auto next = vg.GenerateKeyVerticies();
    // Calling `front()` on an empty vector is undefined, so the test has to stop here if the piece
    // has no keys.
    ASSERT_FALSE(next.empty());
    // The fifth key overall: 5 * 10 = 50 across and 5 * 1.5 = 7.5 down.
    EXPECT_EQ(next.front(), Vector3(50, -7.5f, 4));
}

TEST(TerrainVertexGenerator, RandomStyleDrawsOneDropPerKeyEvenFromASingleValue) {
    Settings s;
    s.Rules = {rule(TerrainStyle::Random, TerrainLength::Infinite, 2, 2, 10, 10, 40)};
    Random random(5);
    // A second generator with the same seed stands for the expected use of random numbers; equal
    // states at the end mean equally many draws.
    Random reference(5);
    VertexGenerator vg(s, random);

    auto keys = vg.GenerateKeyVerticies();
    ASSERT_EQ(keys.size(), 4u);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_FLOAT_EQ(keys[i].y, -2.0f * static_cast<float>(i + 1));
    // Four keys take four draws, all for the drops. The even spacing takes none, although the drop
    // range of 2 to 2 is just as narrow.
    for (int i = 0; i < 4; ++i) reference.value();
    EXPECT_EQ(random.state(), reference.state());
}

TEST(TerrainVertexGenerator, RandomStepThenRandomDropPerKey) {
    Settings s;
    // The minimum drop of -1 lets the ground rise between keys. Steps of 12 to 24 over a length of
    // 100 give between five and nine keys.
    s.Rules = {rule(TerrainStyle::Random, TerrainLength::Infinite, -1, 3, 12, 24, 100)};
    Random random(99);
    Random reference(99);
    VertexGenerator vg(s, random);

    auto keys = vg.GenerateKeyVerticies();
    // The settings leave the start point at its default, which this replay takes to be the origin.
    float x = 0, y = 0;
    std::size_t i = 0;
    // The walk ends at the first key at or past 100, so the last key can overshoot the mesh length
    // by up to one step.
    while (x < 100) {
        // The step is drawn before the drop. Swapping the two would use as many numbers but change
        // the ground that a given seed produces.
        x += reference.range(12.0f, 24.0f);
        y -= reference.range(-1.0f, 3.0f);
        ASSERT_LT(i, keys.size());
        EXPECT_FLOAT_EQ(keys[i].x, x);
        EXPECT_FLOAT_EQ(keys[i].y, y);
        ++i;
    }
    EXPECT_EQ(keys.size(), i);
    EXPECT_EQ(random.state(), reference.state());
}

TEST(TerrainVertexGenerator, InfiniteRuleNeverHandsOver) {
    Settings s;
    // The rule length of 1 is passed by the very first step of 10, so this rule would end at once
    // if an Infinite rule heeded its length.
    s.Rules = {rule(TerrainStyle::Repeated, TerrainLength::Infinite, 0, 0, 10, 10, 50, 1),
               fixedEven(3, 10)};
    Random random(1);
    VertexGenerator vg(s, random);
    for (int piece = 0; piece < 200; ++piece) {
        auto keys = vg.GenerateKeyVerticies();
        ASSERT_EQ(keys.size(), 5u) << piece;
        EXPECT_EQ(vg.CurrentRuleIndex(), 0u) << piece;
    }
    // 200 pieces of 50 each; the distance adds up across pieces and is not reset by a new one.
    EXPECT_FLOAT_EQ(vg.TotalDistanceTraveled, 10000);
}

TEST(TerrainVertexGenerator, FixedRulesEndAfterTheirLengthAndCycle) {
    Settings s;
    // The mesh length is 100 for all three, so the rule lengths of 25, 20 and 5 decide where each
    // piece stops.
    s.Rules = {fixedEven(10, 25), fixedEven(7, 20), fixedEven(4, 5)};
    Random random(1);
    VertexGenerator vg(s, random);

    std::vector<std::size_t> used;
    std::vector<std::vector<float>> pieces;
    for (int piece = 0; piece < 7; ++piece) {
        // The rule is settled before the piece is built, so the index read next belongs to the
        // piece that follows. The first call stays on rule 0.
        vg.UpdateRule();
        used.push_back(vg.CurrentRuleIndex());
        pieces.push_back(xs(vg.GenerateKeyVerticies()));
    }
    EXPECT_EQ(used, (std::vector<std::size_t>{0, 1, 2, 0, 1, 2, 0}));
    // A piece stops at the first key that takes its rule past the rule's length.
    EXPECT_EQ(pieces[0], (std::vector<float>{10, 20, 30}));
    // Distance is measured from where the rule took over, at x 30: 44 is 14 along and 51 is 21,
    // the first to pass 20.
    EXPECT_EQ(pieces[1], (std::vector<float>{37, 44, 51}));
    // From 51, the key at 55 is only 4 along, so a second step to 59 is needed to pass 5.
    EXPECT_EQ(pieces[2], (std::vector<float>{55, 59}));
    // Rule 0 comes round again with its distance counted afresh from 59, so it lays three keys as
    // it did the first time.
    EXPECT_EQ(pieces[3], (std::vector<float>{69, 79, 89}));
}

TEST(TerrainVertexGenerator, NonPositiveSpacingEndsThePieceInsteadOfLoopingForever) {
    Settings s;
    // With a spacing of 0 the walk would never reach 40, so the generator has to refuse the rule
    // before it starts stepping.
    s.Rules = {rule(TerrainStyle::Repeated, TerrainLength::Infinite, 1, 1, 0, 0, 40)};
    Random random(1);
    VertexGenerator vg(s, random);
    engine::log::ScopedCapture capture(false);
    EXPECT_TRUE(vg.GenerateKeyVerticies().empty());
    EXPECT_EQ(capture.count(engine::log::Level::Error, "key spacing must be positive"), 1u);
}

TEST(TerrainVertexGenerator, FilledInPointsFollowACosineBetweenKeys) {
    struct Case {
        const char* what;
        float spacing;
        std::vector<Vector3> keys;
        std::vector<Vector3> expected;
    };
    const float z = 3;
    // The inner points are expected through the same helper the generator should use. The helper
    // itself is checked against plain numbers in the CosineInterpolation test.
    auto cos = [](float a, float b, float mu) { return TransformHelpers::CosineInterpolate(a, b, mu); };
    // A lone key yields nothing, not even itself, because points come from spans. In the last row
    // the span of 4 gains a midpoint at (2, 2), the span of 2 gains none, and the key at x 4 that
    // joins them is listed once.
    const std::vector<Case> cases = {
        {"no keys", 2, {}, {}},
        {"one key", 2, {{5, 1, z}}, {}},
        {"span of exactly one spacing", 2, {{0, 0, z}, {2, -1, z}}, {{0, 0, z}, {2, -1, z}}},
        {"span under one spacing", 2, {{0, 0, z}, {1.5f, -1, z}}, {{0, 0, z}, {1.5f, -1, z}}},
        // The span is rounded up first: 1.2 counts as 2, which is two spacings of 1.5.
        {"rounded-up span", 1.5f, {{0, 0, z}, {1.2f, -1, z}}, {{0, 0, z}, {0.6f, -0.5f, z}, {1.2f, -1, z}}},
        {"three parts", 1, {{0, 0, z}, {3, -6, z}},
         {{0, 0, z}, {1, cos(0, -6, 1.0f / 3), z}, {2, cos(0, -6, 2.0f / 3), z}, {3, -6, z}}},
        {"key points shared by two spans appear once", 2, {{0, 0, z}, {4, 4, z}, {6, 0, z}},
         {{0, 0, z}, {2, 2, z}, {4, 4, z}, {6, 0, z}}},
    };
    Settings s;
    s.OriginalStartPoint = {0, 0, z};
    s.Rules = {fixedEven(1, 1)};
    Random random(1);
    VertexGenerator vg(s, random);
    for (const Case& c : cases) {
        // Set directly because no keys are generated here; otherwise the value would come from the
        // current rule.
        vg.CalculatedVertexSpacing = c.spacing;
        auto got = vg.GenerateCalculatedVertices(c.keys);
        // The loop indexes both lists by the same number, so a difference in size must end the
        // test first.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-5f) << c.what << " #" << i;
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-5f) << c.what << " #" << i;
            EXPECT_EQ(got[i].z, z) << c.what << " #" << i;
        }
    }
}

TEST(TerrainTransformHelpers, CosineInterpolation) {
    struct Case {
        float y1, y2, mu, expected;
    };
    // The weight is (1 - cos(mu * pi)) / 2. For mu 0.25 it is about 0.1464, so going from 2 to 6
    // gives 2 + 4 * 0.1464 = 2.5858, below the 3 of a straight line.
    const Case cases[] = {
        {0, 10, 0, 0}, {0, 10, 1, 10}, {0, 10, 0.5f, 5}, {2, 6, 0.25f, 2.5857864f}, {5, 5, 0.3f, 5}, {-4, 0, 0.75f, -0.5857864f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TransformHelpers::CosineInterpolate(c.y1, c.y2, c.mu), c.expected, 1e-5f)
            << c.y1 << " " << c.y2 << " " << c.mu;
}

TEST(TerrainTransformHelpers, MovingRotatingAndWalkingAlongALine) {
    std::vector<Vector3> pts = {{0, 0, 1}, {2, 1, 1}, {4, 0, 1}};
    // Index 1 names the point that must land on the target. Moving (2, 1, 1) to (10, 10, 0) is a
    // shift of (8, 9, -1), and every other point takes the same shift, z included.
    auto moved = TransformHelpers::MovedToTarget(pts, 1, {10, 10, 0});
    EXPECT_EQ(moved, (std::vector<Vector3>{{8, 9, 0}, {10, 10, 0}, {12, 9, 0}}));
    EXPECT_EQ(pts[1], Vector3(2, 1, 1));  // the copy form leaves the source alone

    // A positive angle turns x towards y.
    Vector3 r = TransformHelpers::RotatePoint({2, 0, 5}, 90);
    // The angle is in degrees. The sine and cosine of 90 degrees are not exact in float, hence the
    // tolerance on x and y, while z passes through untouched.
    EXPECT_NEAR(r.x, 0, 1e-5f);
    EXPECT_NEAR(r.y, 2, 1e-5f);
    EXPECT_EQ(r.z, 5);

    // The third argument is a distance and not a fraction. The line is 3 by 4 and so 5 long, and
    // 2.5 along it is the midpoint (2.5, 3).
    Vector3 p = TransformHelpers::PointAlongLine({1, 1, 0}, {4, 5, 0}, 2.5f);
    EXPECT_NEAR(p.x, 2.5f, 1e-5f);
    EXPECT_NEAR(p.y, 3, 1e-5f);
}

TEST(TerrainSettings, ShippedModesLoad) {
    const std::string path = std::string(KIPU_SOURCE_DIR) + "/content/terrain/modes.json";
    for (std::size_t mode : {0u, 1u}) {
        auto s = Settings::Load(path, mode);
        // The checks below dereference the result, so a mode that fails to load must end the test
        // here.
        ASSERT_TRUE(s) << mode;
        EXPECT_FALSE(s->Rules.empty()) << mode;
        ASSERT_TRUE(s->MainMaterial && s->TopMaterial && s->DetailMaterial) << mode;
        EXPECT_EQ(s->MainMaterial->name, "TerrainFront");
        EXPECT_TRUE(s->DrawTopMeshCollider);
        EXPECT_GT(s->MainPlaneHeight, 0);
        EXPECT_GT(s->TopPlaneHeight, 0);
    }
    auto hills = Settings::Load(path, 0);
    ASSERT_TRUE(hills);
    int fixed = 0;
    bool angles = false;
    for (const TerrainRule& r : hills->Rules) {
        // The comparison adds 1 for each Fixed rule.
        fixed += r.SelectedTerrainLength == TerrainLength::Fixed;
        angles |= r.Angle != hills->Rules.front().Angle;
    }
    // An Infinite rule does not hand over to the next, so the ground can change character only
    // through Fixed rules.
    EXPECT_GE(fixed, 2);
    EXPECT_TRUE(angles) << "corners need rules of different tilt";
}

TEST(TerrainSettings, MissingKeysKeepDefaultsAndEnumsReadByNameOrNumber) {
    auto s = Settings::FromJson(R"({"planes": {"MainPlaneHeight": 7, "DetailPlaneOffset": [0, 0.1, -0.2],
        "TopMaterial": {"name": "Grass", "texture": "g", "textureSize": [64, 32]}},
        "modes": [{"rules": [{"MeshLength": 30, "SelectedTerrainStyle": "Random"},
                             {"SelectedTerrainLength": 1}]}]})",
                                0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MainPlaneHeight, 7);
    EXPECT_EQ(s->TopPlaneHeight, 0);
    EXPECT_FALSE(s->DrawTopMeshCollider);
    EXPECT_EQ(s->DetailPlaneOffset, Vector3(0, 0.1f, -0.2f));
    // A material that the content leaves out stays null instead of getting a default, so code
    // using the settings has to allow for that.
    EXPECT_EQ(s->MainMaterial, nullptr);
    ASSERT_TRUE(s->TopMaterial);
    EXPECT_EQ(s->TopMaterial->name, "Grass");
    EXPECT_EQ(s->TopMaterial->mainTextureWidth, 64);
    EXPECT_EQ(s->TopMaterial->mainTextureHeight, 32);
    ASSERT_EQ(s->Rules.size(), 2u);
    EXPECT_EQ(s->Rules[0].MeshLength, 30);
    EXPECT_EQ(s->Rules[0].SelectedTerrainStyle, TerrainStyle::Random);
    // The first rule has no length key, so Infinite is the default; the second gives the number 1,
    // which reads as Fixed.
    EXPECT_EQ(s->Rules[0].SelectedTerrainLength, TerrainLength::Infinite);
    EXPECT_EQ(s->Rules[1].SelectedTerrainLength, TerrainLength::Fixed);
    // The default spacing is 0, which the vertex generator rejects. A rule without spacing
    // therefore loads but produces no keys.
    EXPECT_EQ(s->Rules[1].MinimumKeyVertexSpacing, 0);

    // A mode without rules loads; the builder then refuses it.
    auto bare = Settings::FromJson(R"({"modes": [{"name": "empty"}]})", 0);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->Rules.empty());
}

TEST(TerrainSettings, BadContentLogsAndGivesNothing) {
    // Each text breaks one thing: the syntax, the root type, an empty mode list, a word for a
    // number, a vector with too few parts, an unknown enum name or number, an object where the
    // rules list belongs, and a single number for a size pair.
    const char* cases[] = {
        "not json at all",
        "[1, 2]",
        R"({"modes": []})",
        R"({"planes": {"MainPlaneHeight": "deep"}, "modes": [{}]})",
        R"({"planes": {"OriginalStartPoint": [1, 2]}, "modes": [{}]})",
        R"({"modes": [{"rules": [{"SelectedTerrainStyle": "Wavy"}]}]})",
        R"({"modes": [{"rules": [{"SelectedTerrainLength": 4}]}]})",
        R"({"modes": [{"rules": {"MeshLength": 3}}]})",
        R"({"planes": {"MainMaterial": {"textureSize": 512}}, "modes": [{}]})",
    };
    for (const char* text : cases) {
        // A new capture for each text keeps the count to one error per failed load.
        engine::log::ScopedCapture capture(false);
        // One bad value rejects the whole load, so a caller does not get half-filled settings.
        EXPECT_FALSE(Settings::FromJson(text, 0)) << text;
        EXPECT_EQ(capture.count(engine::log::Level::Error, "Terrain settings not loaded"), 1u) << text;
    }
    engine::log::ScopedCapture capture(false);
    // The text itself is valid, but it holds one mode and index 1 asks for a second.
    EXPECT_FALSE(Settings::FromJson(R"({"modes": [{}]})", 1));
    EXPECT_FALSE(Settings::Load("/nonexistent/terrain.json", 0));
    EXPECT_EQ(capture.count(engine::log::Level::Error, "Terrain settings not loaded"), 2u);
}
