/*
 * Builds small object trees in a World and checks that poses, active state, lookups, clones, scene
 * loads and weak references follow the tree as it changes. A test makes its own World, so objects
 * do not pass from one to the next, while the journal that recorders write to is shared and has to
 * be cleared before it is read. Many pose checks set one object and read another, so the result
 * has to travel through the parent links. The scene tests register builder functions first, then
 * load by name and judge the outcome by what can still be found.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Matrix4x4.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using scenetest::frames;
using scenetest::journal;
using scenetest::Recorder;

namespace {

// Room for float rounding: the sine and cosine of a 90 degree turn do not come out as exact 1 and
// 0, and the error grows with the lengths they multiply.
constexpr float kEps = 1e-4f;

// Compares axis by axis, so a failure names the coordinate that is off.
void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

// Holds a reference of each kind the clone test needs: to an object inside the cloned tree, to a
// component inside it, and to an object outside. The first two have to point into the copy after
// cloning, the last has to stay as it was.
class Linker : public Behaviour {
public:
    Ref<GameObject> child;
    Ref<Recorder> childRecorder;
    Ref<GameObject> outside;
};

// World position is the parent's position plus the parent's rotation applied to the scaled local
// position. Here (0, 0, 1) doubles to (0, 0, 2), the 90 degree yaw turns it to (2, 0, 0), and
// adding (10, 0, 0) gives (12, 0, 0).
TEST(Hierarchy, WorldPoseFollowsParentRotationAndScale) {
    World world;
    auto& p = world.createObject("p");
    p.transform().setPosition({10, 0, 0});
    p.transform().setRotation(Quaternion::Euler(0, 90, 0));
    p.transform().setLocalScale({2, 2, 2});
    auto& c = world.createObject("c", &p.transform());
    c.transform().setLocalPosition({0, 0, 1});
    expectNear(c.transform().position(), {12, 0, 0});  // forward of a yawed parent is +x
    // Setting a world position runs the sum backwards: (10, 4, 0) less the parent's (10, 0, 0)
    // leaves (0, 4, 0), which the yaw does not move as it lies on the turning axis, and dividing
    // by the scale of 2 gives (0, 2, 0).
    c.transform().setPosition({10, 4, 0});
    expectNear(c.transform().localPosition(), {0, 2, 0});
    expectNear(c.transform().forward(), {1, 0, 0});
}

TEST(Hierarchy, RotateIsSelfSpace) {
    World world;
    auto& o = world.createObject("o");
    o.transform().setRotation(Quaternion::Euler(0, 90, 0));
    o.transform().rotate({90, 0, 0});  // pitch about the object's own right axis
    // Self space puts the new turn on the right of the product. The order shows here: as x, y, z,
    // w the two possible products are (0.5, 0.5, -0.5, 0.5) and (0.5, 0.5, 0.5, 0.5), whose dot is
    // 0.5, so a world space turn would fail the check.
    Quaternion expected = Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0);
    // A quaternion and its negative are the same rotation, so the sign of the dot is dropped.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(o.transform().rotation(), expected)), 1.0f, kEps);
}

TEST(Hierarchy, ReparentKeepsWorldPoseWhenAsked) {
    World world;
    auto& a = world.createObject("a");
    a.transform().setPosition({5, 5, 0});
    auto& b = world.createObject("b");
    b.transform().setPosition({1, 2, 3});
    // Without a second argument the world pose is kept and the local position is worked out anew:
    // (1, 2, 3) less (5, 5, 0) is (-4, -3, 3).
    b.transform().setParent(&a.transform());
    expectNear(b.transform().position(), {1, 2, 3});
    expectNear(b.transform().localPosition(), {-4, -3, 3});
    // Passing false keeps the local numbers instead, so with no parent left (-4, -3, 3) becomes
    // the world position and the object jumps.
    b.transform().setParent(nullptr, false);
    expectNear(b.transform().position(), {-4, -3, 3});
}

TEST(Hierarchy, FindSeesActiveObjectsAndPathsChildLookupSeesInactive) {
    World world;
    auto& ui = world.createObject("UI");
    auto& canvas = world.createObject("Canvas", &ui.transform());
    auto& box = world.createObject("MessageBox", &canvas.transform());
    box.setTag("box");
    EXPECT_EQ(world.find("UI/Canvas/MessageBox"), &box);
    EXPECT_EQ(world.find("MessageBox"), &box);
    EXPECT_EQ(world.findWithTag("box"), &box);
    box.setActive(false);
    EXPECT_EQ(world.find("UI/Canvas/MessageBox"), nullptr);
    EXPECT_EQ(world.find("MessageBox"), nullptr);
    EXPECT_EQ(world.findWithTag("box"), nullptr);
    // A transform's lookup takes a path relative to itself, so UI is left out of it, and ignores
    // the active flag. That makes it a way to reach an object that has to be switched on again.
    // ASSERT guards the dereference that follows.
    ASSERT_NE(ui.transform().find("Canvas/MessageBox"), nullptr);
    EXPECT_EQ(&ui.transform().find("Canvas/MessageBox")->gameObject(), &box);
    EXPECT_EQ(ui.transform().find("Canvas/Nope"), nullptr);
}

TEST(Hierarchy, ComponentQueriesOnSelfChildrenAndParents) {
    World world;
    auto& root = world.createObject("root");
    auto& mid = world.createObject("mid", &root.transform());
    auto& leaf = world.createObject("leaf", &mid.transform());
    auto& r = leaf.addComponent<Recorder>("leaf");
    auto& r2 = mid.addComponent<Recorder>("mid");
    // The leaf's recorder was added first, but the walk follows the tree and not the order of
    // adding, so mid is met before leaf.
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &r2);
    // Depth first: the leaf under mid comes before mid's later sibling.
    auto& aunt = world.createObject("aunt", &root.transform());
    auto& r3 = aunt.addComponent<Recorder>("aunt");
    EXPECT_EQ(root.getComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&r2, &r, &r3}));
    // The upward search starts at the object itself, so the leaf's own recorder wins, and the list
    // form runs outwards from there.
    EXPECT_EQ(leaf.getComponentInParent<Recorder>(), &r);
    EXPECT_EQ(leaf.getComponentsInParent<Recorder>(), (std::vector<Recorder*>{&r, &r2}));
    // Leaf keeps its own active flag but is inactive through mid, so with aunt off as well no
    // recorder is left to find. Passing true lets the walk enter inactive objects, and mid comes
    // first again.
    aunt.setActive(false);
    mid.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(true), &r2);
}

TEST(Hierarchy, AWalkBegunInsideAWalkLeavesTheOuterWalkWhole) {
    // Wider than any stack kept in place, and walked again from inside its own walk.
    World world;
    auto& root = world.createObject("root");
    // Each kid is followed at once by its grandkid, which is also depth first order, so this list
    // can serve as the expected walk.
    std::vector<Recorder*> made;
    for (int i = 0; i < 40; ++i) {
        auto& kid = world.createObject("kid" + std::to_string(i), &root.transform());
        made.push_back(&kid.addComponent<Recorder>(std::to_string(i)));
        auto& grandkid = world.createObject("grandkid", &kid.transform());
        made.push_back(&grandkid.addComponent<Recorder>(std::to_string(i) + "/g"));
    }
    std::vector<Recorder*> outer;
    std::size_t innerSizes = 0;
    root.forEachComponentInChildren<Recorder>(false, [&](Recorder* r) {
        outer.push_back(r);
        innerSizes += root.getComponentsInChildren<Recorder>().size();
        // An early stop inside leaves the outer walk's entries too.
        EXPECT_NE(root.getComponentInChildren<Recorder>(), nullptr);
    });
    EXPECT_EQ(outer, made);
    // 40 kids and 40 grandkids make 80 recorders, and each of the 80 outer steps adds a full inner
    // walk: 80 * 80 = 6400. An inner walk cut short shows as a smaller sum.
    EXPECT_EQ(innerSizes, made.size() * made.size());
}

TEST(Hierarchy, CloneKeepsNamesRemapsInnerReferencesAndAwakesAfterWiring) {
    World world;
    // The journal outlives a World, so entries left by earlier tests would spoil the exact
    // comparison at the end.
    journal().clear();
    auto& outside = world.createObject("outside");
    auto& prefab = world.createPrefab("pref_rope");
    auto& cube = world.createPrefab("cube_rope", &prefab.transform());
    auto& link = prefab.addComponent<Linker>();
    auto& rec = cube.addComponent<Recorder>("cube");
    link.child = Ref<GameObject>(&cube);
    link.childRecorder = Ref<Recorder>(&rec);
    link.outside = Ref<GameObject>(&outside);
    EXPECT_TRUE(journal().empty());  // prefabs get no callbacks
    EXPECT_EQ(world.find("pref_rope"), nullptr);

    auto& clone = world.instantiate(prefab, Vector3{3, 4, 0});
    EXPECT_EQ(clone.name(), "pref_rope");
    EXPECT_NE(clone.id(), prefab.id());
    expectNear(clone.transform().position(), {3, 4, 0});
    auto* cl = clone.getComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    // A remapped reference differs from a copied one: the child has the name of the prefab's cube
    // but is another object, and its parent is the new root.
    ASSERT_TRUE(cl->child);
    EXPECT_EQ(cl->child->name(), "cube_rope");
    EXPECT_NE(cl->child.get(), &cube);
    EXPECT_EQ(cl->child->transform().parent(), &clone.transform());
    EXPECT_EQ(cl->childRecorder.get(), cl->child->getComponent<Recorder>());
    // An object outside the cloned tree has no copy, so this reference keeps its target.
    EXPECT_EQ(cl->outside.get(), &outside);
    EXPECT_EQ(journal(), (std::vector<std::string>{"cube.awake", "cube.onEnable"}));
}

TEST(Scenes, LoadReplacesSceneObjectsKeepsPersistentOnesAndScopesInstances) {
    World world;
    world.registerScene("A", [](World& w) {
        auto& m = w.createObject("manager");
        auto& r = m.addComponent<Recorder>("mA");
        w.registerInstance(r);
    });
    world.registerScene("B", [](World& w) { w.createObject("other"); });
    auto& keep = world.createObject("keep");
    // Marked before the first load, so the object has to live through both.
    world.dontDestroyOnLoad(keep);
    world.loadScene("A");
    ASSERT_NE(world.instance<Recorder>(), nullptr);
    world.loadScene("B");
    EXPECT_EQ(world.find("manager"), nullptr);
    EXPECT_NE(world.find("other"), nullptr);
    EXPECT_EQ(world.find("keep"), &keep);
    // A registration ends with its object: manager went with scene A, so the answer has to be null
    // and not a pointer to something gone.
    EXPECT_EQ(world.instance<Recorder>(), nullptr);
    EXPECT_EQ(world.activeScene().name(), "B");
}

// Riding again and again reloads the same scene, whose builder makes its templates anew each
// time: the old ones must go with the old scene, or every ride leaves a copy behind. Those
// made before the first scene (and a template made under one of them) follow their maker.
TEST(Scenes, TemplatesGoWithTheSceneThatMadeThem) {
    World world;
    auto& early = world.createPrefab("early");
    // Weak handles: holding them does not keep a template alive, so an empty one proves that it is
    // gone.
    Ref<GameObject> made, madeLater, madeUnderEarly;
    world.registerScene("Ride", [&](World& w) {
        auto& p = w.createPrefab("pref_Trunk");
        w.createPrefab("bark", &p.transform());
        // The builder runs again at each load and overwrites the handles, which is why the first
        // ride's values are copied before the next load.
        made = &p;
        madeUnderEarly = &w.createPrefab("knot", &early.transform());
    });
    world.loadScene("Ride");
    Ref<GameObject> first = made;
    madeLater = &world.createPrefab("later");  // made during the ride, also its own
    Ref<GameObject> firstUnderEarly = madeUnderEarly;
    for (int ride = 0; ride < 5; ++ride) world.loadScene("Ride");
    EXPECT_FALSE(first) << "the first ride's template went with it";
    EXPECT_FALSE(madeLater);
    EXPECT_FALSE(firstUnderEarly);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->transform().childCount(), 1);
    ASSERT_TRUE(madeUnderEarly);
    EXPECT_EQ(early.transform().childCount(), 1) << "the early template holds only this ride's knot";
    EXPECT_EQ(early.transform().getChild(0), &madeUnderEarly->transform());
    // A clone of this ride's template works as ever.
    GameObject& clone = world.instantiate(*made);
    EXPECT_EQ(clone.transform().childCount(), 1);
    // Counts the clone and its copy of bark. The templates that still exist (early, knot,
    // pref_Trunk and bark) are not part of this number.
    EXPECT_EQ(world.liveObjectCount(), 2u);
}

TEST(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilReleased) {
    World world;
    world.registerScene("A", [](World& w) { w.createObject("a"); });
    world.registerScene("B", [](World& w) { w.createObject("b"); });
    world.loadScene("A");
    auto op = world.loadSceneAsync("B");
    // Set before a frame runs, so loading can go ahead while the switch is held back. Otherwise
    // the new scene could take over within the five frames below.
    op->allowSceneActivation = false;
    frames(world, 5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(world.find("a"), nullptr);
    op->allowSceneActivation = true;
    frames(world, 1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.find("a"), nullptr);
    EXPECT_NE(world.find("b"), nullptr);
}

TEST(Scenes, LoadRequestedInsideAFrameHappensAtItsEnd) {
    World world;
    // Asks for the load from its own update, when dropping scene A at once would destroy the very
    // component that is running.
    struct Loader : Behaviour {
        void update() override { gameObject().world().loadScene("B"); }
    };
    world.registerScene("A", [](World& w) { w.createObject("a").addComponent<Loader>(); });
    world.registerScene("B", [](World& w) { w.createObject("b"); });
    // Called outside a frame, so scene A stands at once and its loader gets its update in the next
    // frame.
    world.loadScene("A");
    frames(world, 1);
    EXPECT_NE(world.find("b"), nullptr);
    EXPECT_EQ(world.find("a"), nullptr);
}

TEST(Refs, WeakReferenceOutlivesItsTarget) {
    World world;
    Ref<GameObject> r;
    EXPECT_FALSE(r);
    {
        auto& go = world.createObject("x");
        r = Ref<GameObject>(&go);
        EXPECT_EQ(r->name(), "x");
        world.destroy(go);
    }
    // Null straight after destroy, before a frame has run; the second check shows that the frame
    // does not change this.
    EXPECT_EQ(r.get(), nullptr);
    frames(world, 1);
    EXPECT_EQ(r.get(), nullptr);
}

}  // namespace

// A stamp is a reading of poseClock that a caller keeps in order to ask later whether the pose
// still holds. It has to end with a change to the transform or to one above it, since both move
// the world pose, and survive changes elsewhere.
TEST(Hierarchy, EveryPoseChangeOfATransformOrAnAncestorEndsItsStamp) {
    struct Case {
        const char* what;
        std::function<void(Transform& self, Transform& parent, Transform& other)> change;
    };
    // Re-parenting that keeps the world pose is listed too: the stamp has to end although the
    // object stays where it was.
    const Case cases[] = {
        {"setLocalPosition", [](Transform& t, Transform&, Transform&) { t.setLocalPosition({1, 0, 0}); }},
        {"setLocalRotation", [](Transform& t, Transform&, Transform&) { t.setLocalRotation(Quaternion::Euler(0, 0, 5)); }},
        {"setLocalScale", [](Transform& t, Transform&, Transform&) { t.setLocalScale({2, 2, 2}); }},
        {"setLocalEulerAngles", [](Transform& t, Transform&, Transform&) { t.setLocalEulerAngles({0, 5, 0}); }},
        {"setPosition", [](Transform& t, Transform&, Transform&) { t.setPosition({0, 1, 0}); }},
        {"setRotation", [](Transform& t, Transform&, Transform&) { t.setRotation(Quaternion::Euler(5, 0, 0)); }},
        {"rotate", [](Transform& t, Transform&, Transform&) { t.rotate(Vector3{0, 0, 5}); }},
        {"rotate about an axis", [](Transform& t, Transform&, Transform&) { t.rotate(Vector3{0, 1, 0}, 5); }},
        {"rotate in world space", [](Transform& t, Transform&, Transform&) { t.rotate(Vector3{0, 0, 5}, Space::World); }},
        {"translate", [](Transform& t, Transform&, Transform&) { t.translate({0, 0, 1}); }},
        {"lookAt", [](Transform& t, Transform&, Transform&) { t.lookAt({5, 5, 5}); }},
        {"setParent", [](Transform& t, Transform&, Transform& o) { t.setParent(&o); }},
        {"setParent keeping the local pose", [](Transform& t, Transform&, Transform& o) { t.setParent(&o, false); }},
        {"to the root", [](Transform& t, Transform&, Transform&) { t.setParent(nullptr); }},
        {"the parent moves", [](Transform&, Transform& p, Transform&) { p.setLocalPosition({0, 3, 0}); }},
        {"the parent turns", [](Transform&, Transform& p, Transform&) { p.rotate(Vector3{0, 0, 5}); }},
        {"the grandparent", [](Transform&, Transform& p, Transform&) { p.parent()->setLocalScale({3, 1, 1}); }},
    };
    for (const Case& c : cases) {
        // A new World for each case, so that none starts from the pose another left.
        World w;
        auto& top = w.createObject("top");
        auto& parent = w.createObject("parent", &top.transform());
        auto& self = w.createObject("self", &parent.transform());
        auto& other = w.createObject("other");
        Transform& t = self.transform();
        std::uint64_t stamp = t.poseClock();
        ASSERT_TRUE(t.poseUnchangedSince(stamp)) << c.what;
        other.transform().setLocalPosition({9, 9, 9});  // an unrelated object's move keeps it
        ASSERT_TRUE(t.poseUnchangedSince(stamp)) << c.what;
        c.change(t, parent.transform(), other.transform());
        EXPECT_FALSE(t.poseUnchangedSince(stamp)) << c.what;
        // A stamp taken after the change holds again, so one change does not leave the transform
        // looking changed for good.
        EXPECT_TRUE(t.poseUnchangedSince(t.poseClock())) << c.what;
    }
    Transform loose;
    EXPECT_FALSE(loose.poseUnchangedSince(loose.poseClock())) << "no world, no stamp";
}

TEST(Hierarchy, WorldPoseAndActiveStateFollowEveryChangeAfterBeingAsked) {
    // Each answer is asked for before the change, so a kept answer that went stale shows.
    World w;
    auto& top = w.createObject("top");
    auto& mid = w.createObject("mid", &top.transform());
    auto& leaf = w.createObject("leaf", &mid.transform());
    auto& other = w.createObject("other");
    // Works out leaf's world pose from local values up the parent chain and compares it with the
    // transform's answers. Leaf must have a parent here, as it is dereferenced.
    auto expectPose = [&](const char* what) {
        Transform& t = leaf.transform();
        EXPECT_EQ(t.position(), t.parent()->transformPoint(t.localPosition())) << what;
        Quaternion r = t.localRotation();
        // Parents multiply from the left, so going upwards builds top * mid * leaf.
        for (Transform* p = t.parent(); p; p = p->parent()) r = p->localRotation() * r;
        EXPECT_EQ(t.rotation(), r) << what;
        // Whole matrices are multiplied because a stretched root over a turned parent shears the
        // leaf, which a single position, rotation and scale cannot express.
        Matrix4x4 m = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
        for (Transform* p = t.parent(); p; p = p->parent())
            m = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
        EXPECT_EQ(Matrix4x4::localToWorld(t).m, m.m) << what;
    };
    leaf.transform().setLocalPosition({1, 2, 3});
    expectPose("start");
    top.transform().setLocalPosition({5, 0, 0});
    expectPose("the root moved");
    mid.transform().rotate(Vector3{0, 30, 0});
    expectPose("the parent turned");
    top.transform().setLocalScale({2, 1, 1});
    expectPose("the root scaled");
    other.transform().setLocalRotation(Quaternion::Euler(0, 0, 45));
    // The new parent is already turned by 45 degrees and the local pose is kept, so the link alone
    // changes the world pose.
    leaf.transform().setParent(&other.transform(), false);
    expectPose("re-parented");
    other.transform().setPosition({0, -4, 0});
    expectPose("the new parent moved");

    // Leaf's own flag stays on through the checks up to the clone; the answers change only with
    // the ancestors it has at that moment.
    EXPECT_TRUE(leaf.activeInHierarchy());
    other.setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy()) << "the new parent went inactive";
    leaf.transform().setParent(&mid.transform());
    EXPECT_TRUE(leaf.activeInHierarchy()) << "back under an active parent";
    top.setActive(false);
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy()) << "the root went inactive";
    leaf.transform().setParent(nullptr);
    EXPECT_TRUE(leaf.activeInHierarchy()) << "now a root itself";
    leaf.transform().setParent(&top.transform());
    EXPECT_FALSE(leaf.activeInHierarchy()) << "a root put under an inactive parent";
    leaf.transform().setParent(nullptr);
    leaf.setActive(false);
    auto& copy = w.instantiate(leaf);
    EXPECT_FALSE(copy.activeInHierarchy()) << "a clone of an inactive object";
    copy.setActive(true);
    EXPECT_TRUE(copy.activeInHierarchy());
    // Asked inside the build callback, while the destroyed copy is still there to answer. Its own
    // flag was just set to true, so false comes from the destruction.
    w.build([&] {
        w.destroy(copy);
        EXPECT_FALSE(copy.activeInHierarchy()) << "destroyed, not yet swept";
    });
}
