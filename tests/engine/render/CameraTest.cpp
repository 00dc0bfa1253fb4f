/*
 * Checks how a camera maps points between viewport, screen and world space, which camera counts as
 * the main one, and whether a matrix agrees with the transform hierarchy. The tests of the
 * mappings set the screen size on the world's Device, since the aspect ratio and the pixel
 * coordinates follow from it, and then compare results with hand-worked geometry or send points
 * there and back. Each test builds its own World, so cameras from one test cannot become the main
 * camera of another.
 */
#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Matrix4x4.h"
#include "engine/scene/World.h"
#include "tests/engine/core/MathTestHelpers.h"

using coretest::near;
using engine::Camera;
using engine::Vector3;

namespace {

// Every camera made here has the same object name, so the tests tell cameras apart by address and
// by tag. The reference is good only while w and the object in it live.
Camera& makeCamera(engine::World& w, Vector3 pos, float fov = 60) {
    auto& go = w.createObject("Main Camera");
    go.transform().setPosition(pos);
    auto& cam = go.addComponent<Camera>();
    cam.fieldOfView = fov;
    return cam;
}

}  // namespace

TEST(Camera, ViewportCornersAtTheCameraDistanceLieOnTheZeroPlane) {
    engine::World w;
    w.service<engine::Device>().setScreenSize(1280, 720);
    Camera& cam = makeCamera(w, {3, 1, -10});
    // An unturned camera looks along +z, so the plane z = 0 lies at depth -(-10) = 10.
    float z = -cam.transform().position().z;
    // Half height at depth 10 with a 60 degree view: 10 * tan(30 deg); half width 16:9 of that.
    float halfH = 10 * std::tan(30 * engine::Mathf::Deg2Rad), halfW = halfH * 1280.0f / 720.0f;
    // With halfH about 5.77 and halfW about 10.26, the lower right corner is near (13.26, -4.77,
    // 0). The camera's own x and y shift every expected point by (3, 1).
    EXPECT_TRUE(near(cam.viewportToWorldPoint({1, 0, z}), {3 + halfW, 1 - halfH, 0}));
    EXPECT_TRUE(near(cam.viewportToWorldPoint({0, 0, z}), {3 - halfW, 1 - halfH, 0}));
    EXPECT_TRUE(near(cam.viewportToWorldPoint({0.5f, 0.5f, z}), {3, 1, 0}));
    EXPECT_TRUE(near(cam.viewportToWorldPoint({0, 1, z}), {3 - halfW, 1 + halfH, 0}));
}

TEST(Camera, WorldAndViewportPointsRoundTripForATurnedCamera) {
    engine::World w;
    w.service<engine::Device>().setScreenSize(800, 600);
    Camera& cam = makeCamera(w, {-2, 4, -7}, 75);
    cam.transform().setRotation(engine::Quaternion::Euler(20, 35, 10));
    struct Case {
        Vector3 viewport;
    } cases[] = {{{0, 0, 1}}, {{1, 1, 50}}, {{0.25f, 0.8f, 12}}, {{0.5f, 0.5f, 3}}};
    for (const Case& c : cases) {
        // The viewport's z is a depth, not a distance from the camera: the corner {1, 1, 50} with
        // a 75 degree view at 4:3 lies about 81 units away, yet its z stays 50.
        Vector3 world = cam.viewportToWorldPoint(c.viewport);
        EXPECT_TRUE(near(cam.worldToViewportPoint(world), c.viewport, 1e-3f));
        // The depth is measured along the camera's forward axis.
        EXPECT_NEAR(Vector3::Dot(world - cam.transform().position(), cam.transform().forward()), c.viewport.z, 1e-3f);
    }
}

TEST(Camera, WorldToScreenPointIsInPixelsFromTheBottomLeft) {
    engine::World w;
    w.service<engine::Device>().setScreenSize(1280, 720);
    Camera& cam = makeCamera(w, {0, 0, -10});
    // The origin lies on the view axis, so it lands in the middle of the screen, 1280 / 2 and 720
    // / 2. The z of a screen point stays a depth in world units.
    EXPECT_TRUE(near(cam.worldToScreenPoint({0, 0, 0}), {640, 360, 10}, 1e-2f));
    Vector3 topRight = cam.viewportToWorldPoint({1, 1, 10});
    EXPECT_TRUE(near(cam.worldToScreenPoint(topRight), {1280, 720, 10}, 1e-2f));
    EXPECT_TRUE(near(cam.screenToWorldPoint({1280, 720, 10}), topRight, 1e-3f));
    // Points to the right of the camera come out on the right: x right, z ahead (left-handed).
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 0}).x, 640);
    EXPECT_GT(cam.worldToScreenPoint({0, 1, 0}).y, 360);
}

