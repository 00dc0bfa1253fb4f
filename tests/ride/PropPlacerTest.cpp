// Placing props along a hand-made top edge: the two ground queries, groups by repeat
// distance, group size, spacing, slope and x window, the pool that re-uses the props, and
// the rules and content that cannot work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "ride/DemoScene.h"
#include "ride/ManagerLevelMeters.h"
#include "ride/PropPlacer.h"
#include "ride/TerrainManager.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Top edge points from x0 to x1 every `step`, rising at `degrees`.
std::vector<Vector3> line(float x0, float x1, float step = 1, float degrees = 0, float y0 = 0) {
    std::vector<Vector3> out;
    const float rise = std::tan(degrees * engine::Mathf::Deg2Rad);
    // The small slack keeps the end point in when repeated adding of the step leaves x slightly
    // above x1. With step 1, line(1, 401) gives 401 points.
    for (float x = x0; x <= x1 + 1e-3f; x += step) out.push_back({x, y0 + (x - x0) * rise, 0});
    return out;
}

// Each test describes its rules, builds a placer from them with make(), then feeds it ground with
// place() and reads the pool. The terrain is only a carrier: its settings are copied and its top
// edge is replaced by hand, so expected positions can be worked out exactly.
class PropPlacerTest : public ::testing::Test {
protected:
    engine::World world;
    GameObject& cart = world.createObject("Cart");
    std::unique_ptr<TerrainManager> terrain;
    std::unique_ptr<PropPlacer> placer;

    void SetUp() override {
        cart.setTag("Player");
        auto& meters = world.createObject("ManagerLevelMeters").addComponent<ManagerLevelMeters>();
        // Each fixed band ends 100 further than the one before. setLevel puts the cart in the
        // middle of a band, for example at x 250 for level 3, between 200 and 300.
        meters.MetersLevelFixed = {{1, 100}, {2, 200}, {3, 300}, {4, 400}, {5, 500}, {6, 600}};
        meters.MetersLevelInfinite = {{7, 100}, {8, 200}};
        meters.car = cart;
        // The scene that supplies the level has to exist before a placer is created; without it,
        // creation logs a warning and level 1 applies.
        world.createObject("UI").addComponent<DemoScene>().levelMeters = meters;
        setLevel(1);
        Settings s;
        TerrainRule flat;
        flat.MinimumKeyVertexSpacing = flat.MaximumKeyVertexSpacing = 10;
        flat.CalculatedVertexSpacing = 5;
        flat.MeshLength = 30;
        s.Rules = {flat};
        terrain = TerrainManager::Create(s, world.random());
    }
    // The cart stands where the level bands give `level` (1 to 5).
    void setLevel(int level) { cart.transform().setPosition({50.0f + 100.0f * static_cast<float>(level - 1), 0, 0}); }

    // Both name and tag matter to the placer. Trunks are recognised as obstacles by their tag,
    // while puddles and nuts carry the default tag and get their special treatment under the names
    // used here.
    GameObject& prefab(const std::string& name, const std::string& tag = "Untagged") {
        GameObject& p = world.createPrefab(name);
        p.setTag(tag);
        return p;
    }
    // Equal minimum and maximum values take the chance out of every draw, so tests can predict
    // exact positions. A test that wants a range overwrites the fields afterwards.
    static std::shared_ptr<PropRule> rule(GameObject& prop, float repeat, int group = 1, float spacing = 0) {
        auto r = std::make_shared<PropRule>();
        r->ListPropsToClone = {engine::Ref<GameObject>(prop)};
        r->MinRepeatDistance = r->MaxRepeatDistance = repeat;
        r->MinGroupSize = r->MaxGroupSize = group;
        r->MinGroupSpacing = r->MaxGroupSpacing = spacing;
        return r;
    }
    // Each call creates a new placer with its own pool. Tests that loop over several cases call
    // RemovePropObject first, so that the old props do not stay in the world.
    void make(std::vector<std::shared_ptr<PropRule>> rules) {
        Settings s = terrain->settings;
        s.PropRules = std::move(rules);
        placer = PropPlacer::Create(s, world.random());
    }
    // The edge is replaced, not extended. The rules keep their last position between calls, so a
    // second call places props only beyond that point.
    void place(std::vector<Vector3> edge) {
        terrain->AllFrontTopVerticies = std::move(edge);
        placer->PlaceProps(*terrain, nullptr, nullptr);
    }
    // Released props stay in Entries with IsSpawned false and must be left out. The result keeps
    // pool order, which for a fresh pool is the order of placement.
    std::vector<GameObject*> spawned(const std::string& type) const {
        std::vector<GameObject*> out;
        for (const auto& e : placer->pool->Entries)
            if (e.IsSpawned && e.PropType == type) out.push_back(e.Prop.get());
        return out;
    }
    static std::vector<float> xs(const std::vector<GameObject*>& objects) {
        std::vector<float> out;
        for (auto* go : objects) out.push_back(go->transform().position().x);
        return out;
    }
};

void expectNear(const std::vector<float>& got, const std::vector<float>& want, float tol = 1e-3f) {
    // Stops here on a size mismatch, before the loop could index past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "at " << i;
}

}  // namespace

// --- ground queries ------------------------------------------------------------------------

