// What sources sound like, measured on the offline OpenAL mixer (no sound card needed).
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/openal/OpenALAudioDevice.h"
#include "engine/scene/World.h"
#include "tests/engine/audio/AudioTestSupport.h"

using audiotest::amplitudeAt;
using audiotest::rms;
using audiotest::tone;
using audiotest::toneFrequency;

namespace {

constexpr int kRate = 44100;

// Plays sources into a mixer that produces sound only when asked, so tests decide exactly how much
// time passes and then measure the samples.
class LoopbackAudio : public ::testing::Test {
protected:
    void SetUp() override {
        device = engine::OpenALAudioDevice::openLoopback(kRate);
        ASSERT_TRUE(device);
        // The device is installed before the source is created, so the source plays on the
        // loopback and not on a default device.
        engine::AudioSystem::install(world, device);
        source = &world.createObject("speaker").addComponent<engine::AudioSource>();
    }
    // Rendering is also what moves playback on: s seconds of output are s seconds of play for the
    // sources.
    std::vector<float> seconds(float s) { return device->render(static_cast<std::size_t>(s * kRate)); }
    // The mixer glides to a new gain over a few milliseconds rather than clicking.
    void settle() { seconds(0.05f); }

    engine::World world;
    std::shared_ptr<engine::OpenALAudioDevice> device;
    // Owned by the world through its object; valid as long as that object lives.
    engine::AudioSource* source = nullptr;
};

TEST_F(LoopbackAudio, PitchScalesTheHeardFrequency) {
    struct Case {
        float pitch;
        float expected;
    };
    for (const Case c : {Case{1.0f, 440.0f}, Case{0.75f, 330.0f}, Case{1.5f, 660.0f}}) {
        source->setClip(tone("a440", 440, 2.0f));
        source->setPitch(c.pitch);
        source->play();
        // Half a second at the highest pitch uses 0.75 s of the two-second clip, so no case runs
        // into the clip's end.
        const auto heard = seconds(0.5f);
        EXPECT_NEAR(toneFrequency(heard, kRate), c.expected, 2.0f) << "pitch " << c.pitch;
        // The position moves at the pitch's rate too.
        EXPECT_NEAR(source->time(), 0.5f * c.pitch, 0.02f) << "pitch " << c.pitch;
        // Brings the source back to rest so that the next pitch is measured from the clip's start.
        source->stop();
    }
}

TEST_F(LoopbackAudio, GainScalesTheLevel) {
    source->setClip(tone("a440", 440, 2.0f));
    source->setLoop(true);
    source->play();
    // Later levels are compared with this one, so the mixer's own overall gain cancels out.
    const float full = rms(seconds(0.25f));
    ASSERT_GT(full, 0.2f);  // a 0.5 sine has an RMS of about 0.35
    source->setVolume(0.5f);
    // Without the pause the glide from the old gain would be part of the measured level.
    settle();
    EXPECT_NEAR(rms(seconds(0.25f)) / full, 0.5f, 0.02f);
    source->setVolume(0);
    settle();
    EXPECT_LT(rms(seconds(0.25f)), 1e-4f);
}

TEST_F(LoopbackAudio, OneShotsOverlapAndStopCutsThemAll) {
    source->setVolume(0.8f);
    source->playOneShot(tone("low", 440, 1.0f));
    // The second argument is this shot's own scale: 0.5 amplitude * 0.8 volume * 0.5 gives 0.2,
    // against 0.4 for the first.
    source->playOneShot(tone("high", 660, 1.0f), 0.5f);
    EXPECT_EQ(source->oneShotsActive(), 2);
    // The two tones differ in frequency, so each one's level can be read from the same mix.
    const auto both = seconds(0.2f);
    // Both sound at once, each at the source's volume times its own scale.
    EXPECT_NEAR(amplitudeAt(both, kRate, 440), 0.5f * 0.8f, 0.03f);
    EXPECT_NEAR(amplitudeAt(both, kRate, 660), 0.5f * 0.8f * 0.5f, 0.03f);
    // Volume is shared: turning the source down turns both down.
    source->setVolume(0.4f);
    settle();
    const auto quieter = seconds(0.2f);
    EXPECT_NEAR(amplitudeAt(quieter, kRate, 440), 0.5f * 0.4f, 0.03f);
    EXPECT_NEAR(amplitudeAt(quieter, kRate, 660), 0.5f * 0.4f * 0.5f, 0.03f);
    source->stop();
    EXPECT_EQ(source->oneShotsActive(), 0);
    EXPECT_LT(rms(seconds(0.1f)), 1e-4f);
}

TEST_F(LoopbackAudio, PitchChangeReachesAOneShotAlreadyPlaying) {
    source->playOneShot(tone("a440", 440, 2.0f));
    EXPECT_NEAR(toneFrequency(seconds(0.3f), kRate), 440.0f, 2.0f);
    // Set while the shot is sounding: 440 * 0.75 = 330 Hz from here on.
    source->setPitch(0.75f);
    EXPECT_NEAR(toneFrequency(seconds(0.3f), kRate), 330.0f, 2.0f);
    // And one started later plays at the new pitch as well.
    source->stop();
    source->playOneShot(tone("a440", 440, 2.0f));
    EXPECT_NEAR(toneFrequency(seconds(0.3f), kRate), 330.0f, 2.0f);
}

TEST_F(LoopbackAudio, OneShotsGoOnOverTheSourcesOwnClipAndEndByThemselves) {
    source->setClip(tone("music", 220, 2.0f));
    source->setLoop(true);
    source->play();
    source->playOneShot(tone("blip", 880, 0.1f));
    // Shorter than the 0.1 s blip, so both tones fill the whole measured stretch.
    const auto mixed = seconds(0.08f);
    EXPECT_GT(amplitudeAt(mixed, kRate, 220), 0.4f);
    EXPECT_GT(amplitudeAt(mixed, kRate, 880), 0.4f);
    // Takes playback to 0.18 s, past the blip's end, while the looping clip continues.
    seconds(0.1f);
    EXPECT_EQ(source->oneShotsActive(), 0);
    EXPECT_TRUE(source->isPlaying());
    const auto after = seconds(0.2f);
    EXPECT_LT(amplitudeAt(after, kRate, 880), 0.01f);
    EXPECT_GT(amplitudeAt(after, kRate, 220), 0.4f);
}

TEST_F(LoopbackAudio, PauseHoldsEverythingAndUnPauseGoesOn) {
    source->setClip(tone("music", 330, 1.0f));
    source->play();
    source->playOneShot(tone("blip", 660, 1.0f));
    seconds(0.25f);
    source->pause();
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    // Time passes on the device during the pause, yet the position read next is still the 0.25 s
    // reached before it.
    EXPECT_LT(rms(seconds(0.2f)), 1e-4f);
    const float at = source->time();
    EXPECT_NEAR(at, 0.25f, 0.02f);
    source->unPause();
    const auto resumed = seconds(0.2f);
    EXPECT_GT(amplitudeAt(resumed, kRate, 330), 0.4f);
    // The one-shot was held as well and resumes together with the clip; it has most of its second
    // left.
    EXPECT_GT(amplitudeAt(resumed, kRate, 660), 0.4f);
    EXPECT_NEAR(source->time(), at + 0.2f, 0.02f);
}

TEST_F(LoopbackAudio, AClipEndsUnlessItLoops) {
    source->setClip(tone("short", 440, 0.2f));
    source->play();
    seconds(0.3f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(rms(seconds(0.1f)), 1e-4f);
    source->setLoop(true);
    source->play();
    // More than two rounds of the 0.2 s clip, so it must have started over to be still playing.
    seconds(0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(rms(seconds(0.1f)), 0.2f);
}

TEST_F(LoopbackAudio, WorldFramesMixInRealTime) {
    // From here the device keeps what the world's frames mix; this test does not call render
    // itself.
    device->setCapture(true);
    source->setClip(tone("a440", 440, 5.0f));
    source->play();
    world.timeState().timeScale = 0;  // sound runs on while the game is frozen
    // Thirty frames of 1/60 s are 0.5 s, or 22050 samples at this rate.
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(static_cast<float>(device->captured().size()), 0.5f * kRate, 2.0f);
    EXPECT_NEAR(toneFrequency(device->captured(), kRate), 440.0f, 2.0f);
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
}

TEST_F(LoopbackAudio, ManyOneShotsReplaceTheOldest) {
    // Starts three more shots than there are voices. Each has its own frequency, 50 Hz from the
    // next, so the mix shows which ones are still sounding.
    for (int i = 0; i < engine::AudioSource::kOneShotVoices + 3; ++i)
        source->playOneShot(tone("blip", 440 + 50.0f * static_cast<float>(i), 1.0f));
    EXPECT_EQ(source->oneShotsActive(), engine::AudioSource::kOneShotVoices);
    const auto heard = seconds(0.2f);
    EXPECT_LT(amplitudeAt(heard, kRate, 440), 0.05f);   // the first was replaced
    // The last shot had index kOneShotVoices + 2, which gives its frequency.
    EXPECT_GT(amplitudeAt(heard, kRate, 440 + 50.0f * (engine::AudioSource::kOneShotVoices + 2)), 0.3f);  // the last sounds
}

}  // namespace

namespace {

// On a machine without sound the game falls silent quietly; with sound it gets a device.
TEST(OpenALPlayback, LooksForASoundOutputWithoutNoiseOnTheTerminal) {
    // Audio libraries can print straight to the error stream, past the engine's log, so the stream
    // itself is captured.
    testing::internal::CaptureStderr();
    auto device = engine::OpenALAudioDevice::openPlayback();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("AL lib"), std::string::npos) << printed;
    // Having no device is a valid result on a machine without sound, so the test does not require
    // one.
    if (device) {
        EXPECT_FALSE(device->isLoopback());
    }
}

}  // namespace
