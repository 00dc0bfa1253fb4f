/*
 * Checks how RectTransform turns anchors, pivot, position and size into corners, and how
 * CanvasScaler picks the scale between canvas units and pixels. The layout tests build elements on
 * a 1920 x 1080 canvas, where one unit is one pixel, and compare corners worked out by hand. The
 * scaling tests build a world of their own, because the screen size is what they vary. Canvas y
 * runs up from the bottom, while screen rectangles run down from the top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::near;

namespace {

class RectLayout : public uitest::UiFixture {};

// One placement to try. The offsets are applied just when useOffsets is set, and then replace the
// position and size given before them; lowerLeft and upperRight are the expected corners.
struct AnchorCase {
    std::string what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    bool useOffsets;
    Vector2 offsetMin, offsetMax;
    Vector2 lowerLeft, upperRight;  // canvas units
};

TEST_F(RectLayout, AnchorsPivotAndStretchPlaceTheCornersInTheParent) {
    // A 400 x 200 parent in the middle of the 1920 x 1080 canvas: corners (760, 440) and (1160, 640).
    auto& parent = element("Parent", {0, 0}, {400, 200});
    // The size is sizeDelta plus the span between the anchors, and the pivot point sits at
    // anchoredPosition from its place between them. For the top strip the width is 400 - 20 = 380
    // and the height 0 + 50. Its pivot lies at x = 960 and y = 640 - 5 = 635, so the corners are
    // (770, 585) and (1150, 635).
    const std::vector<AnchorCase> cases = {
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, false, {}, {}, {770, 460}, {820, 490}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {50, 30}, false, {}, {}, {1100, 590}, {1150, 620}},
        {"stretch with offsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, true, {10, 20}, {-30, -40}, {770, 460}, {1130, 600}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {-20, 50}, false, {}, {}, {770, 585}, {1150, 635}},
        {"pivot at the top-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {}, {100, 40}, false, {}, {}, {960, 500}, {1060, 540}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& rt = element(c.what, {}, {}, &parent.gameObject());
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        // Offsets come last because they are measured from the anchors and are stored through the
        // position and size, which depend on the pivot.
        if (c.useOffsets) {
            rt.setOffsetMin(c.offsetMin);
            rt.setOffsetMax(c.offsetMax);
        }
        // Corner 0 is the lower left and corner 2 the upper right, so their difference is the size
        // while nothing is rotated.
        auto corners = rt.worldCorners();
        EXPECT_TRUE(near(corners[0], c.lowerLeft));
        EXPECT_TRUE(near(corners[2], c.upperRight));
        EXPECT_TRUE(near(rt.rect().size(), c.upperRight - c.lowerLeft));
        // Screen pixels: y down from the top of the 1080-pixel screen.
        EXPECT_TRUE(near(rt.screenRect(), {c.lowerLeft.x, 1080 - c.upperRight.y, c.upperRight.x - c.lowerLeft.x,
                                           c.upperRight.y - c.lowerLeft.y}));
    }
}

TEST_F(RectLayout, OffsetsAreTheCornersRelativeToTheAnchorsAndMoveOneCornerAtATime) {
    auto& rt = element("E", {30, -10}, {100, 40});
    rt.pivot = {0.25f, 0.5f};
    // The lower-left offset is position minus pivot times size: 30 - 0.25 x 100 = 5 and -10 - 0.5
    // x 40 = -30. Adding the size gives the upper right, (105, 10).
    EXPECT_TRUE(near(rt.offsetMin(), {5, -30}));
    EXPECT_TRUE(near(rt.offsetMax(), {105, 10}));
    rt.setOffsetMin({-15, -50});  // the upper-right corner stays
    EXPECT_TRUE(near(rt.offsetMax(), {105, 10}));
    // Width is 105 - (-15) = 120 and height 10 - (-50) = 60. The size has to change along with the
    // position, or the other corner would move.
    EXPECT_TRUE(near(rt.sizeDelta, {120, 60}));
    rt.setOffsetMax({0, 0});
    EXPECT_TRUE(near(rt.offsetMin(), {-15, -50}));
    EXPECT_TRUE(near(rt.sizeDelta, {15, 50}));
}

TEST_F(RectLayout, RectIsInTheElementsOwnSpaceAroundThePivot) {
    auto& parent = element("Parent", {0, 0}, {400, 200});
    auto& rt = element("Child", {}, {}, &parent.gameObject());
    rt.stretchToParent();
    rt.pivot = {0.25f, 0.75f};
    UiRect r = rt.rect();
    // The pivot is the origin, so the minimum is (-0.25 x 400, -0.75 x 200), wherever the parent
    // stands.
    EXPECT_TRUE(near(r.min(), {-100, -150}));
    EXPECT_TRUE(near(r.size(), {400, 200}));
}

TEST_F(RectLayout, TransformOffsetScaleAndRotationApplyAboutThePivotAndPassToChildren) {
    auto& parent = element("Parent", {100, 0}, {200, 100});
    parent.transform().setLocalPosition({0, 50, 0});  // a slide on top of the anchored place
    parent.transform().setLocalScale({2, 2, 1});
    auto& child = element("Child", {50, 0}, {20, 10}, &parent.gameObject());
    // Parent pivot at (960 + 100, 540 + 50); the child's centre 50 units right, doubled.
    auto c = child.worldCorners();
    EXPECT_TRUE(near((c[0] + c[2]) * 0.5f, {1160, 590}));
    // Scale passes to the child: its 20 x 10 becomes 40 x 20.
    EXPECT_TRUE(near(c[2] - c[0], {40, 20}));

    parent.transform().setLocalRotation(Quaternion::Euler(0, 0, 90));  // a quarter turn anticlockwise
    c = child.worldCorners();
    EXPECT_TRUE(near((c[0] + c[2]) * 0.5f, {1060, 690}));
    // The child's lower-left corner now lies to the lower right of its centre.
    EXPECT_TRUE(near(c[0] - (c[0] + c[2]) * 0.5f, {10, -20}));
}

struct ScalerCase {
    int width, height;
    float match;
    float scale;
    Vector2 canvasSize;
};

TEST(CanvasScaling, FitsTheReferenceResolutionBlendingWidthAndHeightLogarithmically) {
    // The reference is 1920 x 1080, and match runs from width (0) to height (1). At 2560 x 1080
    // the two ratios are 4/3 and 1. Halfway, the blend of logarithms gives sqrt(4/3) = 1.1547,
    // where a plain average would give 1.1667. The canvas size is the screen divided by the scale:
    // 2560 / 1.1547 = 2217.
    const std::vector<ScalerCase> cases = {
        {1280, 720, 0, 2.0f / 3, {1920, 1080}},    {1280, 720, 1, 2.0f / 3, {1920, 1080}},
        {1280, 720, 0.5f, 2.0f / 3, {1920, 1080}}, {1920, 1080, 0, 1, {1920, 1080}},
        {1920, 1080, 1, 1, {1920, 1080}},          {1920, 1080, 0.5f, 1, {1920, 1080}},
        {2560, 1080, 0, 4.0f / 3, {1920, 810}},    {2560, 1080, 1, 1, {2560, 1080}},
        {2560, 1080, 0.5f, 1.1547005f, {2217.0250f, 935.3074f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
        World world;
        world.service<Device>().setScreenSize(c.width, c.height);
        auto& go = world.createObject("Canvas");
        go.addComponent<CanvasScaler>().matchWidthOrHeight = c.match;
        auto& canvas = go.addComponent<Canvas>();
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        EXPECT_TRUE(near(canvas.size(), c.canvasSize, 0.05f));

        // A stretched element covers the screen; a 100-unit square is 100 x scale pixels.
        auto& full = world.createObject("Full", &go.transform()).addComponent<RectTransform>();
        full.stretchToParent();
        EXPECT_TRUE(near(full.screenRect(), {0, 0, float(c.width), float(c.height)}, 0.05f));
        // Nothing is set on this element, so the checks rest on the defaults of a new
        // RectTransform: 100 units wide and centred in its parent.
        auto& square = world.createObject("Square", &go.transform()).addComponent<RectTransform>();
        Rect2D r = square.screenRect();
        EXPECT_NEAR(r.width, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(r.x + r.width / 2, c.width / 2.0f, 1e-3f);
    }
}

TEST(CanvasScaling, ConstantPixelSizeAndDegenerateScreensKeepAUsableScale) {
    World world;
    auto& go = world.createObject("Canvas");
    auto& scaler = go.addComponent<CanvasScaler>();
    auto& canvas = go.addComponent<Canvas>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2);
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    world.service<Device>().setScreenSize(0, 0);  // a window minimised to nothing
    // Both ratios are 0 here and have no logarithm, so the scale falls back to 1. It is not the
    // scaler's own scaleFactor of 2, which belongs to the other mode.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1);
}

}  // namespace