TEST(PropPlacerGround, PointAndSlopeAlongTheTopEdge) {
    const std::vector<Vector3> edge = {{0, 0, 2}, {10, 10, 2}, {20, 10, 2}, {30, 0, 2}};
    struct Case {
        float x;
        Vector3 point;
        float slope;
    };
    // A distance of 5 laid along a 45 degree slope covers 5 / sqrt(2), about 3.54, in both x and
    // y. That is why a query at x 5 yields a point at x 3.54.
    const float r = 5 / std::sqrt(2.0f);
    // The two rows outside the edge pin down the fallback: the location is the zero vector. For x
    // 31 the slope is taken from the last point (30, 0) back to the origin, straight left, hence
    // 180 degrees.
    const std::vector<Case> cases = {
        {10, {10, 10, 2}, 45},          // exactly on a point
        {5, {r, r, 2}, 45},             // laid along the slope: short of x
        {15, {15, 10, 2}, 0},
        {25, {20 + r, 10 - r, 2}, -45},
        {-1, {0, 0, 0}, 0},             // before the edge: no ground; slope against the origin
        {31, {0, 0, 0}, 180},           // beyond it: slope against the origin
        {30, {30, 0, 2}, -45},
    };
    for (const Case& c : cases) {
        const Vector3 p = PropPlacer::FindLocationAlongTerrain(edge, c.x);
        EXPECT_NEAR(p.x, c.point.x, 1e-4f) << c.x;
        EXPECT_NEAR(p.y, c.point.y, 1e-4f) << c.x;
        EXPECT_EQ(p.z, c.point.z) << c.x;
        EXPECT_NEAR(PropPlacer::FindSlopeAngle(edge, c.x), c.slope, 1e-3f) << c.x;
    }
    EXPECT_EQ(PropPlacer::FindLocationAlongTerrain({}, 5), Vector3::zero());
    EXPECT_EQ(PropPlacer::FindSlopeAngle({}, 5), 0);
}

// --- groups --------------------------------------------------------------------------------

TEST_F(PropPlacerTest, GroupsRepeatByDistanceWithTheirSizeAndSpacing) {
    GameObject& box = prefab("pref_Box");
    make({rule(box, 60, 3, 5)});
    // The first group starts at 1 + 60 = 61 and runs to 71 in steps of 5; the next starts at 71 +
    // 60 = 131. After 351 the next start would be 411, past the ground's end at 401.
    place(line(1, 401));
    // Measured from the first ground point, then from each group's last prop; the group that
    // would reach past the ground waits for more ground.
    expectNear(xs(spawned("pref_Box")), {61, 66, 71, 131, 136, 141, 201, 206, 211, 271, 276, 281, 341, 346, 351});
    for (auto* go : spawned("pref_Box")) {
        EXPECT_EQ(go->name(), "pref_Box") << "clones keep the prefab's name";
        EXPECT_EQ(go->transform().parent(), &placer->PropObject->transform());
    }
    EXPECT_EQ(placer->PropObject->name(), "Props");

    // The same ground again places nothing: the rule has moved on.
    place(line(1, 401));
    EXPECT_EQ(spawned("pref_Box").size(), 15u);
    // More ground to the right continues where the rule left off.
    place(line(1, 501));
    const std::vector<float> more = xs(spawned("pref_Box"));
    // The first 15 entries are the earlier props. The new ones start at 351 + 60 = 411, as if the
    // ground had been whole from the start.
    expectNear({more.begin() + 15, more.end()}, {411, 416, 421, 481, 486, 491});
}

TEST_F(PropPlacerTest, GroupSizeAndDistancesAreDrawnInTheirRanges) {
    GameObject& box = prefab("pref_Box");
    auto r = rule(box, 0);
    r->MinRepeatDistance = 40;
    r->MaxRepeatDistance = 60;
    r->MinGroupSize = 2;
    r->MaxGroupSize = 4;  // 2 or 3
    r->MinGroupSpacing = 3;
    r->MaxGroupSpacing = 5;
    make({r});
    place(line(1, 8001, 0.5f));
    const std::vector<float> x = xs(spawned("pref_Box"));
    // A group takes about 50 units of repeat plus 1.5 gaps of 4, or 56 in all, so 8000 units hold
    // roughly 140 groups of 2.5 props. 250 is a cautious lower limit.
    ASSERT_GT(x.size(), 250u);
    std::set<int> sizes;
    int size = 1;
    // Groups are recovered from the gaps alone: up to 5 is inside a group, 40 or more is between
    // groups, and the ranges cannot be confused. The loop goes one past the end with a huge gap so
    // that the last group is closed and counted too.
    for (std::size_t i = 1; i <= x.size(); ++i) {
        const float gap = i < x.size() ? x[i] - x[i - 1] : 1e9f;
        if (gap <= 5 + 1e-3f) {
            EXPECT_GE(gap, 3 - 1e-3f);
            ++size;
            continue;
        }
        if (i < x.size()) {
            EXPECT_GE(gap, 40 - 1e-3f);
            EXPECT_LE(gap, 60 + 1e-3f);
        }
        sizes.insert(size);
        size = 1;
    }
    EXPECT_EQ(sizes, (std::set<int>{2, 3})) << "the upper bound is left out";
}

