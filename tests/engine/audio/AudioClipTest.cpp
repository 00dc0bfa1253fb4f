/*
 * Loads generated tones from temporary folders and checks the decoded clips by measurement: pitch,
 * level, length and name. Files are written first, since loading reads them from disk, and each
 * temporary folder belongs to a single test. Failed loads are checked through the empty result and
 * the captured log.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/Storage.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/platform/TempFolder.h"

using engine::AudioClip;

TEST(AudioClip, DecodesWavAndOgg) {
    TempFolder tmp;
    audiotest::writeTone(tmp / "beep.wav", 440, 0.5f, 22050);
    audiotest::writeTone(tmp / "song.ogg", 440, 1.0f, 22050);
    for (const char* file : {"beep.wav", "song.ogg"}) {
        auto clip = AudioClip::load(tmp / file);
        ASSERT_TRUE(clip) << file;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_NEAR(audiotest::toneFrequency(clip->samples(), 22050), 440.0f, 2.0f) << file;
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
        EXPECT_NEAR(audiotest::rms(clip->samples()), 0.35f, 0.02f) << file;
    }
    auto beep = AudioClip::load(tmp / "beep.wav");
    EXPECT_EQ(beep->name(), "beep");
    // 0.5 s * 22050 frames per second.
    EXPECT_EQ(beep->frames(), 11025u);
    EXPECT_FLOAT_EQ(beep->length(), 0.5f);
    EXPECT_NEAR(AudioClip::load(tmp / "song.ogg")->length(), 1.0f, 0.01f);
    // An explicit name replaces the one taken from the file name.
    EXPECT_EQ(AudioClip::load(tmp / "beep.wav", "other")->name(), "other");
}

TEST(AudioClip, ABadFileGivesNothingAndOneWarning) {
    TempFolder tmp;
    engine::Storage(tmp.path()).writeFile(tmp / "broken.wav", "RIFF\x10\0\0\0WAVEfmt garbage");
    engine::log::ScopedCapture log(false);
    EXPECT_FALSE(AudioClip::load(tmp / "broken.wav"));
    EXPECT_FALSE(AudioClip::load(tmp / "missing.wav"));
    // One warning for the damaged file and one for the missing file.
    EXPECT_EQ(log.count(engine::log::Level::Warning, "could not be read"), 2u);
}

TEST(AudioClip, LoadsAFolderOverEveryRootSkippingWhatIsNoSound) {
    TempFolder tmp;
    audiotest::writeTone(tmp / "content/sounds/SFX/coin.wav", 880, 0.1f);
    audiotest::writeTone(tmp / "generated/sounds/SFX/click.wav", 1000, 0.05f);
    audiotest::writeTone(tmp / "generated/sounds/SFX/coin.wav", 440, 0.3f);  // hidden by the content one
    engine::Storage(tmp / "content/sounds/SFX").writeFile(tmp / "content/sounds/SFX/readme.txt", "notes");
    engine::Resources res(tmp / "content");
    res.addSearchRoot(tmp / "generated");
    const auto clips = AudioClip::loadFolder(res, "sounds/SFX/");
    // coin.wav exists under both roots but counts once; its length of 0.1 s shows that the first
    // root won over the 0.3 s one. The text file is left out.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), "click");
    EXPECT_EQ(clips[1]->name(), "coin");
    EXPECT_FLOAT_EQ(clips[1]->length(), 0.1f);
    EXPECT_TRUE(AudioClip::loadFolder(res, "sounds/none").empty());
}

TEST(AudioClip, ClipsFromSamplesKeepWholeFrames) {
    // Eleven samples in two channels make five whole frames; the odd sample is dropped. At 10
    // frames per second that is 0.5 s.
    AudioClip stereo("s", std::vector<float>(11, 0.1f), 2, 10);
    EXPECT_EQ(stereo.frames(), 5u);
    EXPECT_EQ(stereo.samples().size(), 10u);
    EXPECT_FLOAT_EQ(stereo.length(), 0.5f);
}
