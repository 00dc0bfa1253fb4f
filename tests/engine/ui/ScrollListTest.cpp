/*
 * Drives a ScrollList by code and by pointer, and checks where its content comes to rest. Both
 * ways end with an item in the middle of the viewport and its index sent to onCentered, which the
 * fixture collects in centred. Movement over time needs frames, so the tests step the world
 * between input and checks. Positions are compared through the content's anchoredPosition.x, which
 * falls as later items come to the middle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollList.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::near;

namespace {

// Five 200-wide items in a row inside a 600 x 200 viewport in the middle of the screen. The
// content's left edge is its pivot, so item i is centred when the content is at -(200 i + 100).
class Scrolling : public uitest::UiFixture {
protected:
    ScrollList* list = nullptr;
    RectTransform* content = nullptr;
    std::vector<RectTransform*> items;
    std::vector<int> centred;
    int clicks = 0;

    void SetUp() override {
        UiFixture::SetUp();
        auto& viewport = imageElement("Cars", {0, 0}, {600, 200});
        viewport.gameObject().addComponent<RectMask2D>();
        // Starting at -100 with the pivot on the left edge puts item 0, which is 200 wide, exactly
        // in the middle.
        content = &element("Content", {-100, 0}, {1000, 200}, &viewport.gameObject());
        content->pivot = {0, 0.5f};
        for (int i = 0; i < 5; ++i) {
            auto& item = imageElement("Car" + std::to_string(i), {200.0f * i, 0}, {200, 200}, &content->gameObject());
            auto& rt = *item.getComponent<RectTransform>();
            // Anchored to the content's left edge, each item's position is the distance from that
            // edge to its own left side: 0, 200, 400 and so on.
            rt.anchorMin = rt.anchorMax = {0, 0.5f};
            rt.pivot = {0, 0.5f};
            items.push_back(&rt);
        }
        items[0]->gameObject().addComponent<Button>().onClick.addListener([this] { ++clicks; });
        list = &viewport.gameObject().addComponent<ScrollList>();
        list->content.reset(content);
        // Inertia is off by default here so that a drag ends where the pointer stops; the flick
        // test turns it on.
        list->inertia = false;
        list->onCentered.addListener([this](int i) { centred.push_back(i); });
    }
    void frames(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just under 18 does not lose
        // one.
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) world.frame(1.0f / 60);
    }
    // The last move already lands on to, so the release adds no distance. A frame after each move
    // gives the list time over which to measure speed.
    void drag(Vector2 from, Vector2 to, int steps = 5) {
        events->pointerDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            events->pointerMove(0, from + (to - from) * (float(i) / steps));
            world.frame(1.0f / 60);
        }
        events->pointerUp(0, to);
    }
};

TEST_F(Scrolling, CenterOnPutsTheItemInTheMiddleAtOnceOrOverTime) {
    EXPECT_EQ(list->itemCount(), 5);
    EXPECT_EQ(list->centeredIndex(), 0);
    list->centerOn(2);
    EXPECT_NEAR(content->anchoredPosition.x, -500, 1e-3f);
    EXPECT_EQ(list->centeredIndex(), 2);
    EXPECT_EQ(centred, (std::vector<int>{2}));

    list->centerOn(items[4], 0.5f);
    frames(0.25f);
    EXPECT_TRUE(list->isMoving());
    EXPECT_LT(content->anchoredPosition.x, -500);
    EXPECT_GT(content->anchoredPosition.x, -900);
    // The timed move is still under way, so onCentered has not yet reported item 4.
    EXPECT_EQ(centred.size(), 1u);
    frames(0.3f);
    EXPECT_FALSE(list->isMoving());
    EXPECT_NEAR(content->anchoredPosition.x, -900, 1e-3f);
    EXPECT_EQ(list->centeredIndex(), 4);
    EXPECT_EQ(centred, (std::vector<int>{2, 4}));
}

TEST_F(Scrolling, CenteringRunsWhileTheGameIsPausedAndIgnoresItemsThatAreHidden) {
    Time::setTimeScale(0);
    items[1]->gameObject().setActive(false);  // Car2 is now item 1
    list->centerOn(1, 0.2f);
    frames(0.3f);
    // Items do not close up when one is hidden: items[2] still starts at 400, hence -(400 + 100) =
    // -500. The move finishes at time scale 0, so it does not run on scaled game time.
    EXPECT_NEAR(content->anchoredPosition.x, -500, 1e-3f);
    EXPECT_EQ(list->item(1), items[2]);
    EXPECT_EQ(list->indexOf(*items[1]), -1);
}

TEST_F(Scrolling, ABadItemIsAnErrorAndChangesNothing) {
    // Four bad requests: an index past the last item, a negative one, an element outside the
    // content and a null pointer. Each must log one error and leave the content at its starting
    // -100.
    log::ScopedCapture capture(false);
    list->centerOn(5);
    list->centerOn(-1, 0.5f);
    RectTransform& stranger = element("Stranger", {}, {10, 10});
    list->centerOn(stranger);
    list->centerOn(static_cast<const RectTransform*>(nullptr));
    EXPECT_NEAR(content->anchoredPosition.x, -100, 1e-3f);
    EXPECT_FALSE(list->isMoving());
    EXPECT_TRUE(centred.empty());
    EXPECT_EQ(capture.count(log::Level::Error, "ScrollList Cars"), 4u);
}

TEST_F(Scrolling, ADragMovesTheContentAndSnapsToTheNearestItem) {
    drag({960, 540}, {560, 540});  // 400 to the left: item 2 in the middle
    // The content moves the full 400 units, so the distance used up by the drag threshold is not
    // lost.
    EXPECT_NEAR(content->anchoredPosition.x, -500, 1e-3f);
    frames(0.5f);
    EXPECT_EQ(centred, (std::vector<int>{2}));

    drag({960, 540}, {1080, 540});  // 120 to the right: -380, nearest item 1 at -300
    frames(0.5f);
    EXPECT_NEAR(content->anchoredPosition.x, -300, 1e-3f);
    EXPECT_EQ(list->centeredIndex(), 1);

    drag({960, 540}, {1900, 540});  // far past the first item: held at it
    // Unlimited, the content would reach -300 + 940 = 640. It is checked without further frames,
    // so the limit holds during the drag itself.
    EXPECT_NEAR(content->anchoredPosition.x, -100, 1e-3f);
}

TEST_F(Scrolling, ADragStartedOnAButtonDoesNotClickIt) {
    // Car0 moves along with the pointer and is still under it at the release. It is the drag that
    // prevents the click, not a release somewhere else.
    drag({860, 540}, {710, 540});  // pressed on Car0's button, 150 to the left
    EXPECT_EQ(clicks, 0);
    frames(0.5f);
    ASSERT_EQ(list->centeredIndex(), 1);  // -250 snaps to -300: Car0 now spans x = 660 .. 860
    events->pointerDown(0, {760, 540});
    events->pointerMove(0, {765, 540});  // under the threshold: still a tap
    events->pointerUp(0, {765, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Scrolling, WithInertiaAFlickCoastsOnAndSettlesOnAnItem) {
    list->inertia = true;
    drag({1200, 540}, {900, 540}, 3);  // 300 pixels in three frames
    float released = content->anchoredPosition.x;
    world.frame(1.0f / 60);
    EXPECT_TRUE(list->isMoving());
    EXPECT_LT(content->anchoredPosition.x, released);  // still going left
    frames(4);
    EXPECT_FALSE(list->isMoving());
    // back() on an empty vector is undefined, so this has to stop the test.
    ASSERT_FALSE(centred.empty());
    int last = centred.back();
    // The drag alone leaves the content near -400, halfway between items 1 and 2. The exact item
    // depends on the slowing down, so the test asks for item 2 or later and then for an exact fit.
    EXPECT_GT(last, 1);
    EXPECT_NEAR(content->anchoredPosition.x, -(200.0f * last + 100), 1e-3f);
}

}  // namespace