TEST(Camera, ProjectionMatchesTheViewportMapping) {
    engine::World w;
    w.service<engine::Device>().setScreenSize(640, 480);
    Camera& cam = makeCamera(w, {1, 2, -5}, 50);
    cam.transform().setRotation(engine::Quaternion::Euler(10, -20, 0));
    Vector3 p = cam.viewportToWorldPoint({0.3f, 0.9f, 8});
    Vector3 ndc = (cam.projectionMatrix() * cam.worldToCameraMatrix()).multiplyPoint(p);
    // Viewport coordinates run from 0 to 1 and clip coordinates from -1 to 1, so 0.3 becomes -0.4
    // and 0.9 becomes 0.8. This holds only if multiplyPoint divides by w after the projection.
    EXPECT_NEAR(ndc.x, 0.3f * 2 - 1, 1e-4f);
    EXPECT_NEAR(ndc.y, 0.9f * 2 - 1, 1e-4f);
    // Near and far planes map to the ends of GL's depth range.
    Vector3 nearP = cam.viewportToWorldPoint({0.5f, 0.5f, cam.nearClipPlane});
    Vector3 farP = cam.viewportToWorldPoint({0.5f, 0.5f, cam.farClipPlane});
    EXPECT_NEAR((cam.projectionMatrix() * cam.worldToCameraMatrix()).multiplyPoint(nearP).z, -1, 1e-3f);
    EXPECT_NEAR((cam.projectionMatrix() * cam.worldToCameraMatrix()).multiplyPoint(farP).z, 1, 1e-3f);
}

TEST(Camera, MainIsTheFirstTaggedEnabledCameraElseTheFirstCamera) {
    engine::World w;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = makeCamera(w, {});
    Camera& tagged = makeCamera(w, {});
    // With no tag set, the camera created first wins.
    EXPECT_EQ(Camera::main(), &first);
    tagged.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    // A camera on an inactive object is passed over even though its component is still enabled.
    // With the tagged one disabled as well, no candidate is left.
    first.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, MainPrefersTheActiveScenesCamerasToPersistentOnes) {
    engine::World w;
    Camera& kept = makeCamera(w, {});
    kept.gameObject().setTag("MainCamera");
    // The persistent camera was created first, so creation order alone would favour it; the second
    // check below therefore really tests the scene order.
    w.dontDestroyOnLoad(kept.gameObject());
    Camera& later = makeCamera(w, {});
    EXPECT_EQ(Camera::main(), &kept) << "only the persistent one is tagged";
    later.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &later) << "the active scene comes first";
    // No frame runs before the next query, so a destroyed camera has to drop out at once.
    w.destroy(later.gameObject());
    EXPECT_EQ(Camera::main(), &kept);
}

TEST(Matrix4x4, LocalToWorldAgreesWithTheTransformHierarchy) {
    engine::World w;
    auto& parent = w.createObject("parent");
    parent.transform().setLocalPosition({1, 2, 3});
    parent.transform().setLocalRotation(engine::Quaternion::Euler(0, 90, 30));
    // An uneven scale above a child turned by 45 degrees shears the child's space. A matrix put
    // together from one combined position, rotation and scale could not match transformPoint here.
    parent.transform().setLocalScale({2, 1, 0.5f});
    auto& child = w.createObject("child", &parent.transform());
    child.transform().setLocalPosition({-1, 0.5f, 4});
    child.transform().setLocalRotation(engine::Quaternion::Euler(45, 0, 0));
    engine::Matrix4x4 m = engine::Matrix4x4::localToWorld(child.transform());
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 2)}) {
        EXPECT_TRUE(near(m.multiplyPoint3x4(p), child.transform().transformPoint(p), 1e-4f));
        EXPECT_TRUE(near(m.inverse().multiplyPoint3x4(m.multiplyPoint3x4(p)), p, 1e-4f));
    }
}