TEST_F(PropPlacerTest, SlopeWindowSkipsAndTheNextGroupIsMeasuredFromTheSkippedPoint) {
    GameObject& box = prefab("pref_Box");
    auto r = rule(box, 20);
    r->MinSlope = -5;
    r->MaxSlope = 5;
    make({r});
    // 30 degrees up to x 101, then flat.
    std::vector<Vector3> edge = line(1, 101, 2, 30);
    // The flat part starts at the height where the slope ended. line() is evaluated once, before
    // the loop begins, so appending to edge inside the loop does not change what is being copied.
    for (const Vector3& p : line(103, 301, 2, 0, edge.back().y)) edge.push_back(p);
    place(edge);
    const std::vector<float> x = xs(spawned("pref_Box"));
    ASSERT_GE(x.size(), 8u);
    EXPECT_GT(x.front(), 101);
    // The last rejected candidate lies at 101 or before, so the next one, 20 further on, can be at
    // 121 at most.
    EXPECT_LE(x.front(), 121 + 1e-3f) << "measured from the last skipped candidate on the slope";
    for (std::size_t i = 1; i < x.size(); ++i) EXPECT_NEAR(x[i] - x[i - 1], 20, 1e-3f);
}

TEST_F(PropPlacerTest, AShortRepeatOnSteepGroundStillMovesOn) {
    // Each ground point falls short of its x on a slope; a repeat shorter than the shortfall
    // would keep measuring from the same spot.
    GameObject& box = prefab("pref_Box");
    // A target 0.35 past a ground point lands only 0.35 x 0.707 = 0.247 past it on this slope.
    // Adding the repeat of 0.1 to that gives 0.347, which is no further than the target before, so
    // measuring from the landing point alone would stall.
    make({rule(box, 0.1f)});
    place(line(1, 201, 2, 45));
    const std::vector<float> x = xs(spawned("pref_Box"));
    ASSERT_GT(x.size(), 50u);
    for (std::size_t i = 1; i < x.size(); ++i) EXPECT_GT(x[i], x[i - 1]) << "at " << i;
}

TEST_F(PropPlacerTest, MatchGroundAngleTurnsThePropToTheSlope) {
    GameObject& sign = prefab("pref_Sign");
    GameObject& box = prefab("pref_Box");
    auto turned = rule(sign, 30);
    turned->MatchGroundAngle = true;
    make({turned, rule(box, 30)});
    place(line(1, 201, 1, 10));
    ASSERT_FALSE(spawned("pref_Sign").empty());
    for (auto* go : spawned("pref_Sign")) EXPECT_NEAR(go->transform().localEulerAngles().z, 10, 1e-3f);
    for (auto* go : spawned("pref_Box")) EXPECT_NEAR(go->transform().localEulerAngles().z, 0, 1e-3f);
    // Along the slope: the distance is laid on the slanted ground, so x falls short.
    for (auto* go : spawned("pref_Box")) {
        const Vector3 p = go->transform().position();
        // Although x falls short, the point must still lie on the slanted line that starts at (1,
        // 0).
        EXPECT_NEAR(p.y, (p.x - 1) * std::tan(10 * engine::Mathf::Deg2Rad), 1e-3f);
    }
}

TEST_F(PropPlacerTest, DistanceWindowOffsetsAndPlacingInTheBack) {
    GameObject& box = prefab("pref_Box");
    GameObject& bush = prefab("pref_Bush");
    auto windowed = rule(box, 10);
    windowed->UseMinDistance = windowed->UseMaxDistance = true;
    windowed->MinDistance = 100;
    windowed->MaxDistance = 200;
    windowed->Offset = {0, 1, 3};
    windowed->MaxOffset = {0, 2, 3};
    auto back = rule(bush, 50);
    back->PlaceInTheBack = true;
    back->Offset = back->MaxOffset = {2, 0.5f, 0};
    back->DetailOffset = {4, -1, 7};
    make({windowed, back});
    place(line(1, 401));
    const auto boxes = spawned("pref_Box");
    // Candidates stand at 11, 21, 31 and so on; those from 101 to 191 lie inside the window, which
    // makes ten.
    ASSERT_EQ(boxes.size(), 10u);
    for (auto* go : boxes) {
        const Vector3 p = go->transform().position();
        EXPECT_GE(p.x, 100);
        EXPECT_LE(p.x, 200);
        EXPECT_GE(p.y, 1);
        EXPECT_LE(p.y, 2);
        EXPECT_EQ(p.z, 3);
    }
    // Back: (x + offset x + DetailOffset x, ground y + DetailOffset y + offset y, z after the offset).
    expectNear(xs(spawned("pref_Bush")), {57, 107, 157, 207, 257, 307, 357, 407});
    // The ground points 51, 101 up to 401 are shifted by 2 + 4 = 6. The height is 0 - 1 + 0.5 =
    // -0.5, and z stays 0 because the 7 in DetailOffset's z is not added.
    for (auto* go : spawned("pref_Bush")) {
        EXPECT_NEAR(go->transform().position().y, -0.5f, 1e-5f);
        EXPECT_EQ(go->transform().position().z, 0);
    }
}

TEST_F(PropPlacerTest, NoOverlapPropsNeverStandBeforeX200) {
    setLevel(3);  // obstacles always allowed
    GameObject& trunk = prefab("pref_Trunk", "obstacle");
    auto r = rule(trunk, 30);
    r->ForceNotOverlapping = true;
    make({r});
    place(line(1, 601));
    const std::vector<float> x = xs(spawned("pref_Trunk"));
    // Candidates run from 31 in steps of 30. Those up to 181 are refused but still move the rule
    // on, so the first placed is 211 and the last 601, 14 in all.
    ASSERT_EQ(x.size(), 14u);
    EXPECT_NEAR(x.front(), 211, 1e-3f);
    for (float v : x) EXPECT_GE(v, 200);
    EXPECT_NEAR(r->LastPosition, 601, 1e-3f) << "the last placed x";
}

