/*
 * Checks when behaviours are told that their object's renderer came into or went out of the
 * camera's view. Tests move, disable or rebuild a quad and run World frames; the visibility
 * system, which arrives with the camera, compares each watched renderer with its standing at the
 * last pass and calls the hooks only on a change. The counts therefore depend on which frames ran
 * before each step, not just on where the quad is now. A last test checks transformBounds by
 * itself against a box worked out corner by corner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VisibilitySystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace {

// Counts the two calls separately, so that a repeated call shows up as clearly as a missing one.
class Watcher : public engine::Behaviour {
public:
    int visible = 0, invisible = 0;
    void onBecameVisible() override { ++visible; }
    void onBecameInvisible() override { ++invisible; }
};

// Each call makes a new mesh, so a test can move or clear the vertices of one prop without
// touching another. The vertices are written directly, which is why the bounds have to be
// recalculated afterwards.
std::shared_ptr<engine::Mesh> unitQuad() {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->recalculateBounds();
    return m;
}

struct Scene {
    engine::World world;
    engine::Camera* cam = nullptr;
    engine::GameObject* prop = nullptr;
    Watcher* watcher = nullptr;

    Scene() {
        world.service<engine::Device>().setScreenSize(1280, 720);
        auto& c = world.createObject("Main Camera");
        c.setTag("MainCamera");
        c.transform().setPosition({0, 0, -10});
        cam = &c.addComponent<engine::Camera>();
        prop = &world.createObject("prop");
        prop->addComponent<engine::MeshFilter>().sharedMesh = unitQuad();
        prop->addComponent<engine::MeshRenderer>().sharedMaterial = std::make_shared<engine::Material>("m");
        watcher = &prop->addComponent<Watcher>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }
    // The third number is the distance from the camera. The camera stands at z -10, so 10 reaches
    // the plane z 0 in which the props lie, and the result can be compared with their x directly.
    float rightEdge() const { return cam->viewportToWorldPoint({1, 0.5f, 10}).x; }
};

}  // namespace

TEST(Visibility, CallbacksComeOncePerChangeAcrossTheViewEdge) {
    Scene s;
    ASSERT_NE(s.world.system<engine::VisibilitySystem>(), nullptr) << "a camera brings the visibility system";
    s.frames(3);
    EXPECT_EQ(s.watcher->visible, 1);
    EXPECT_EQ(s.watcher->invisible, 0);
    // Step right until the whole quad has left the view, then back.
    float edge = s.rightEdge();
    for (float x = 0; x < edge + 2; x += 0.25f) {
        s.prop->transform().setPosition({x, 0, 0});
        s.frames(1);
        // The quad reaches 0.5 to either side of x, so it counts as in view until its left side
        // passes the edge. With an edge at 10, x 10.25 is still inside (left side at 9.75) and x
        // 10.5 is not. The loop goes on past that point, so the frames spent outside must add no
        // second call.
        bool inside = x - 0.5f < edge;
        EXPECT_EQ(s.watcher->invisible, inside ? 0 : 1) << "x " << x;
    }
    EXPECT_EQ(s.watcher->visible, 1);
    for (float x = edge + 2; x > 0; x -= 0.25f) {
        s.prop->transform().setPosition({x, 0, 0});
        s.frames(1);
    }
    EXPECT_EQ(s.watcher->visible, 2);
    EXPECT_EQ(s.watcher->invisible, 1);
}

TEST(Visibility, BehindTheCameraOrBeyondTheFarPlaneIsInvisible) {
    Scene s;
    s.frames(1);
    ASSERT_EQ(s.watcher->visible, 1);
    s.prop->transform().setPosition({0, 0, -20});
    s.frames(1);
    EXPECT_EQ(s.watcher->invisible, 1);
    // The prop goes straight from behind the camera to beyond the far plane. It is out of view in
    // both places, so there is no change to tell and the count stays at 1. Measured from the
    // camera at z -10, it is 15 past the plane.
    s.prop->transform().setPosition({0, 0, s.cam->farClipPlane + 5});
    s.frames(1);
    EXPECT_EQ(s.watcher->invisible, 1);
    EXPECT_EQ(s.watcher->visible, 1);
}

TEST(Visibility, DisablingTheRendererHidesIt) {
    Scene s;
    s.frames(1);
    auto* r = s.prop->getComponent<engine::MeshRenderer>();
    r->setEnabled(false);
    s.frames(2);
    EXPECT_EQ(s.watcher->invisible, 1);
    r->setEnabled(true);
    s.frames(2);
    EXPECT_EQ(s.watcher->visible, 2);
}

TEST(Visibility, ADeactivatedObjectIsForgottenWithoutACall) {
    Scene s;
    s.frames(1);
    // Unlike a disabled renderer, a deactivated object gets no call on the way out, and its
    // standing is dropped. That is why the visible count can reach 2 below while the invisible
    // count is still 0; a listener can't rely on the two calls taking turns.
    s.prop->setActive(false);
    s.frames(2);
    EXPECT_EQ(s.watcher->invisible, 0);
    s.prop->setActive(true);
    s.frames(2);
    EXPECT_EQ(s.watcher->visible, 2) << "it is seen again once back";
}

TEST(Visibility, NothingChangesWithoutACamera) {
    Scene s;
    s.frames(1);
    s.cam->gameObject().setActive(false);
    // Far enough out that a pass with the camera still active would report the prop as gone. With
    // no camera, the last standing is kept.
    s.prop->transform().setPosition({1000, 0, 0});
    s.frames(3);
    EXPECT_EQ(s.watcher->invisible, 0);
}

TEST(Visibility, AnAncestorsMoveOrANewMeshIsSeen) {
    Scene s;
    auto& holder = s.world.createObject("holder");
    s.prop->transform().setParent(&holder.transform());
    s.frames(1);
    ASSERT_EQ(s.watcher->visible, 1);
    // Only the holder moves; the prop's own transform is not touched, so the change has to be
    // noticed through the parent.
    holder.transform().setPosition({s.rightEdge() + 5, 0, 0});
    s.frames(1);
    EXPECT_EQ(s.watcher->invisible, 1) << "the parent took the prop out of view";
    holder.transform().setPosition({});
    s.frames(1);
    EXPECT_EQ(s.watcher->visible, 2);

    // The same mesh with its vertices moved away, once its bounds are recalculated.
    auto mesh = s.prop->getComponent<engine::MeshFilter>()->sharedMesh;
    for (auto& v : mesh->vertices) v.x += s.rightEdge() + 5;
    // Moving the vertices alone leaves the old bounds in place, and it is the bounds that are
    // tested against the view.
    mesh->recalculateBounds();
    s.frames(1);
    EXPECT_EQ(s.watcher->invisible, 2);
    // A new mesh in view.
    s.prop->getComponent<engine::MeshFilter>()->sharedMesh = unitQuad();
    s.frames(1);
    EXPECT_EQ(s.watcher->visible, 3);
    // An emptied mesh shows nothing.
    s.prop->getComponent<engine::MeshFilter>()->sharedMesh->clear();
    s.frames(1);
    EXPECT_EQ(s.watcher->invisible, 3);
}

namespace {

// Several recorders share one log, which keeps the order of calls between objects as well as their
// number. The log must be set before the first frame that can bring a call, since the hooks use
// the pointer unchecked.
class Recorder : public engine::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void onBecameVisible() override { log->push_back("+" + name()); }
    void onBecameInvisible() override { log->push_back("-" + name()); }
};

}  // namespace

TEST(Visibility, ChangesOfOneFrameAreToldInSceneOrder) {
    engine::World world;
    world.service<engine::Device>().setScreenSize(1280, 720);
    std::vector<std::string> log;
    // "d" is made first but kept across scenes, so scene queries reach it after the others.
    // Two renderers come before the camera and two after it, out of creation order.
    const char* names[] = {"d", "a", "b", "c"};
    std::vector<engine::GameObject*> props;
    for (const char* n : names) {
        auto& o = world.createObject(n);
        o.transform().setPosition({500, 0, 0});
        o.addComponent<engine::MeshFilter>().sharedMesh = unitQuad();
        o.addComponent<Recorder>().log = &log;
        props.push_back(&o);
    }
    // Creation order is d, a, b, c and the renderers are added in the order c, a, d, b. The
    // expected order a, b, c, d matches neither, so following either of them would fail the test.
    world.dontDestroyOnLoad(*props[0]);
    auto addRenderer = [](engine::GameObject* o) {
        o->addComponent<engine::MeshRenderer>().sharedMaterial = std::make_shared<engine::Material>("m");
    };
    addRenderer(props[3]);
    addRenderer(props[1]);
    auto& c = world.createObject("Main Camera");
    c.setTag("MainCamera");
    c.transform().setPosition({0, 0, -10});
    c.addComponent<engine::Camera>();
    addRenderer(props[0]);
    addRenderer(props[2]);
    world.frame(1.0f / 60);
    // A renderer that is out of view at its first pass brings no call: it starts out as not
    // visible, so nothing has changed.
    EXPECT_TRUE(log.empty());

    for (auto* p : props) p->transform().setPosition({});
    world.frame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "+c", "+d"}));
    log.clear();
    for (auto* p : props) p->transform().setPosition({500, 0, 0});
    world.frame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"-a", "-b", "-c", "-d"}));
}

namespace {

// Overrides no hook at all: its object's renderer needs no watching.
class Bystander : public engine::Behaviour {};

// Like the scene's own prop but without a listener, so a test decides if and when one joins. The
// world owns the object; the reference is only borrowed.
engine::GameObject& quadProp(engine::World& world, const char* name, engine::Vector3 at) {
    auto& o = world.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<engine::MeshFilter>().sharedMesh = unitQuad();
    o.addComponent<engine::MeshRenderer>().sharedMaterial = std::make_shared<engine::Material>("m");
    return o;
}

}  // namespace

TEST(Visibility, OnlyObjectsWithAListenerAreWatched) {
    Scene s;
    auto& quiet = quadProp(s.world, "quiet", {});
    quiet.addComponent<Bystander>();
    auto* system = s.world.system<engine::VisibilitySystem>();
    s.frames(1);
    EXPECT_EQ(system->watchedCount(), 1u) << "only the prop with the watcher";
    EXPECT_TRUE(s.watcher->listensForVisibility());
    EXPECT_FALSE(quiet.getComponent<Bystander>()->listensForVisibility());
    EXPECT_FALSE(quiet.getComponent<engine::MeshRenderer>()->listensForVisibility());
    EXPECT_FALSE(quiet.transform().listensForVisibility());

    // A clone of a watched object is watched too and hears its own first sighting.
    auto& copy = s.world.instantiate(*s.prop, engine::Vector3{1, 0, 0});
    auto* copyWatcher = copy.getComponent<Watcher>();
    // The check below counts from here, so it holds whether or not the clone starts with the count
    // of the original.
    int before = copyWatcher->visible;
    s.frames(1);
    EXPECT_EQ(system->watchedCount(), 2u);
    EXPECT_EQ(copyWatcher->visible, before + 1);
}

// A listener that joins later hears the next change of its object's renderer, taking the
// renderer's standing at the last pass as the starting point, just as if it had been
// watched all along.
TEST(Visibility, ALateListenerHearsTheNextChangeOnly) {
    struct Case {
        const char* what;
        // When this is false the renderer has no earlier standing, inViewAtLastPass is not used,
        // and the renderer counts as not visible so far. Being in view next is then a change.
        bool rendererOlderThanLastPass;
        bool inViewAtLastPass;
        bool inViewNext;
        int visible, invisible;  // what the listener hears in the next frame
    };
    const Case cases[] = {
        {"new renderer in view", false, false, true, 1, 0},
        {"new renderer out of view", false, false, false, 0, 0},
        {"was in view, stays", true, true, true, 0, 0},
        {"was in view, leaves", true, true, false, 0, 1},
        {"was out of view, comes in", true, false, true, 1, 0},
        {"was out of view, stays out", true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        const engine::Vector3 inside{}, outside{s.rightEdge() + 5, 0, 0};
        engine::GameObject* prop = nullptr;
        // An older renderer goes through two frames with no listener on its object, so its
        // standing has to be known although nobody was told. A new one is made only after those
        // frames.
        if (c.rendererOlderThanLastPass) {
            prop = &quadProp(s.world, "late", c.inViewAtLastPass ? inside : outside);
            s.frames(2);
        } else {
            s.frames(2);
            prop = &quadProp(s.world, "late", inside);
        }
        auto& w = prop->addComponent<Watcher>();
        // The move comes after the listener joins and before the next pass, so the pass sees only
        // the new place. For "was in view, leaves" that is inside, then outside: one invisible
        // call. A new renderer moved outside here was never seen inside, so it brings no call.
        prop->transform().setPosition(c.inViewNext ? inside : outside);
        s.frames(1);
        EXPECT_EQ(w.visible, c.visible) << c.what;
        EXPECT_EQ(w.invisible, c.invisible) << c.what;
        // From then on it hears every change.
        prop->transform().setPosition(c.inViewNext ? outside : inside);
        s.frames(1);
        // The prop has just crossed the edge or, if it was new and out of view, come in for the
        // first time, so exactly one more call is due. The sum is checked because the direction
        // differs from case to case.
        EXPECT_EQ(w.visible + w.invisible, c.visible + c.invisible + 1) << c.what;
    }
}

// The box around a moved box is the box around its eight moved corners, for turns, mirrors,
// uneven scales and moves alike.
TEST(TransformBounds, IsTheBoxAroundTheEightMovedCorners) {
    using engine::Matrix4x4;
    using engine::Quaternion;
    using engine::Vector3;
    const engine::Bounds local{{-1.0f, -0.5f, -2.0f}, {3.0f, 0.25f, 1.0f}};
    // The quarter turn swaps the x and y extents, the three-angle turn with uneven scales mixes
    // all axes, and the negative scale turns the local maximum in x into the low end before the
    // rotation.
    const Matrix4x4 cases[] = {
        Matrix4x4::identity(),
        Matrix4x4::TRS({5, -2, 7}, Quaternion::identity(), {1, 1, 1}),
        Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(0, 0, 90), {1, 1, 1}),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 45, 60), {2, 0.5f, 3}),
        Matrix4x4::TRS({-4, 0, 1}, Quaternion::Euler(10, -70, 200), {-1, 1, 1}),
    };
    for (const Matrix4x4& m : cases) {
        Vector3 lo, hi;
        // The three low bits of i pick the low or high end of each axis, which gives all eight
        // corners: i 5 is binary 101 and takes max x, min y, max z.
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                                 (i & 4) ? local.max.z : local.min.z);
            const Vector3 w = m.multiplyPoint3x4(corner);
            // The first corner sets both ends. Starting from a zero vector instead would pull the
            // origin into a box that has been moved away from it.
            lo = i == 0 ? w : Vector3::Min(lo, w);
            hi = i == 0 ? w : Vector3::Max(hi, w);
        }
        const engine::Bounds got = engine::transformBounds(local, m);
        const float lows[3][2] = {{got.min.x, lo.x}, {got.min.y, lo.y}, {got.min.z, lo.z}};
        const float highs[3][2] = {{got.max.x, hi.x}, {got.max.y, hi.y}, {got.max.z, hi.z}};
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lows[axis][0], lows[axis][1], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(highs[axis][0], highs[axis][1], 1e-4f) << "axis " << axis;
        }
    }
}
