// With no sound card the sources still keep their play state and position, in real time.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/scene/World.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/platform/TempFolder.h"

using audiotest::tone;

namespace {

// Time passes here only through world frames, and the checks look at play state and position, as
// there is no output to measure.
class SilentAudio : public ::testing::Test {
protected:
    void SetUp() override { source = &world.createObject("speaker").addComponent<engine::AudioSource>(); }
    void run(float seconds) {
        // Rounds to the nearest whole frame: 0.25 s becomes 15 frames and 1.25 s becomes 75, even
        // if the product falls slightly short.
        const int n = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }

    engine::World world;  // no audio system installed: the silent device is used
    // Owned by the world through its object.
    engine::AudioSource* source = nullptr;
};

TEST_F(SilentAudio, AWorldWithoutAudioSystemPlaysSilently) {
    EXPECT_EQ(engine::AudioSystem::deviceFor(world)->name(), "silent");
    // The fallback device is kept for the world, so repeated calls give the same one and not a new
    // one each time.
    EXPECT_EQ(engine::AudioSystem::deviceFor(world), engine::AudioSystem::deviceFor(world));
    // Installing without a device (no sound card found) is silence as well.
    engine::World other;
    auto& system = engine::AudioSystem::install(other, nullptr);
    EXPECT_EQ(engine::AudioSystem::deviceFor(other), system.sharedDevice());
    EXPECT_EQ(system.device().name(), "silent");
    // A world with the silent device installed must also get through a frame.
    other.frame(1.0f / 60);
}

TEST_F(SilentAudio, PositionFollowsRealTimeAndPitch) {
    source->setClip(tone("song", 440, 2.0f, 22050));
    source->play();
    EXPECT_TRUE(source->isPlaying());
    world.timeState().timeScale = 0;  // a frozen game does not freeze its sound
    run(0.5f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    source->setPitch(0.5f);
    // Half a second at pitch 0.5 adds 0.25 s to the position; at pitch 2 the next half second adds
    // a whole one, reaching 1.75 s.
    run(0.5f);
    EXPECT_NEAR(source->time(), 0.75f, 1e-3f);
    source->setPitch(2.0f);
    run(0.5f);
    EXPECT_NEAR(source->time(), 1.75f, 1e-3f);
    // Adds 0.5 s at double pitch, which passes the end at 2 s. The clip stops and the position
    // returns to 0 instead of staying at the end.
    run(0.25f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(SilentAudio, LoopingWrapsAndPauseHolds) {
    source->setClip(tone("loop", 440, 1.0f, 22050));
    source->setLoop(true);
    source->play();
    // One full round plus a quarter: 1.25 - 1 = 0.25.
    run(1.25f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
    source->pause();
    run(1.0f);
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
    source->unPause();
    run(0.5f);
    EXPECT_NEAR(source->time(), 0.75f, 1e-3f);
    // Looping switched off while playing: the clip ends at its end.
    source->setLoop(false);
    // From 0.75 s this passes the end at 1 s, where the clip now stops instead of wrapping.
    run(0.5f);
    EXPECT_FALSE(source->isPlaying());
    // Play starts over from the beginning.
    source->play();
    run(0.25f);
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(SilentAudio, OneShotsEndAfterTheirLengthAndStopCutsThem) {
    source->playOneShot(tone("short", 440, 0.2f, 22050));
    source->playOneShot(tone("long", 440, 1.0f, 22050));
    EXPECT_EQ(source->oneShotsActive(), 2);
    EXPECT_FALSE(source->isPlaying());  // one-shots are not the source's own clip
    // Ends the 0.2 s shot and leaves the long one with half a second.
    run(0.5f);
    EXPECT_EQ(source->oneShotsActive(), 1);
    source->pause();
    // Longer than what remains of the long shot, so it would have ended if it had not been held.
    run(1.0f);
    EXPECT_EQ(source->oneShotsActive(), 1);  // a paused one-shot waits
    source->unPause();
    source->stop();
    EXPECT_EQ(source->oneShotsActive(), 0);
}

TEST_F(SilentAudio, NothingToPlayLeavesTheSourceQuiet) {
    source->play();  // no clip
    EXPECT_FALSE(source->isPlaying());
    // A null clip is accepted and takes up no voice.
    source->playOneShot(nullptr);
    // A clip without frames has nothing to play, so play() leaves the source stopped as if it had
    // no clip.
    source->setClip(std::make_shared<engine::AudioClip>("empty", std::vector<float>{}, 1, 22050));
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsActive(), 0);
}

TEST_F(SilentAudio, SettingsAreClampedAndClonesTakeSettingsNotPlayback) {
    // Volume is held between 0 and 1, and a negative pitch becomes 0. The setters correct the
    // value without reporting an error.
    source->setVolume(1.5f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->setVolume(-1);
    EXPECT_EQ(source->volume(), 0.0f);
    source->setPitch(-2);
    EXPECT_EQ(source->pitch(), 0.0f);
    source->setVolume(0.25f);
    source->setPitch(0.75f);
    source->setLoop(true);
    source->setClip(tone("loop", 440, 1.0f, 22050));
    // The original has to be playing when it is copied, to show that the copy does not take over
    // the running playback.
    source->play();
    auto& copy = world.instantiate(source->gameObject());
    auto* cloned = copy.getComponent<engine::AudioSource>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->volume(), 0.25f);
    EXPECT_EQ(cloned->pitch(), 0.75f);
    EXPECT_TRUE(cloned->loop());
    // The copy refers to the same clip object; the samples are not duplicated.
    EXPECT_EQ(cloned->clip(), source->clip());
    EXPECT_FALSE(cloned->isPlaying());
    // Deactivating an object silences its sources.
    source->gameObject().setActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudio, PlayOnAwakeStartsWhenEnabled) {
    auto& go = world.createObject("radio");
    // Switched off first, so the clip and the flag can be set before the source is enabled.
    // Activation then starts the playback without a call to play().
    go.setActive(false);
    auto& radio = go.addComponent<engine::AudioSource>();
    radio.setClip(tone("song", 440, 1.0f, 22050));
    radio.setPlayOnAwake(true);
    EXPECT_FALSE(radio.isPlaying());
    go.setActive(true);
    EXPECT_TRUE(radio.isPlaying());
}

}  // namespace

// Played without a sound card, a clip from a file runs its length and is never decoded.
TEST_F(SilentAudio, AFileClipPlaysItsLengthWithoutBeingDecoded) {
    TempFolder tmp;
    audiotest::writeTone(tmp / "jingle.ogg", 440, 0.5f, 22050);
    auto clip = engine::AudioClip::load(tmp / "jingle.ogg");
    ASSERT_TRUE(clip);
    source->setClip(clip);
    source->play();
    source->playOneShot(clip);
    run(0.4f);
    EXPECT_TRUE(source->isPlaying());
    run(0.2f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(clip->decoded());
}
