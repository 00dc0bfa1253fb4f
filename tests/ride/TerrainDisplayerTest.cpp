// The terrain displayer: set-up from the game mode's rule set, and streaming ground and
// props ahead of a stand-in camera while releasing what falls behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "progress/permanentVariables.h"
#include "ride/DemoScene.h"
#include "ride/ManagerLevelMeters.h"
#include "ride/Objects.h"
#include "ride/TerrainDisplayer.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kSpeed = 70;  // the cart's cruising speed in the shipped tuning, units per second

// The fixture builds a small play scene in SetUp but makes no displayer. A test can therefore
// alter the prefabs or the camera's tag first and then call make, which runs the displayer's
// set-up on whatever the scene holds by then.
class TerrainDisplayerTest : public ::testing::Test {
protected:
    engine::World world;
    GameObject& camera = world.createObject("Main Camera");
    GameObject& cart = world.createObject("Cart");
    // make copies this list into the displayer, so a test that wants a prefab to be missing has to
    // take it out before calling make.
    std::vector<engine::Ref<GameObject>> prefabs;
    // Null until make is called, and the view and pool helpers below use it unchecked. A second
    // make in one test points it at the newer displayer.
    TerrainDisplayer* displayer = nullptr;

    void SetUp() override {
        camera.setTag("MainCamera");
        cart.setTag("Player");
        auto& meters = world.createObject("ManagerLevelMeters").addComponent<ManagerLevelMeters>();
        ASSERT_TRUE(meters.loadTablesFromResource());
        meters.car = cart;
        world.createObject("UI").addComponent<DemoScene>().levelMeters = meters;
        moveTo(0);
        for (const char* name : {"pref_Ramp", "pref_Mud", "pref_Nut"}) {
            GameObject& p = world.createPrefab(name);
            // The shipped-rules test recognises ramps and obstacles by tag but puddles, nuts and
            // ropes by prefab name, so both have to stay as they are here.
            if (std::string(name) == "pref_Ramp") p.setTag("ramps");
            prefabs.emplace_back(p);
        }
        for (const char* name : {"pref_Trunk", "pref_Rock"}) {
            GameObject& p = world.createPrefab(name);
            p.setTag("obstacle");
            p.addComponent<engine::MeshCollider>();
            auto& o = p.addComponent<Objects>();
            o.containerObjects = world.createPrefab("Model", &p.transform());
            prefabs.emplace_back(p);
        }
        // The post carries the rope as a direct child, and the rope carries the part with the
        // collider. The shipped-rules test looks the rope up by name under the post, so this
        // nesting matters.
        GameObject& post = world.createPrefab("pref_post");
        GameObject& rope = world.createPrefab("pref_rope", &post.transform());
        rope.transform().setLocalPosition({0, 6, 0});
        world.createPrefab("cube_rope", &rope.transform()).addComponent<engine::MeshCollider>();
        prefabs.emplace_back(post);
    }

    // The cart at x with the camera 12 ahead of it, as the chase camera holds it.
    void moveTo(float cartX) {
        cart.transform().setPosition({cartX, 0, 0});
        camera.transform().setPosition({cartX + 12, 4, -38});
    }
    float cartX() const { return cart.transform().position().x; }

    // A displayer at the ground's start, created as the play scene creates it.
    TerrainDisplayer& make(int gameMode = 0, const std::string* content = nullptr) {
        // The mode is stored before the scene is built because the displayer's set-up picks its
        // rule set from it.
        permanentVariables::GetInstance()->setGameMode(gameMode);
        // Content and prefabs are handed over inside the callback because set-up has already run
        // when build returns: tests read the generator straight after make, without a frame in
        // between.
        world.build([&] {
            GameObject& go = world.createObject("TerrainDisplayer");
            go.transform().setPosition({-50, 0, 0});
            displayer = &go.addComponent<TerrainDisplayer>();
            if (content)
                EXPECT_TRUE(displayer->loadContent(*content));
            else
                EXPECT_TRUE(displayer->loadContentFromResource());
            displayer->PropPrefabs = prefabs;
        });
        return *displayer;
    }