TEST_F(PropPlacerTest, NutRowsStandAtOneRandomHeightPerGroup) {
    GameObject& nut = prefab("pref_Nut");
    make({rule(nut, 40, 5, 3)});
    place(line(1, 4001));
    const auto nuts = spawned("pref_Nut");
    ASSERT_EQ(nuts.size() % 5, 0u);
    // One group and its repeat take 40 + 4 x 3 = 52 units, so 4000 units give 76 rows of five, or
    // 380 nuts.
    ASSERT_GE(nuts.size(), 350u);
    std::set<float> heights;
    for (std::size_t g = 0; g < nuts.size(); g += 5) {
        const float h = nuts[g]->transform().position().y;
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 8);
        heights.insert(h);
        for (std::size_t k = 1; k < 5; ++k) {
            EXPECT_EQ(nuts[g + k]->transform().position().y, h);
            EXPECT_NEAR(nuts[g + k]->transform().position().x - nuts[g + k - 1]->transform().position().x, 3, 1e-3f);
        }
    }
    EXPECT_GT(heights.size(), nuts.size() / 5 / 2) << "heights differ between groups";
}

// --- the pool ------------------------------------------------------------------------------

TEST_F(PropPlacerTest, ReleasedPropsAreReusedInsteadOfCloned) {
    GameObject& box = prefab("pref_Box");
    GameObject& rock = prefab("pref_Rock");
    make({rule(box, 20), rule(rock, 35)});
    place(line(1, 201));
    placer->CleanupBefore(100);
    // Release is decided by x: props left of 100 stay in the pool but are unmarked and inactive,
    // while one exactly at 100 would be kept.
    for (const auto& e : placer->pool->Entries) {
        const bool left = e.Prop->transform().position().x < 100;
        EXPECT_EQ(e.IsSpawned, !left);
        EXPECT_EQ(e.Prop->activeSelf(), !left);
    }
    placer->CleanupBefore(1e9f);
    EXPECT_EQ(placer->pool->SpawnedCount(), 0u);

    // Stretches of 200 units, each released before the next: once the pool holds the most
    // a stretch needs, every later prop takes a released object.
    float start = 201;
    auto stretch = [&] {
        place(line(start, start + 200));
        placer->CleanupBefore(1e9f);
        start += 200;
    };
    // These five rounds let the pool grow to its largest need. The next forty must add neither
    // entries nor world objects, and the remembered ids show that the entries still hold the same
    // objects and not replacements.
    for (int i = 0; i < 5; ++i) stretch();
    const std::size_t entries = placer->pool->Entries.size();
    const std::size_t objects = world.liveObjectCount();
    std::set<int> ids;
    for (const auto& e : placer->pool->Entries) ids.insert(e.Prop->id());
    for (int i = 0; i < 40; ++i) stretch();
    EXPECT_EQ(placer->pool->Entries.size(), entries);
    EXPECT_EQ(world.liveObjectCount(), objects);
    for (const auto& e : placer->pool->Entries) EXPECT_TRUE(ids.count(e.Prop->id()));

    place(line(start, start + 200));
    EXPECT_GT(placer->pool->SpawnedCount(), 0u);
    for (const auto& e : placer->pool->Entries) {
        EXPECT_EQ(e.Prop->name(), e.PropType);
        EXPECT_EQ(e.Prop->activeSelf(), e.IsSpawned);
    }

    placer->RemovePropObject();
    // The frame lets the removal take effect before the container is looked up by name.
    world.frame(1.0f / 60);
    EXPECT_TRUE(placer->pool->Entries.empty());
    EXPECT_EQ(world.find("Props"), nullptr);
    place(line(start + 200, start + 400));
    EXPECT_FALSE(placer->pool->Entries.empty()) << "the container is made again";
}

// --- what cannot work ----------------------------------------------------------------------

TEST_F(PropPlacerTest, RulesThatCannotWorkAreLeftOutWithAnErrorLine) {
    GameObject& box = prefab("pref_Box");
    // Starts from a rule that works, with repeat 30, group size 2 and spacing 4, and breaks one
    // thing. A minimum of 50, 3 or 6 therefore lies above its maximum.
    auto upside = [&](auto tweak) {
        auto r = rule(box, 30, 2, 4);
        tweak(*r);
        return r;
    };
    const std::vector<std::shared_ptr<PropRule>> bad = {
        nullptr,
        upside([](PropRule& r) { r.ListPropsToClone.clear(); }),
        upside([](PropRule& r) { r.MinRepeatDistance = 50; }),
        upside([](PropRule& r) { r.MinRepeatDistance = r.MaxRepeatDistance = 0; }),
        upside([](PropRule& r) { r.MinRepeatDistance = -5; }),
        upside([](PropRule& r) { r.MinGroupSize = 3; }),
        upside([](PropRule& r) { r.MinGroupSize = r.MaxGroupSize = 0; }),
        upside([](PropRule& r) { r.MinGroupSpacing = 6; }),
        upside([](PropRule& r) { r.MinGroupSpacing = -6; }),
        upside([](PropRule& r) { r.MinSlope = 10, r.MaxSlope = -10; }),
        upside([](PropRule& r) {
            r.UseMinDistance = r.UseMaxDistance = true;
            r.MinDistance = 300, r.MaxDistance = 100;
        }),
    };
    std::vector<std::shared_ptr<PropRule>> rules = bad;
    GameObject& good = prefab("pref_Good");
    rules.push_back(rule(good, 50));
    engine::log::ScopedCapture capture(false);
    make(rules);
    // One error line per bad rule, the null one included, and the rule that works must survive
    // among them.
    EXPECT_EQ(capture.count(engine::log::Level::Error, "left out"), bad.size());
    ASSERT_EQ(placer->Rules.size(), 1u);
    place(line(1, 301));
    // 51, 101 and so on up to 301 make six.
    EXPECT_EQ(spawned("pref_Good").size(), 6u);
    EXPECT_TRUE(spawned("pref_Box").empty());
}

