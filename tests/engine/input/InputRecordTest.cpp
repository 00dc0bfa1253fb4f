/*
 * Checks that an input run can be written as text and played back frame for frame. A recording
 * source wraps a scripted one and notes the events it passes on; a replay source reads that text
 * and feeds a fresh world, whose input state is compared with the live run. The remaining tests
 * cover the line format itself, with extreme values that must survive and damaged records that
 * must be refused with a message naming the source and the problem.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputRecord.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RecordingInputSource.h"
#include "engine/input/ReplayInputSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

using namespace engine;

namespace {

// Must be long enough for the last scripted release, after the Escape press at frame 70, to be
// polled; otherwise the event count of 18 would not be reached.
constexpr int kFrames = 90;

// A little of everything, with positions that have no short decimal form.
std::unique_ptr<ScriptedInputSource> busyScript() {
    auto s = std::make_unique<ScriptedInputSource>();
    s->at(2, InputEvent::touchDown(0, {100.1f, 200.7f}))
        .at(5, InputEvent::touchMove(0, {133.33333f, 180.0f}))
        .at(6, InputEvent::touchDown(4, {900.0f, 15.25f}))
        .at(9, InputEvent::touchUp(0, {140.0f, 170.0f}))
        .at(9, InputEvent::touchCancel(4, {901.0f, 15.25f}))
        .press(12, KeyCode::Space, 20)
        .at(14, InputEvent::keyDown(KeyCode::Keypad2))
        .at(14, InputEvent::keyUp(KeyCode::Keypad2))
        .at(20, InputEvent::buttonDown("Jump"))
        .at(40, InputEvent::buttonUp("Jump"))
        .at(50, InputEvent::mouseDown(0, {1.0f / 3, 2.0f / 3}))
        .at(51, InputEvent::mouseMove({7.77f, 8.88f}))
        .at(55, InputEvent::mouseUp(0, {7.77f, 8.88f}))
        .at(60, InputEvent::touchDown(1, {5, 5}))
        .at(60, InputEvent::touchUp(1, {5, 5}))
        .press(70, KeyCode::Escape);
    return s;
}

// The per-frame input state of a run fed by `source`.
std::vector<std::string> run(std::unique_ptr<InputSource> source, int frames = kFrames) {
    World world;
    InputSystem& input = InputSystem::of(world);
    // The source is set before the first frame so that events of frame 0 are not missed. A null
    // source is allowed and gives a run without input.
    input.setSource(std::move(source));
    std::vector<std::string> states;
    for (int i = 0; i < frames; ++i) {
        world.frame(1.0f / 60);
        states.push_back(input.stateText());
    }
    return states;
}

TEST(InputRecordTest, AReplayGivesTheSameInputStateEveryFrame) {
    std::vector<std::string> live;
    std::string record;
    {
        auto recorder = std::make_unique<RecordingInputSource>(busyScript(), 1234);
        // Ownership moves to the input system below, so this plain pointer is good only while the
        // world lives. Finishing and copying the text therefore happen inside this block.
        RecordingInputSource* rec = recorder.get();
        World world;
        InputSystem& input = InputSystem::of(world);
        input.setSource(std::move(recorder));
        for (int i = 0; i < kFrames; ++i) {
            world.frame(1.0f / 60);
            live.push_back(input.stateText());
        }
        // Writes the end of the record. Without it the replay could not report how many frames
        // were recorded.
        rec->finish();
        record = rec->text();
    }
    std::string error;
    auto replay = ReplayInputSource::fromText(record, "memory", &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->seed(), 1234u);
    EXPECT_EQ(replay->recordedFrames(), kFrames);
    // Each press counts twice, as a down and an up: 14 single events plus 2 presses make 18.
    EXPECT_EQ(replay->eventCount(), 18u);
    std::vector<std::string> replayed = run(std::move(replay));
    EXPECT_EQ(replayed, live);
    // A run without the events really differs, so the comparison sees something.
    EXPECT_NE(run(nullptr), live);
}

TEST(InputRecordTest, TheRecordIsWrittenToItsFileAsTheRunGoes) {
    TempFolder dir;
    auto file = dir / "run.input";
    auto recorder = std::make_unique<RecordingInputSource>(busyScript(), 99);
    ASSERT_TRUE(recorder->writeTo(file));
    // Polls the source directly, without a world, for frames 0 to 12.
    for (long f = 0; f < 13; ++f) recorder->pollEvents(f);
    {
        // Before the end: what was written so far replays (the run may yet die).
        std::string error;
        auto partial = ReplayInputSource::open(file, &error);
        ASSERT_TRUE(partial) << error;
        // The frame count comes from the end line, which has not been written yet, so it is empty
        // rather than a guess from the last event.
        EXPECT_FALSE(partial->recordedFrames());
        // Five touch events up to frame 9 plus the Space press at frame 12. Its release comes 20
        // frames later and is not in the file yet.
        EXPECT_EQ(partial->eventCount(), 6u);
    }
    for (long f = 13; f < kFrames; ++f) recorder->pollEvents(f);
    recorder.reset();  // finishes the record
    std::string error;
    auto replay = ReplayInputSource::open(file, &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->seed(), 99u);
    EXPECT_EQ(replay->recordedFrames(), kFrames);
    EXPECT_EQ(run(std::move(replay)), run(busyScript()));
}

TEST(InputRecordTest, EveryEventSurvivesTheTextForm) {
    // Includes a negative finger id, the largest int, a default position and a button name with
    // quotes, which has to be escaped in the text and restored on reading.
    const InputEvent events[] = {
        InputEvent::touchDown(-3, {0.1f, -7.5f}), InputEvent::touchMove(2147483647, {1e6f, 3.14159f}),
        InputEvent::touchUp(1, {}),  InputEvent::touchCancel(0, {1, 2}), InputEvent::keyDown(KeyCode::W),
        InputEvent::keyUp(KeyCode::RightArrow), InputEvent::buttonDown("Jump"), InputEvent::buttonUp("Fire \"1\""),
        InputEvent::mouseDown(2, {3, 4}),       InputEvent::mouseMove({5.5f, 6}), InputEvent::mouseUp(0, {7, 8}),
    };
    // The largest 64-bit seed cannot be held exactly by a double, so this fails if the number
    // passes through floating point on the way.
    std::string text = inputrecord::headerLine(18446744073709551615ULL);
    text += "\n";
    // The index serves as the frame number, which keeps frames in rising order; the parser refuses
    // a frame that goes backwards.
    for (std::size_t i = 0; i < std::size(events); ++i) text += inputrecord::eventLine(static_cast<long>(i), events[i]) + "\n";
    std::string error;
    auto record = inputrecord::parse(text, &error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->seed, 18446744073709551615ULL);
    ASSERT_EQ(record->events.size(), std::size(events));
    for (std::size_t i = 0; i < std::size(events); ++i) {
        EXPECT_EQ(record->events[i].frame, static_cast<long>(i));
        EXPECT_EQ(record->events[i].event, events[i]) << inputrecord::eventLine(0, events[i]);
    }
}

// One damaged record and a fragment of the message it must cause. Only a part is compared, so the
// wording around it may change.
struct BadRecord {
    const char* text;
    const char* message;
};

class InputRecordBadTest : public ::testing::TestWithParam<BadRecord> {};

#define HEADER R"({"format":"kipu-input","version":1,"seed":7})" "\n"

TEST_P(InputRecordBadTest, IsRefusedWithAClearMessage) {
    std::string error;
    EXPECT_FALSE(ReplayInputSource::fromText(GetParam().text, "run.input", &error));
    // The name given by the caller must appear in the message, so that a user with several records
    // knows which one is bad.
    EXPECT_NE(error.find("run.input"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Several rows are valid JSON with values that do not fit: finger 99999999999 exceeds a 32-bit
// int, and 1e300 is a fine double but too large for a float position. A version written as the
// string "1" is treated as no version. The two end rows put the end line before and after the
// event it contradicts, since each order needs its own check.
INSTANTIATE_TEST_SUITE_P(
    Damage, InputRecordBadTest,
    ::testing::Values(
        BadRecord{"", "empty: no header"},
        BadRecord{"\n  \n", "empty: no header"},
        BadRecord{R"({"format":"kipu-input","version":2,"seed":7})", "unknown version 2 (this build replays version 1)"},
        BadRecord{R"({"format":"kipu-input","version":"1","seed":7})", "no version"},
        BadRecord{R"({"format":"other","version":1,"seed":7})", "not an input record"},
        BadRecord{R"({"format":"kipu-input","version":1})", "no seed"},
        BadRecord{"\xff garbage", "line 1: not a JSON object"},
        BadRecord{HEADER R"({"frame":3,"event":"touchDown","finger":0,"x":1,"y":)", "line 2: not a JSON object"},
        BadRecord{HEADER R"({"frame":3,"event":"wave"})", "line 2: unknown event \"wave\""},
        BadRecord{HEADER R"({"frame":3,"event":"keyDown","key":"Hyper"})", "unknown key \"Hyper\""},
        BadRecord{HEADER R"({"frame":-1,"event":"keyDown","key":"Space"})", "frame out of range"},
        BadRecord{HEADER R"({"frame":3,"event":"touchUp","x":1,"y":2})", "\"finger\" missing"},
        BadRecord{HEADER R"({"frame":3,"event":"touchUp","finger":1,"x":"1","y":2})", "\"x\" missing or of the wrong kind"},
        BadRecord{HEADER R"({"frame":3,"event":"touchUp","finger":99999999999,"x":1,"y":2})", "finger id out of range"},
        BadRecord{HEADER R"({"frame":3,"event":"mouseDown","mouseButton":1,"x":1e300,"y":2})", "position out of range"},
        BadRecord{HEADER R"({"frame":3,"event":"buttonDown","button":""})", "empty button name"},
        BadRecord{HEADER R"({"frame":5,"event":"keyDown","key":"Space"})" "\n" R"({"frame":4,"event":"keyUp","key":"Space"})",
                  "line 3: frame 4 comes after frame 5"},
        BadRecord{HEADER R"({"end":10})" "\n" R"({"frame":11,"event":"keyUp","key":"Space"})",
                  "an event after the end"},
        BadRecord{HEADER R"({"frame":12,"event":"keyUp","key":"Space"})" "\n" R"({"end":10})",
                  "ends before the last event"},
        BadRecord{HEADER "[1,2,3]", "line 2: not a JSON object"}));

TEST(InputRecordTest, AFileThatCannotBeReadIsRefused) {
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(ReplayInputSource::open(dir / "absent.input", &error));
    EXPECT_NE(error.find("absent.input"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(InputRecordTest, WindowsLineEndsAndBlankLinesAreRead) {
    std::string error;
    auto replay = ReplayInputSource::fromText(
        "{\"format\":\"kipu-input\",\"version\":1,\"seed\":3}\r\n\r\n{\"frame\":0,\"event\":\"keyDown\",\"key\":\"Space\"}\r\n",
        "crlf", &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->eventCount(), 1u);
    // There is no end line, so the last event decides: its frame 0 still has to be played, and the
    // replay is over from frame 1.
    EXPECT_FALSE(replay->finished(0));
    EXPECT_TRUE(replay->finished(1));
}

}  // namespace