    // With the cart at 0 and a half width of 50, the camera stands at 12, so the view runs from
    // -38 to 62.
    float right() const { return camera.transform().position().x + displayer->ViewHalfWidth; }
    float left() const { return camera.transform().position().x - displayer->ViewHalfWidth; }
    float farthest() const { return displayer->TerrainManager->GetFarthestX(); }
    // The far end of the hindmost piece, which shows how long ground is kept behind the view. An
    // empty pool gives infinity, so the caller's "left minus this" becomes minus infinity and
    // cannot raise a running maximum.
    float nearestPieceEnd() const {
        float out = std::numeric_limits<float>::infinity();
        for (const auto& p : displayer->TerrainManager->Pool.TerrainPieces) out = std::min(out, p->NextTerrainOrigin().x);
        return out;
    }
    // Entries stay in the pool after their prop is released, so those not spawned are skipped;
    // their positions say nothing about what is on the track.
    float nearestProp() const {
        float out = std::numeric_limits<float>::infinity();
        for (const auto& e : displayer->propPlacer->pool->Entries)
            if (e.IsSpawned) out = std::min(out, e.Prop->transform().position().x);
        return out;
    }
    // One frame with the cart moved on by its speed.
    void ride(float dt) {
        // The move comes before the frame so that the displayer sees the new camera position in
        // that same frame. At 60 frames a second a step is 70 / 60, about 1.17 units.
        moveTo(cartX() + kSpeed * dt);
        world.frame(dt);
    }
};

}  // namespace

// --- set-up --------------------------------------------------------------------------------

TEST_F(TerrainDisplayerTest, SetUpHandsTheChosenModeAndThePlanesToTheGenerator) {
    TerrainDisplayer& d = make(1);
    ASSERT_EQ(d.Modes.size(), 2u);
    EXPECT_EQ(d.Modes[1].name, "plains");
    ASSERT_TRUE(d.TerrainManager);
    ASSERT_TRUE(d.propPlacer);
    EXPECT_EQ(d.Rules.size(), d.Modes[1].Rules.size());
    EXPECT_EQ(d.PropRules, d.Modes[1].PropRules);

    const Settings& s = d.TerrainManager->settings;
    EXPECT_EQ(s.OriginalStartPoint, Vector3(-50, 0, 0)) << "the ground starts at the displayer";
    EXPECT_EQ(s.ParentObjectName, "TerrainDisplayer");
    EXPECT_EQ(s.terrainDisplayer.get(), &d.gameObject());
    EXPECT_EQ(s.DetailPlaneOffset, Vector3(0, 0.1f, -0.2f));
    EXPECT_EQ(s.MainMaterial, d.MainMaterial);
    EXPECT_EQ(s.MainPlaneHeight, d.MainPlaneHeight);
    EXPECT_EQ(s.TopPlaneHeight, d.TopPlaneHeight);
    EXPECT_EQ(s.DrawTopMeshCollider, d.DrawTopMeshCollider);
    EXPECT_EQ(s.PhysicsMaterial, d.PhysicsMaterial);
    EXPECT_EQ(s.CornerMeshWidth, d.CornerMeshWidth);
    EXPECT_EQ(s.PropRules, d.PropRules);
    EXPECT_EQ(d.propPlacer->Rules.size(), d.PropRules.size()) << "every shipped prop rule is usable";
    for (const auto& r : d.PropRules) {
        EXPECT_EQ(r->DetailOffset, d.DetailOffset);
        EXPECT_EQ(r->LastPropLocation, Vector3::zero());
        // PropNames holds the names read from the content and ListPropsToClone the prefabs matched
        // to them, so equal sizes mean that no name went unmatched.
        EXPECT_EQ(r->ListPropsToClone.size(), r->PropNames.size()) << "every prefab found";
    }
    EXPECT_TRUE(d.TerrainManager->Pool.Empty());
    EXPECT_EQ(world.find("Terrain Manager"), nullptr) << "the builder's first container is removed at set-up";

    // Set-up lays no ground. The first frame does, and only then do the ground and prop containers
    // exist to be checked.
    world.frame(1.0f / 60);
    GameObject* ground = world.find("Terrain Manager");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->transform().parent(), &d.transform());
    ASSERT_TRUE(d.propPlacer->PropObject);
    EXPECT_EQ(d.propPlacer->PropObject->transform().parent(), &d.transform());
}

// The conductor is created after the displayer within one build, so the link can only be made once
// the whole callback has run. Looking it up while the displayer is being added would find nothing.
TEST(TerrainDisplayerScene, FindsTheSceneConductorMadeLaterInTheSameScene) {
    engine::World world;
    TerrainDisplayer* d = nullptr;
    DemoScene* scene = nullptr;
    world.build([&] {
        d = &world.createObject("TerrainDisplayer").addComponent<TerrainDisplayer>();
        EXPECT_TRUE(d->loadContentFromResource());
        scene = &world.createObject("UI").addComponent<DemoScene>();
    });
    ASSERT_TRUE(d->propPlacer);
    EXPECT_EQ(d->propPlacer->demoScene.get(), scene);
}