TEST_F(PropPlacerTest, EmptyGroundAndVanishedPrefabsPlaceNothing) {
    GameObject& box = prefab("pref_Box");
    make({rule(box, 20)});
    place({});
    EXPECT_TRUE(placer->pool->Entries.empty());
    // A single point has no stretch to place anything on.
    place({{5, 0, 0}});
    EXPECT_TRUE(placer->pool->Entries.empty());

    // A template that is a scene object can go away under the rule.
    GameObject& loose = world.createObject("pref_Loose");
    make({rule(loose, 20)});
    engine::log::ScopedCapture capture(false);
    // The template is destroyed after the placer has accepted the rule, so its loss has to be
    // noticed at placing time, not at creation.
    world.destroy(loose);
    place(line(1, 201));
    EXPECT_TRUE(placer->pool->Entries.empty());
    EXPECT_GE(capture.count(engine::log::Level::Error, "prop to clone is gone"), 1u);
}

TEST_F(PropPlacerTest, AnOffsetThatCannotClearTheDetailStripGivesUp) {
    GameObject& box = prefab("pref_Box");
    auto r = rule(box, 50);
    // The draw for z lies between 26 and 26.5 and the strip is at 26.2, so the distance is at most
    // 0.3, short of the 0.8 needed. Redrawing can never succeed, so the placer has to stop trying,
    // warn and place the prop as it is.
    r->Offset = {0, 0, 26};
    r->MaxOffset = {0, 0, 26.5f};
    r->DetailOffset = {0, 0, 26.2f};
    make({r});
    engine::log::ScopedCapture capture(false);
    place(line(1, 201));
    // The candidates are at 51, 101, 151 and 201, with one warning for each.
    EXPECT_EQ(spawned("pref_Box").size(), 4u) << "placed anyway";
    EXPECT_EQ(capture.count(engine::log::Level::Warning, "cannot keep clear of the detail strip"), 4u);

    // A range that can clear it redraws until it does.
    r->MaxOffset = {0, 0, 40};
    place(line(1, 2001));
    for (auto* go : spawned("pref_Box"))
        if (go->transform().position().x > 201) {
            EXPECT_GE(std::fabs(go->transform().position().z - 26.2f), 0.8f - 1e-4f);
        }
}

TEST(PropPlacerScene, WithoutADemoSceneTheLevelIs1) {
    engine::World world;
    engine::log::ScopedCapture capture(false);
    GameObject& post = world.createPrefab("pref_post");
    GameObject& trunk = world.createPrefab("pref_Trunk");
    trunk.setTag("obstacle");
    Settings s;
    for (GameObject* p : {&post, &trunk}) {
        auto r = std::make_shared<PropRule>();
        r->ListPropsToClone = {engine::Ref<GameObject>(*p)};
        r->MinRepeatDistance = r->MaxRepeatDistance = 20;
        // Only the trunk is a no-overlap prop. The post has to be held back by the level alone.
        r->ForceNotOverlapping = p == &trunk;
        s.PropRules.push_back(r);
    }
    TerrainRule flat;
    flat.MinimumKeyVertexSpacing = flat.MaximumKeyVertexSpacing = flat.MeshLength = 10;
    s.Rules = {flat};
    auto terrain = TerrainManager::Create(s, world.random());
    auto placer = PropPlacer::Create(s, world.random());
    EXPECT_EQ(capture.count(engine::log::Level::Warning, "no DemoScene"), 1u);
    terrain->AllFrontTopVerticies = line(1, 10001);
    placer->PlaceProps(*terrain, nullptr, nullptr);
    std::size_t posts = 0, trunks = 0;
    // The conditional picks which counter to raise, and IsSpawned adds 0 or 1 to it.
    for (const auto& e : placer->pool->Entries) (e.PropType == "pref_post" ? posts : trunks) += e.IsSpawned;
    EXPECT_EQ(posts, 0u) << "no posts at level 1";
    // No-overlap props may stand only from x 200 on, so about 9800 / 20 = 490 places are open to
    // trunks; a fifth of them should be used.
    EXPECT_NEAR(static_cast<float>(trunks) / (9800 / 20), 0.2f, 0.05f) << "level 1 obstacle odds";
}

// --- difficulty levels ---------------------------------------------------------------------

