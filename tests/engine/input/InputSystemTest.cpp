/*
 * Drives the input system with scripted events, frame by frame, and checks what game code reads
 * through the static Input calls. A test first queues events by frame number on the script, then
 * calls frame(), which runs the world once so that the system takes in that frame's events. The
 * Input calls then show touches, keys, buttons and mouse as of that frame until the next one runs.
 * Two tests at the end need no fixture: they cover a world without an input system and the key
 * names.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Each test gets a fresh world whose input system reads from a scripted source. Script frames
// count from 0, so the first call of frame() delivers the events queued at 0.
class InputSystemTest : public ::testing::Test {
protected:
    World world;
    // Not owned: the input system holds the source after SetUp. Don't use this pointer once a test
    // has set another source.
    ScriptedInputSource* script = nullptr;

    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    void SetUp() override {
        auto s = std::make_unique<ScriptedInputSource>();
        script = s.get();
        InputSystem::of(world).setSource(std::move(s));
    }
    void frame() { world.frame(1.0f / 60); }
};

TEST_F(InputSystemTest, ATouchBeginsMovesStaysEndsAndIsGone) {
    // The two moves in frame 2 fold into one step from (100, 200) to (120, 190), so the delta is
    // (20, -10) and the point between them is never seen. The lift in frame 4 moves 5 more to the
    // right, which shows up in the Ended delta.
    script->at(0, InputEvent::touchDown(3, {100, 200}))
        .at(2, InputEvent::touchMove(3, {110, 195}))
        .at(2, InputEvent::touchMove(3, {120, 190}))
        .at(4, InputEvent::touchUp(3, {125, 190}));
    struct Expect {
        TouchPhase phase;
        Vector2 position, delta;
    };
    const Expect frames[] = {
        {TouchPhase::Began, {100, 200}, {0, 0}},     {TouchPhase::Stationary, {100, 200}, {0, 0}},
        {TouchPhase::Moved, {120, 190}, {20, -10}},  {TouchPhase::Stationary, {120, 190}, {0, 0}},
        {TouchPhase::Ended, {125, 190}, {5, 0}},
    };
    for (const Expect& e : frames) {
        frame();
        ASSERT_EQ(Input::touchCount(), 1) << "frame " << InputSystem::of(world).frameIndex();
        Touch t = Input::getTouch(0);
        EXPECT_EQ(t.fingerId, 3);
        EXPECT_EQ(t.phase, e.phase) << touchPhaseName(t.phase);
        EXPECT_EQ(t.position, e.position);
        EXPECT_EQ(t.deltaPosition, e.delta);
    }
    // An ended touch is still listed in the frame it ends and leaves the list in the next.
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, AClaimedTouchIsLeftOutOfTheCountForTheRestOfItsLife) {
    script->at(0, InputEvent::touchDown(1, {10, 10}))
        .at(0, InputEvent::touchDown(2, {50, 50}))
        .at(1, InputEvent::touchMove(1, {20, 10}))
        .at(2, InputEvent::touchUp(1, {20, 10}))
        .at(3, InputEvent::touchDown(1, {30, 30}));
    InputSystem& input = InputSystem::of(world);
    frame();
    input.claimTouch(1);
    input.claimTouch(7);  // no such finger: nothing happens
    // The checks come before frame(), so the three rounds look at frames 0, 1 and 2. The last call
    // runs frame 3, in which finger 1 goes down again.
    for (int f = 0; f < 3; ++f) {  // began (claimed in its frame), moved, ended
        ASSERT_EQ(Input::touchCount(), 1) << "frame " << f;
        EXPECT_EQ(Input::getTouch(0).fingerId, 2);
        EXPECT_EQ(Input::touches().size(), 2u) << "every touch is still there for the UI";
        EXPECT_TRUE(input.isClaimed(1));
        frame();
    }
    // The finger's next touch is a new one, nobody's yet.
    EXPECT_FALSE(input.isClaimed(1));
    // Both fingers count again, since the claim went with the old touch and not with the finger
    // id.
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputSystemTest, ATouchThatStartsAndEndsInOneFrameShowsBothPhases) {
    // Both events fall in frame 0, yet one touch has one phase per frame. The end is held back to
    // frame 1, so code that polls once per frame misses neither.
    script->at(0, InputEvent::touchDown(0, {5, 5})).at(0, InputEvent::touchUp(0, {5, 5}));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, FingersKeepTheOrderTheyBeganInAndCancelEndsOne) {
    script->at(0, InputEvent::touchDown(7, {1, 1}))
        .at(1, InputEvent::touchDown(2, {2, 2}))
        .at(2, InputEvent::touchCancel(7, {1, 1}))
        .at(3, InputEvent::touchDown(7, {9, 9}));  // the same finger id, a new touch
    frame();
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    EXPECT_EQ(Input::getTouch(1).fingerId, 2);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
    // The canceled touch keeps its slot for this frame, so finger 2 is still at index 1. It moves
    // up to index 0 in the next frame, and finger 7 joins again behind it.
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 2);
    EXPECT_EQ(Input::getTouch(1).fingerId, 7);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(1).position, Vector2(9, 9));
}

TEST_F(InputSystemTest, AMissingTouchIndexWarnsOnceAndReadsCanceled) {
    log::ScopedCapture capture(false);
    frame();
    // Reading past the end gives a placeholder touch with finger id -1. The second read of the
    // same index must not add another warning.
    Touch t = Input::getTouch(0);
    Input::getTouch(0);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_EQ(capture.count(log::Level::Warning, "no touch 0"), 1u);
}

TEST_F(InputSystemTest, QuickTapsAtOnePlaceCountUp) {
    // The second tap counts up from the first. The third comes just as soon but 340 px away, and
    // the fourth is at the same place as the third but 52 frames later, so both start again at 1.
    script->tap(0, 0, {50, 50}).tap(4, 0, {60, 55}).tap(8, 0, {400, 55}).tap(60, 0, {400, 55});
    int counts[4] = {};
    for (int f = 0; f < 61; ++f) {
        frame();
        if (Input::touchCount() && Input::getTouch(0).phase == TouchPhase::Began) {
            // These must match the frames in the tap calls above. A tap that never shows as Began
            // leaves its count at 0 and fails the check below.
            static const int slots[] = {0, 4, 8, 60};
            for (int i = 0; i < 4; ++i)
                if (slots[i] == f) counts[i] = Input::getTouch(0).tapCount;
        }
    }
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 2);  // 4 frames later, 11 px away
    EXPECT_EQ(counts[2], 1);  // too far
    EXPECT_EQ(counts[3], 1);  // too late
}

TEST_F(InputSystemTest, KeyDownAndUpLastOneFrameEach) {
    script->at(1, InputEvent::keyDown(KeyCode::Escape))
        .at(2, InputEvent::keyDown(KeyCode::Escape))  // a repeat while held is no new press
        .at(4, InputEvent::keyUp(KeyCode::Escape));
    // The three tables are indexed by frame. Frame 3 has no event and the key is still held; in
    // frame 4 it is already up, so held and up are not true together.
    const bool held[] = {false, true, true, true, false, false};
    const bool down[] = {false, true, false, false, false, false};
    const bool up[] = {false, false, false, false, true, false};
    for (int f = 0; f < 6; ++f) {
        frame();
        EXPECT_EQ(Input::getKey(KeyCode::Escape), held[f]) << f;
        EXPECT_EQ(Input::getKeyDown(KeyCode::Escape), down[f]) << f;
        EXPECT_EQ(Input::getKeyUp(KeyCode::Escape), up[f]) << f;
        EXPECT_FALSE(Input::getKey(KeyCode::Space));
    }
}

TEST_F(InputSystemTest, AKeyPressedAndReleasedInOneFrameIsSeenAsBoth) {
    // The end state alone would hide this press: the key is up again when the frame is read. Down
    // and up are therefore recorded apart from the held state.
    script->at(0, InputEvent::keyDown(KeyCode::Keypad3)).at(0, InputEvent::keyUp(KeyCode::Keypad3));
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Keypad3));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Keypad3));
    EXPECT_FALSE(Input::getKey(KeyCode::Keypad3));
    EXPECT_TRUE(Input::anyKeyDown());
}

TEST_F(InputSystemTest, TheJumpButtonFollowsSpace) {
    // Pressed in frame 1 and held for three frames, so the release lands in frame 4.
    script->press(1, KeyCode::Space, 3);
    const bool held[] = {false, true, true, true, false};
    const bool down[] = {false, true, false, false, false};
    const bool up[] = {false, false, false, false, true};
    for (int f = 0; f < 5; ++f) {
        frame();
        EXPECT_EQ(Input::getButton("Jump"), held[f]) << f;
        EXPECT_EQ(Input::getButtonDown("Jump"), down[f]) << f;
        EXPECT_EQ(Input::getButtonUp("Jump"), up[f]) << f;
    }
}

TEST_F(InputSystemTest, AButtonPressedDirectlyAndBySpaceIsOnePress) {
    // The button has two holders that overlap: the direct press covers frames 0 and 1, Space
    // covers frames 1 and 2. Down is reported when the first one takes hold and up when the last
    // one lets go.
    script->at(0, InputEvent::buttonDown("Jump"))
        .at(1, InputEvent::keyDown(KeyCode::Space))
        .at(2, InputEvent::buttonUp("Jump"))
        .at(3, InputEvent::keyUp(KeyCode::Space));
    frame();
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    frame();
    EXPECT_FALSE(Input::getButtonDown("Jump"));  // already held
    frame();
    EXPECT_TRUE(Input::getButton("Jump"));  // Space still holds it
    EXPECT_FALSE(Input::getButtonUp("Jump"));
    frame();
    EXPECT_TRUE(Input::getButtonUp("Jump"));
    EXPECT_FALSE(Input::getButton("Jump"));
}

TEST_F(InputSystemTest, UnknownButtonsWarnOncePerName) {
    log::ScopedCapture capture(false);
    frame();
    // The two different queries share one warning, as it is kept per name and not per call.
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_FALSE(Input::getButtonDown("Fire1"));
    EXPECT_EQ(capture.count(log::Level::Warning, "\"Fire1\""), 1u);
}

TEST_F(InputSystemTest, TheMouseActsAsTouchZeroWhenNoFingerIsDown) {
    // The left button stands in for finger 0 and goes through the same phases as a real touch,
    // while the mouse queries keep working beside it.
    script->at(0, InputEvent::mouseDown(0, {30, 40}))
        .at(1, InputEvent::mouseMove({35, 40}))
        .at(2, InputEvent::mouseUp(0, {35, 41}));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), Vector2(35, 40));
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, TheMouseMakesNoTouchWhileAFingerIsDownOrForOtherButtons) {
    // The left button goes down while finger 5 is on the screen, so it makes no touch, and none
    // appears later when the finger lifts. Button 1 is pressed with no finger down and still makes
    // none.
    script->at(0, InputEvent::touchDown(5, {1, 1}))
        .at(1, InputEvent::mouseDown(0, {30, 40}))
        .at(2, InputEvent::touchUp(5, {1, 1}))
        .at(2, InputEvent::mouseUp(0, {30, 40}))
        .at(4, InputEvent::mouseDown(1, {30, 40}));
    frame();
    frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 5);
    frame();
    frame();
    // Frame 4, where button 1 goes down.
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::getMouseButtonDown(1));
}

TEST_F(InputSystemTest, NormalizedPositionsUseTheDeviceScreenFromTheTop) {
    world.service<Device>().setScreenSize(800, 600);
    auto queue = std::make_unique<QueueInputSource>();
    QueueInputSource& q = *queue;
    InputSystem::of(world).setSource(std::move(queue));
    // The position in the event is left blank and is worked out from the fractions. On 800 x 600,
    // x is 0.25 * 800 = 200; y is given from the top but stored from the bottom, so it is 600 -
    // 150 = 450.
    q.pushNormalized(InputEvent::touchDown(1, {}), 0.25f, 0.25f);
    EXPECT_EQ(q.pending(), 1u);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(200, 450));
    EXPECT_EQ(q.pending(), 0u);
}

TEST(InputFacadeTest, AWorldWithoutAnInputSystemHasNoInput) {
    World world;
    world.frame(1.0f / 60);
    // Nothing here asked for an input system, and the Input calls must not make one. They answer
    // as if idle, with the same -1 placeholder for a touch.
    EXPECT_EQ(Input::system(), nullptr);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touches().empty());
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    EXPECT_EQ(Input::getTouch(0).fingerId, -1);
}

TEST(InputFacadeTest, KeyNamesReadBack) {
    for (KeyCode k : {KeyCode::Space, KeyCode::Escape, KeyCode::Keypad1, KeyCode::UpArrow, KeyCode::W, KeyCode::F12})
        EXPECT_EQ(keyFromName(keyName(k)), k);
    EXPECT_EQ(keyName(KeyCode::Keypad4), "Keypad4");
    // Unknown names give an empty result, and so does "None", which is not accepted as a key.
    EXPECT_FALSE(keyFromName("Hyper"));
    EXPECT_FALSE(keyFromName("None"));
}

}  // namespace