TEST_F(TerrainDisplayerTest, AGameModeWithoutARuleSetFallsBackToMode0) {
    engine::log::ScopedCapture capture(false);
    TerrainDisplayer& d = make(7);
    EXPECT_EQ(capture.count(engine::log::Level::Error, "no rule set for game mode 7; mode 0 is used"), 1u);
    EXPECT_EQ(d.Rules.size(), d.Modes[0].Rules.size());
    EXPECT_EQ(d.PropRules, d.Modes[0].PropRules);
    ASSERT_TRUE(d.TerrainManager);
    world.frame(1.0f / 60);
    EXPECT_GT(farthest(), right() + 100);

    // This adds a second displayer to the same world, with the same capture still counting. The
    // message is matched with its mode number so that the earlier one for mode 7 is not counted
    // here.
    TerrainDisplayer& negative = make(-1);
    EXPECT_EQ(capture.count(engine::log::Level::Error, "no rule set for game mode -1"), 1u);
    EXPECT_EQ(negative.Rules.size(), negative.Modes[0].Rules.size());
}

TEST_F(TerrainDisplayerTest, AModeWithoutTerrainRulesMakesNoGenerator) {
    // The mode has a prop rule but no terrain rules. The prop rule is still read, yet no placer is
    // made, because props are placed along generated ground.
    const std::string content = R"({"modes": [{"name": "bare", "props": [{"ListPropsToClone": ["pref_Nut"],
        "MinRepeatDistance": 10, "MaxRepeatDistance": 10}]}]})";
    engine::log::ScopedCapture capture(false);
    TerrainDisplayer& d = make(0, &content);
    EXPECT_EQ(capture.count(engine::log::Level::Error, "has no terrain rules"), 1u);
    EXPECT_FALSE(d.TerrainManager);
    EXPECT_FALSE(d.propPlacer);
    EXPECT_EQ(d.PropRules.size(), 1u);
    // Thirty frames are half a second, long enough for more than one look at 0.2 second intervals,
    // so a pass running without a generator would show up here.
    for (int i = 0; i < 30; ++i) ride(1.0f / 60);
    EXPECT_EQ(world.find("Terrain Manager"), nullptr);
    EXPECT_EQ(world.find("Props"), nullptr);
}

TEST_F(TerrainDisplayerTest, ContentThatDoesNotReadChangesNothing) {
    engine::log::ScopedCapture capture(false);
    // The probe belongs to no world, so no set-up runs and only the reading of content is tested.
    TerrainDisplayer probe;
    // Four ways to fail: text that is not JSON, a word where a number belongs, a view of no width,
    // and no modes at all. The second and third do list modes, so they also show that nothing from
    // a rejected text is kept.
    const char* bad[] = {
        "not json",
        R"({"planes": {"MainPlaneHeight": "deep"}, "modes": [{"rules": []}]})",
        R"({"view": {"halfWidth": 0}, "modes": [{}]})",
        R"({"planes": {}})",
    };
    for (const char* text : bad) EXPECT_FALSE(probe.loadContent(text)) << text;
    EXPECT_TRUE(probe.Modes.empty());
    EXPECT_EQ(probe.ViewHalfWidth, 50);

    // A bad prop rule is left out; the rest of the mode reads.
    ASSERT_TRUE(probe.loadContent(R"({"view": {"halfWidth": 70}, "modes": [{"rules": [{"MeshLength": 10}],
        "props": [{"MinRepeatDistance": "far"}, {"ListPropsToClone": ["pref_Nut"], "MinRepeatDistance": 5,
        "MaxRepeatDistance": 9, "Offset": [0, 1, 2], "ForceNotOverlapping": true}]}]})"));
    // Rules are numbered from 0 in the message, so this is the one whose distance is a word. The
    // second rule moves up to index 0 in the mode.
    EXPECT_EQ(capture.count(engine::log::Level::Error, "prop rule 0 left out"), 1u);
    ASSERT_EQ(probe.Modes.size(), 1u);
    ASSERT_EQ(probe.Modes[0].PropRules.size(), 1u);
    const PropRule& r = *probe.Modes[0].PropRules[0];
    EXPECT_EQ(r.PropNames, std::vector<std::string>{"pref_Nut"});
    EXPECT_EQ(r.MaxRepeatDistance, 9);
    EXPECT_EQ(r.Offset, Vector3(0, 1, 2));
    EXPECT_TRUE(r.ForceNotOverlapping);
    EXPECT_TRUE(r.isCorrect);
    EXPECT_EQ(probe.ViewHalfWidth, 70);
}