TEST_F(PropPlacerTest, ObstacleAndPuddleOddsFollowTheLevel) {
    // One row gives a prop, a level and the share of due groups that should really be placed. A
    // share of 1 comes with tolerance 0 because nothing is left to chance.
    struct Case {
        const char* name;
        const char* tag;
        int level;
        float share;  // of the groups due
        float tolerance;
    };
    const std::vector<Case> cases = {
        {"pref_Trunk", "obstacle", 1, 0.2f, 0.06f}, {"pref_Trunk", "obstacle", 2, 1 / 3.0f, 0.07f},
        {"pref_Trunk", "obstacle", 3, 1, 0},        {"pref_Trunk", "obstacle", 5, 1, 0},
        {"pref_Mud", "Untagged", 1, 0.25f, 0.06f},  {"pref_Mud", "Untagged", 2, 1, 0},
        {"pref_Mud", "Untagged", 3, 1, 0},          {"pref_Ramp", "ramps", 1, 1 / 3.0f, 0.07f},
        {"pref_Ramp", "ramps", 4, 1 / 3.0f, 0.07f},
    };
    for (const Case& c : cases) {
        setLevel(c.level);
        GameObject& p = prefab(c.name, c.tag);
        auto r = rule(p, 40);
        r->ForceNotOverlapping = true;
        make({r});
        // The ground starts at 201, so the ban before x 200 does not distort the shares.
        place(line(201, 20201, 2));
        // 500 chances per row. For a share of 0.2 the standard deviation is sqrt(0.2 x 0.8 / 500),
        // about 0.018, so the tolerance of 0.06 is a little over three of them.
        const float due = 20000 / 40;
        const std::vector<float> x = xs(spawned(c.name));
        EXPECT_NEAR(static_cast<float>(x.size()) / due, c.share, c.tolerance + 1e-6f) << c.name << " level " << c.level;
        // A skipped prop still moves the rule on: every group is measured from the last
        // candidate, placed or not, so all of them stand on one grid.
        for (float v : x) EXPECT_NEAR(std::fmod(v - 201, 40.0f), 0, 1e-3f) << c.name << " at " << v;
        placer->RemovePropObject();
    }
}

TEST_F(PropPlacerTest, PuddlesClearAndObstaclesAvoidTheirNeighbourhood) {
    setLevel(3);
    GameObject& mud = prefab("pref_Mud");
    GameObject& trunk = prefab("pref_Trunk", "obstacle");
    GameObject& ramp = prefab("pref_Ramp", "ramps");
    std::vector<std::shared_ptr<PropRule>> rules;
    // The differing repeats bring candidates close together: the first ramp is due at 271, the
    // first puddle at 291, and a trunk near 276. Without the spacing rules such neighbours would
    // break the limits checked below.
    for (auto [p, repeat] : {std::pair{&ramp, 70.0f}, {&mud, 90.0f}, {&trunk, 25.0f}}) {
        rules.push_back(rule(*p, repeat));
        rules.back()->ForceNotOverlapping = true;
    }
    make(rules);
    place(line(201, 10201));
    const auto muds = xs(spawned("pref_Mud")), trunks = xs(spawned("pref_Trunk")), ramps = xs(spawned("pref_Ramp"));
    ASSERT_FALSE(muds.empty());
    ASSERT_FALSE(trunks.empty());
    ASSERT_FALSE(ramps.empty());
    for (float t : trunks) {
        for (float m : muds) EXPECT_GT(std::fabs(t - m), 20) << "an obstacle beside a puddle at " << t;
        for (float r : ramps) EXPECT_GT(std::fabs(t - r), 20) << "an obstacle beside a ramp at " << t;
    }
    for (float m : muds)
        for (float r : ramps) EXPECT_GT(std::fabs(m - r), 30) << "a ramp beside a puddle at " << m;
}

namespace {

// Points into one pooled post and its children, so it is valid only until the pool's props are
// removed.
struct Post {
    GameObject* post;
    engine::Transform* rope;
    engine::Transform* cube;
};

// The child names are what chains() looks up. The cube starts with its collider and renderer
// enabled, so finding them off later shows that the placer switched them off.
GameObject& postPrefab(engine::World& world) {
    GameObject& post = world.createPrefab("pref_post");
    GameObject& rope = world.createPrefab("pref_rope", &post.transform());
    rope.transform().setLocalPosition({0, 6, 0});
    GameObject& cube = world.createPrefab("cube_rope", &rope.transform());
    cube.addComponent<engine::MeshCollider>();
    cube.addComponent<engine::MeshRenderer>();
    return post;
}

// The posts of the pool in placement order, cut into chains at the posts whose rope is off.
std::vector<std::vector<Post>> chains(const PropPool& pool) {
    // The list always has one open chain at its end. A post whose rope is off is the last of its
    // chain and opens the next: ropes on, on, off, on give one chain of three posts and an open
    // one with a single post.
    std::vector<std::vector<Post>> out(1);
    for (const auto& e : pool.Entries) {
        if (e.PropType != "pref_post" || !e.IsSpawned) continue;
        engine::Transform* rope = e.Prop->transform().find("pref_rope");
        out.back().push_back({e.Prop.get(), rope, rope->find("cube_rope")});
        if (!rope->gameObject().activeSelf()) out.emplace_back();
    }
    // Drops the open chain, which is either empty or cut short by the end of the ground.
    out.pop_back();
    return out;
}

}  // namespace

TEST_F(PropPlacerTest, RopeChainsGrowWithTheLevelAndNoneAtLevel1) {
    struct Case {
        int level;
        std::set<std::size_t> lengths;  // of every chain after the first
    };
    const std::vector<Case> cases = {{1, {}}, {2, {4, 5}}, {3, {6, 7}}};
    GameObject& post = postPrefab(world);
    GameObject& flower = prefab("pref_Flower");
    for (const Case& c : cases) {
        setLevel(c.level);
        // The size of 2 holds only for the first group; after that the level decides the length of
        // each chain. The gaps between posts are drawn from 30 to 40.
        auto posts = rule(post, 150, 2, 0);
        posts->MinGroupSpacing = 30;
        posts->MaxGroupSpacing = 40;
        make({posts, rule(flower, 20)});
        place(line(1, 8001, 1.5f));
        const auto found = chains(*placer->pool);
        if (c.lengths.empty()) {
            EXPECT_TRUE(found.empty()) << "no posts at level 1";
            EXPECT_GT(spawned("pref_Flower").size(), 100u);
            placer->RemovePropObject();
            continue;
        }
        ASSERT_GT(found.size(), 10u) << c.level;
        EXPECT_EQ(found.front().size(), 2u) << "the first group was drawn before the level set the size";
        std::set<std::size_t> lengths;
        // Starts at the second chain because the first still has the rule's own size. Comparing
        // sets also requires that both lengths of a level turn up.
        for (std::size_t k = 1; k < found.size(); ++k) lengths.insert(found[k].size());
        EXPECT_EQ(lengths, c.lengths) << c.level;

        for (const auto& chain : found) {
            for (std::size_t i = 0; i < chain.size(); ++i) {
                const Post& p = chain[i];
                const Vector3 at = p.post->transform().position();
                const Vector3 ground = PropPlacer::FindLocationAlongTerrain(terrain->AllFrontTopVerticies, at.x);
                EXPECT_NEAR(at.y, ground.y - (i == 0 ? 10 : 0), 1e-3f) << "only the first post stands lower";
                if (i + 1 == chain.size()) break;
                // Runs from post to post at their real heights, so on the first span it includes
                // the 10 by which the first post stands lower.
                const Vector3 d = chain[i + 1].post->transform().position() - at;
                EXPECT_TRUE(p.rope->gameObject().activeSelf());
                // A rope of scale 1 spans 11 units: posts 33 apart need an x scale of 3.
                EXPECT_NEAR(p.rope->localScale().x, d.magnitude() / 11, 1e-4f);
                EXPECT_EQ(p.rope->localScale().z, 10);
                // The grind box is as long as the rope in the world, stretched once.
                EXPECT_NEAR(p.cube->lossyScale().x, d.magnitude() / 11, 1e-4f);
                EXPECT_NEAR(p.cube->lossyScale().z, 10, 1e-4f);
                // Turned about z to point at the next post.
                const Vector3 along = p.rope->rotation() * Vector3::right();
                // The cross product is zero when rope and span are parallel, and the tolerance
                // grows with the span's length. Parallel could still mean backwards, which the
                // positive x below rules out.
                EXPECT_NEAR(along.x * d.y - along.y * d.x, 0, 1e-3f * d.magnitude());
                EXPECT_GT(along.x, 0);
                EXPECT_FALSE(p.cube->gameObject().getComponent<engine::MeshCollider>()->enabled())
                    << "the cart switches the rope on";
                EXPECT_FALSE(p.cube->gameObject().getComponent<engine::MeshRenderer>()->enabled());
            }
        }
        // The working list of posts must not keep entries once the chains are finished.
        EXPECT_TRUE(placer->listTotalPost.empty());
        placer->RemovePropObject();
    }
}

namespace {

// The nuts on arcs, left to right, cut into groups of `size`. Arcs never overlap in x: each
// ramp, puddle or post carries one at most, and they stand further apart than an arc is long.
std::vector<std::vector<Vector3>> arcGroups(const PropPool& pool, std::size_t size) {
    std::vector<Vector3> arc;
    for (const auto& e : pool.Entries)
        if (e.PropType == "pref_Nut" && e.IsParabola && e.IsSpawned) arc.push_back(e.Prop->transform().position());
    // Pool order need not follow x, and cutting into equal groups works only from left to right.
    std::sort(arc.begin(), arc.end(), [](Vector3 a, Vector3 b) { return a.x < b.x; });
    EXPECT_EQ(arc.size() % size, 0u) << "every arc is whole";
    std::vector<std::vector<Vector3>> out;
    for (std::size_t i = 0; i + size <= arc.size(); i += size) out.emplace_back(arc.begin() + i, arc.begin() + i + size);
    return out;
}

std::vector<Vector3> positionsOf(const PropPool& pool, const std::string& type) {
    std::vector<Vector3> out;
    for (const auto& e : pool.Entries)
        if (e.PropType == type && e.IsSpawned) out.push_back(e.Prop->transform().position());
    return out;
}

}  // namespace