TEST_F(TerrainDisplayerTest, AMissingPropPrefabIsNamedAndItsRuleLeftOut) {
    // Only the list given to the displayer loses the prefab; the world still has it. The displayer
    // must therefore go by its own list.
    prefabs.erase(std::remove_if(prefabs.begin(), prefabs.end(), [](const auto& p) { return p->name() == "pref_Mud"; }),
                  prefabs.end());
    engine::log::ScopedCapture capture(false);
    TerrainDisplayer& d = make(0);
    EXPECT_EQ(capture.count(engine::log::Level::Error, "no prop prefab \"pref_Mud\""), 1u);
    EXPECT_EQ(capture.count(engine::log::Level::Error, "left out: no prop to clone"), 1u);
    EXPECT_EQ(d.propPlacer->Rules.size(), d.PropRules.size() - 1);
    // Twenty seconds of riding cover 1400 units, enough for many placements.
    for (int i = 0; i < 600; ++i) ride(1.0f / 30);
    for (const auto& e : d.propPlacer->pool->Entries) EXPECT_NE(e.PropType, "pref_Mud");
    // Without this the loop above would also pass on an empty pool.
    EXPECT_FALSE(d.propPlacer->pool->Entries.empty());
}

// --- streaming -----------------------------------------------------------------------------

TEST_F(TerrainDisplayerTest, AMinuteOfRidingKeepsGroundAheadReleasesItBehindAndStaysBounded) {
    make(0);
    const float dt = 1.0f / 60;
    // Between two looks the view moves on by at most one pass and a frame.
    const float between = kSpeed * (TerrainDisplayer::kRecheckSeconds + 2 * dt);
    // Behind the view things go when the ground is next extended: at most a piece (the
    // longest of this mode, plus a corner's width and gap) and a look later.
    float piece = 0;
    for (const TerrainRule& r : displayer->Rules) piece = std::max(piece, r.MeshLength);
    // For example, a longest piece of 30 gives 100 + 30 + 16.3 + 10, about 156 units. The last 10
    // leaves room for the corner's width and gap.
    const float behind = 100 + piece + between + 10;
    std::size_t mostPieces = 0, mostEntries = 0, mostSpawned = 0, entriesAt30 = 0, objectsAt30 = 0, mostObjects = 0;
    float worstAhead = std::numeric_limits<float>::infinity(), worstGroundBehind = 0, worstPropBehind = 0;
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        ride(dt);
        // Measured after every frame, so it may dip below zero between two looks, but by no more
        // than the view travels in that time.
        worstAhead = std::min(worstAhead, farthest() - (right() + 100));
        worstGroundBehind = std::max(worstGroundBehind, left() - nearestPieceEnd());
        worstPropBehind = std::max(worstPropBehind, left() - nearestProp());
        mostPieces = std::max(mostPieces, displayer->TerrainManager->Pool.Count());
        mostEntries = std::max(mostEntries, displayer->propPlacer->pool->Entries.size());
        mostSpawned = std::max(mostSpawned, displayer->propPlacer->pool->SpawnedCount());
        if (frame == 30 * 60) {
            // The entry count is the pool's size at this moment, while the object count is the
            // highest seen up to the previous frame, since mostObjects is updated further down.
            entriesAt30 = displayer->propPlacer->pool->Entries.size();
            objectsAt30 = mostObjects;
        }
        mostObjects = std::max(mostObjects, world.liveObjectCount());
    }
    EXPECT_NEAR(cartX(), 60 * kSpeed, 1);
    EXPECT_GE(worstAhead, -between) << "ground reaches 100 beyond the right edge after every look";
    EXPECT_LE(worstGroundBehind, behind);
    EXPECT_LE(worstPropBehind, behind);
    EXPECT_GT(worstGroundBehind, 100) << "nothing is released before it is 100 behind";
    EXPECT_LE(mostPieces, 16u);
    EXPECT_LE(mostSpawned, 120u);
    EXPECT_LE(mostEntries, 160u);
    EXPECT_LE(displayer->propPlacer->pool->Entries.size(), entriesAt30 + 5) << "the pool stops growing";
    EXPECT_LE(mostObjects, objectsAt30 + 40) << "live objects stop growing";
}

TEST_F(TerrainDisplayerTest, TheGroundIsLookedAtEvery0_2SecondsNotEveryFrame) {
    make(0);
    std::vector<int> changes;
    // No ground end equals this once the first frame has laid ground past the view, so frame 0
    // counts as the first change.
    float last = -1;
    for (int frame = 0; frame < 240; ++frame) {
        // A view racing ahead needs ground at every look.
        moveTo(cartX() + 30);
        world.frame(1.0f / 60);
        if (farthest() != last) changes.push_back(frame);
        last = farthest();
    }
    // The 240 frames last 4 seconds. A look every 12 frames gives 20 changes and one every 14
    // gives 18; the lower limit leaves some slack.
    ASSERT_GE(changes.size(), 15u);
    EXPECT_LE(changes.size(), 20u);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        const int gap = changes[i] - changes[i - 1];
        EXPECT_GE(gap, 12) << "0.2 s at 60 frames a second";
        EXPECT_LE(gap, 14) << "0.2 s and a frame";
    }

    // Paused: no look completes, so at most the one already due happens.
    engine::Time::setTimeScale(0);
    const float frozen = farthest();
    int moved = 0;
    for (int frame = 0; frame < 120; ++frame) {
        moveTo(cartX() + 30);
        world.frame(1.0f / 60);
        moved += farthest() != last;
        last = farthest();
    }
    EXPECT_LE(moved, 1);
    EXPECT_LT(farthest(), right()) << "the paused view has run past the ground";
    (void)frozen;

    engine::Time::setTimeScale(1);
    // The view stands still for half a second, so at least one look can complete and catch up with
    // the distance covered during the pause.
    for (int frame = 0; frame < 30; ++frame) world.frame(1.0f / 60);
    EXPECT_GE(farthest(), right() + 100) << "streaming resumes with the game";
}

TEST_F(TerrainDisplayerTest, StreamingResumesAfterTheDisplayerIsSwitchedOffAndOn) {
    make(0);
    for (int i = 0; i < 5; ++i) ride(1.0f / 60);
    displayer->gameObject().setActive(false);
    // The jump of 500 is well beyond the 100 units of ground kept ahead, so the final check can
    // pass only if new ground is laid after the displayer is switched on again.
    moveTo(cartX() + 500);
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
    displayer->gameObject().setActive(true);
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
    EXPECT_GE(farthest(), right() + 100);
}

TEST_F(TerrainDisplayerTest, GroundRulesThatMakeNoHeadwayDoNotHangThePass) {
    // Key points no step apart: every piece comes out empty.
    const std::string content = R"({"modes": [{"rules": [{"SelectedTerrainLength": "Infinite",
        "MinimumKeyVertexSpacing": 0, "MaximumKeyVertexSpacing": 0, "CalculatedVertexSpacing": 1,
        "MeshLength": 30}]}]})";
    engine::log::ScopedCapture capture(false);
    make(0, &content);
    for (int i = 0; i < 30; ++i) ride(1.0f / 60);
    // Half a second holds at least two looks. A pass that gives up must end without stopping the
    // later ones, so the message has to come more than once.
    EXPECT_GE(capture.count(engine::log::Level::Error, "made no headway"), 2u) << "tried again at the next look";
    EXPECT_TRUE(displayer->TerrainManager->Pool.Empty());
}

TEST_F(TerrainDisplayerTest, WithoutACameraNothingIsStreamed) {
    // The tag is changed before make, so the displayer finds no camera by tag during set-up or
    // after it.
    camera.setTag("Untagged");
    engine::log::ScopedCapture capture(false);
    make(0);
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
    // Exactly one message over thirty frames: the lack of a camera is reported once and not at
    // every look.
    EXPECT_EQ(capture.count(engine::log::Level::Error, "no camera"), 1u);
    EXPECT_TRUE(displayer->TerrainManager->Pool.Empty());
    // The camera is given directly and its tag stays as it was. Streaming has to start from this
    // alone, without another set-up.
    displayer->cameraObject = camera;
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
    EXPECT_GE(farthest(), right() + 100);
}

// --- the shipped rule sets -----------------------------------------------------------------