TEST_F(PropPlacerTest, NutArcsOverRampsPuddlesAndRopes) {
    GameObject& nut = prefab("pref_Nut");
    GameObject& ramp = prefab("pref_Ramp", "ramps");
    GameObject& mud = prefab("pref_Mud");
    GameObject& post = postPrefab(world);
    // Makes a new rule on each call, because a rule remembers its last position and would carry it
    // into the next placer.
    auto nuts = [&] { return rule(nut, 30, 5, 4); };
    auto over = [&](GameObject& p, float repeat, bool noOverlap) {
        auto r = rule(p, repeat);
        r->ForceNotOverlapping = noOverlap;
        return r;
    };

    // Over a ramp: from 15 beyond it, 5 above, rising 1 at the middle. Over a puddle:
    // starting behind it, rising 3.5 at the middle, 5 nearer than the mud. Both end at the
    // height they start at, 1.5 spacings per nut further on.
    struct Arc {
        GameObject* under;
        Vector3 start;  // of the first nut, from what it is laid over
        float rise;     // at the middle
    };
    const float spacing = 4;
    // For the puddle the start is -4 x 4 x 0.8 = -12.8 from the mud in x, and the arc is 4 x 4 x
    // 1.5 = 24 long, so it ends 11.2 beyond it.
    for (const Arc& arc : {Arc{&ramp, {15, 5, 0}, 1}, Arc{&mud, {-spacing * 4 * 0.8f, 5, -5}, 3.5f}}) {
        setLevel(1);
        make({over(*arc.under, 150, true), nuts()});
        place(line(201, 6001, 1.5f));
        const auto groups = arcGroups(*placer->pool, 5);
        ASSERT_GE(groups.size(), 3u) << arc.under->name();
        const auto unders = positionsOf(*placer->pool, arc.under->name());
        for (const auto& g : groups) {
            bool matched = false;
            // It is not known which prop an arc belongs to, so its first nut is compared with the
            // expected start over each one.
            for (const Vector3& u : unders) matched |= (g[0] - (u + arc.start)).magnitude() < 1e-3f;
            EXPECT_TRUE(matched) << arc.under->name() << " arc at " << g[0].x;
            // With five nuts the third is at the middle of the arc, so the height gained there is
            // the full rise.
            EXPECT_NEAR(g[2].y - g[0].y, arc.rise, 1e-3f);
            EXPECT_NEAR(g[4].y, g[0].y, 1e-3f);
            EXPECT_NEAR(g[4].x - g[0].x, spacing * 4 * 1.5f, 1e-3f);
        }
        placer->RemovePropObject();
    }

    // Along a rope (from level 2): from one post's rope to the next one's, both raised by the
    // same height, sagging 2.5 below that line at the middle; the end nut is left out.
    setLevel(2);
    auto posts = over(post, 150, false);
    posts->MinGroupSpacing = 30;
    posts->MaxGroupSpacing = 40;
    posts->MinGroupSize = posts->MaxGroupSize = 4;
    make({posts, nuts()});
    place(line(201, 6001, 1.5f));
    {
        // Groups of four, although the rule asks for five: along a rope the nut at the far end is
        // not placed.
        const auto groups = arcGroups(*placer->pool, 4);
        ASSERT_GE(groups.size(), 3u);
        std::vector<float> ropeXs;
        for (const auto& e : placer->pool->Entries)
            if (e.PropType == "pref_post") ropeXs.push_back(e.Prop->transform().find("pref_rope")->position().x);
        for (const auto& g : groups) {
            // Solve the far end of the curve from its first two nuts (t = 0 and 1/4) ...
            const Vector3 p0 = g[0];
            // A quarter of the way along, the curve is 0.75 p0 + 0.25 p2 less a sag of 4 x 2.5 x
            // 1/4 x 3/4 = 1.875. Adding the sag back, taking off p0's part and multiplying by 4
            // leaves p2. At three quarters the sag is again 1.875.
            const Vector3 p2 = (g[1] - p0 * 0.75f + Vector3(0, 1.875f, 0)) * 4;
            // ... and the other nuts must follow the straight line between them less the sag.
            const Vector3 mid = (p0 + p2) * 0.5f - Vector3(0, 2.5f, 0);
            EXPECT_NEAR(g[2].x, mid.x, 1e-2f);
            EXPECT_NEAR(g[2].y, mid.y, 1e-2f);
            EXPECT_NEAR(g[3].y, p0.y * 0.25f + p2.y * 0.75f - 1.875f, 1e-2f);
            // Posts stand 30 to 40 apart, so a span outside 25 to 50 would mean that the curve
            // joined ropes that are not neighbours.
            EXPECT_GT(p2.x - p0.x, 25);
            EXPECT_LT(p2.x - p0.x, 50);
            bool onRopes = false;
            // Both solved ends have to fall on the x of some rope, which ties the arc to real
            // posts and not just to a plausible length.
            for (float a : ropeXs)
                for (float b : ropeXs) onRopes |= std::fabs(a - p0.x) < 1e-2f && std::fabs(b - p2.x) < 1e-2f;
            EXPECT_TRUE(onRopes) << "arc at " << p0.x;
        }
    }
}

TEST_F(PropPlacerTest, StrandedNutsAheadOfTheCartGoWhenTheNextNoOverlapPropIsPlaced) {
    setLevel(3);  // the cart at x 250
    GameObject& nut = prefab("pref_Nut");
    GameObject& trunk = prefab("pref_Trunk", "obstacle");
    GameObject& box = prefab("pref_Box");
    auto noOverlap = rule(trunk, 100);
    noOverlap->ForceNotOverlapping = true;
    make({rule(box, 100), noOverlap});
    const std::vector<float> laid = {100, 103, 106,                 // behind the cart: kept
                                     300, 303, 306,                 // three alone: stranded
                                     400, 403, 406, 409, 412,       // a run of five: kept
                                     500, 503};                     // the last run: kept
    // The nuts go straight into the pool without a rule, so their runs are known exactly and
    // nothing replaces them during the test.
    for (float x : laid) placer->pool->Add(nut, {x, 0, 0}, 0, "pref_Nut", false, false, false, nullptr);
    // A nut counts only if the pool marks it as spawned and its object is active, so one that is
    // only half released would be missed here and fail the comparison.
    auto standing = [&] {
        std::vector<float> out;
        for (const auto& e : placer->pool->Entries)
            if (e.PropType == "pref_Nut" && e.IsSpawned && e.Prop->activeSelf()) out.push_back(e.Prop->transform().position().x);
        return out;
    };

    // The box placed at 101 must not trigger the clearing. The trunk is also due at 101, but that
    // is before x 200, so it is refused and all nuts stay.
    place(line(1, 199));  // only the box, before any no-overlap prop may stand
    EXPECT_EQ(standing(), laid);
    place(line(1, 401));
    ASSERT_FALSE(spawned("pref_Trunk").empty());
    // Only the run at 300 to 306 goes. It is ahead of the cart at 250, too short to keep, and not
    // the last run; each of the others fails one of these conditions.
    EXPECT_EQ(standing(), (std::vector<float>{100, 103, 106, 400, 403, 406, 409, 412, 500, 503}));
}