class TerrainDisplayerShippedTest : public TerrainDisplayerTest, public ::testing::WithParamInterface<int> {};

// Rides three minutes with each shipped rule set. Each kind of prop must turn up in the first two,
// and the pool's size at 90 seconds is compared with its size at the end to show that objects are
// reused.
TEST_P(TerrainDisplayerShippedTest, EveryKindOfPropAppearsWithinTwoMinutesFromARecycledPool) {
    const int mode = GetParam();
    make(mode);
    std::map<std::string, float> firstSeen;
    // Each placement of a prop, told apart by object and spot.
    std::set<std::pair<int, int>> placements;
    // Where obstacles stood during the ride, along x.
    std::set<int> obstaclesPlaced;
    const float dt = 1.0f / 30;
    std::size_t entriesAt90 = 0;
    for (int frame = 1; frame <= 180 * 30; ++frame) {
        ride(dt);
        const float t = static_cast<float>(frame) * dt;
        for (const auto& e : displayer->propPlacer->pool->Entries) {
            if (!e.IsSpawned) continue;
            const GameObject& go = *e.Prop;
            // A prop is seen in many frames at the same spot, and the set keeps it once. Positions
            // are cut to sixteenths of a unit, so 10.3 becomes 164, and the same object put
            // elsewhere counts as a new placement.
            placements.emplace(go.id(), static_cast<int>(go.transform().position().x * 16));
            // emplace leaves an existing key alone, so the time of the first sighting stays.
            auto see = [&](const char* kind) { firstSeen.emplace(kind, t); };
            if (go.compareTag("obstacle")) {
                see("obstacle");
                obstaclesPlaced.insert(static_cast<int>(go.transform().position().x));
            }
            if (go.compareTag("ramps")) see("ramp");
            if (go.name() == "pref_Mud") see("puddle");
            if (go.name() == "pref_Nut") see(e.IsParabola ? "nut arc" : "nut row");
            // A post can stand without its rope, so only an active rope counts. The name test
            // comes first because other props have no such child to look up.
            if (go.name() == "pref_post" && go.transform().find("pref_rope")->gameObject().activeSelf()) see("rope");
        }
        if (frame == 90 * 30) entriesAt90 = displayer->propPlacer->pool->Entries.size();
    }
    for (const char* kind : {"obstacle", "ramp", "puddle", "nut row", "nut arc", "rope"}) {
        // This has to stop the test when a kind is missing: firstSeen[kind] would otherwise insert
        // a time of 0, which passes the limit below.
        ASSERT_TRUE(firstSeen.count(kind)) << kind << " never placed";
        EXPECT_LE(firstSeen[kind], 120) << kind;
    }
    // What stops or launches the cart stands apart, so each can be jumped on its own.
    std::vector<float> blocking;
    // Looks only at what stands on the track when the ride ends. Pool order is not track order,
    // hence the sort before neighbours are compared.
    for (const auto& e : displayer->propPlacer->pool->Entries)
        if (e.IsSpawned && e.ForceNotOverlapping) blocking.push_back(e.Prop->transform().position().x);
    std::sort(blocking.begin(), blocking.end());
    for (std::size_t i = 1; i < blocking.size(); ++i) EXPECT_GT(blocking[i] - blocking[i - 1], 20);
    // Two obstacles are two seconds of riding apart or more: time to land and jump again.
    const std::vector<int> obstacles(obstaclesPlaced.begin(), obstaclesPlaced.end());
    ASSERT_GE(obstacles.size(), 2u);
    // Two seconds are 140 units. Positions were cut to whole units, so one is added as slack:
    // obstacles at 300 and 439 pass, at 300 and 438 they fail.
    for (std::size_t i = 1; i < obstacles.size(); ++i) EXPECT_GE(obstacles[i] - obstacles[i - 1] + 1, 2 * kSpeed);

    const std::size_t entries = displayer->propPlacer->pool->Entries.size();
    EXPECT_LE(entries, entriesAt90 + 8) << "the pool stops growing";
    // With 50 entries, for example, more than 300 different placements are needed, an average of
    // over six for each pooled object.
    EXPECT_GT(placements.size(), 6 * entries) << "each object is put on the track again and again";
}

// The values are game modes, so the whole ride runs once for each of the two shipped rule sets.
INSTANTIATE_TEST_SUITE_P(Modes, TerrainDisplayerShippedTest, ::testing::Values(0, 1));
