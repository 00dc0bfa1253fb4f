/*
 * Checks how AudioClip reads sound files, folders and raw samples. The file tests write into their
 * own TempFolder, mostly sine tones from audiotest::writeTone, load them back and compare frames,
 * length, name, pitch and loudness with what was written. Loading and decoding are separate steps:
 * load settles the frame count from the header, and the first samples() call decodes. Checks on
 * decoded() or on the header's values therefore have to stand before that call.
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
        // The header tells the length; the sound itself waits until it is asked for.
        EXPECT_FALSE(clip->decoded()) << file;
        // Taken before samples() runs, to show further down that decoding leaves the header's
        // count as it was.
        const std::size_t headerFrames = clip->frames();
        EXPECT_NEAR(clip->length(), file[0] == 'b' ? 0.5f : 1.0f, 0.01f) << file;
        EXPECT_NEAR(audiotest::toneFrequency(clip->samples(), 22050), 440.0f, 2.0f) << file;
        // The RMS of a sine is its amplitude over the square root of two: 0.5 / 1.414 is about
        // 0.354.
        EXPECT_NEAR(audiotest::rms(clip->samples()), 0.35f, 0.02f) << file;
        EXPECT_TRUE(clip->decoded());
        EXPECT_EQ(clip->frames(), headerFrames) << file;
    }
    auto beep = AudioClip::load(tmp / "beep.wav");
    EXPECT_EQ(beep->name(), "beep");
    // 0.5 s at 22050 frames a second.
    EXPECT_EQ(beep->frames(), 11025u);
    EXPECT_FLOAT_EQ(beep->length(), 0.5f);
    EXPECT_NEAR(AudioClip::load(tmp / "song.ogg")->length(), 1.0f, 0.01f);
    EXPECT_EQ(AudioClip::load(tmp / "beep.wav", "other")->name(), "other");
}

TEST(AudioClip, ABadFileGivesNothingAndOneWarning) {
    TempFolder tmp;
    engine::Storage(tmp.path()).writeFile(tmp / "broken.wav", "RIFF\x10\0\0\0WAVEfmt garbage");
    engine::log::ScopedCapture log(false);
    EXPECT_FALSE(AudioClip::load(tmp / "broken.wav"));
    EXPECT_FALSE(AudioClip::load(tmp / "missing.wav"));
    // One warning for the damaged file and one for the absent one.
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
    ASSERT_EQ(clips.size(), 2u);
    // Sorted by name across the roots: click comes first although its root is searched second.
    EXPECT_EQ(clips[0]->name(), "click");
    EXPECT_EQ(clips[1]->name(), "coin");
    // 0.1 s is the length of the coin under content; the hidden one lasts 0.3 s.
    EXPECT_FLOAT_EQ(clips[1]->length(), 0.1f);
    EXPECT_TRUE(AudioClip::loadFolder(res, "sounds/none").empty());
}

TEST(AudioClip, ClipsFromSamplesKeepWholeFrames) {
    // Eleven samples in two channels make five whole frames; the odd sample is dropped, and 5
    // frames at 10 a second last 0.5 s.
    AudioClip stereo("s", std::vector<float>(11, 0.1f), 2, 10);
    EXPECT_EQ(stereo.frames(), 5u);
    EXPECT_EQ(stereo.samples().size(), 10u);
    EXPECT_FLOAT_EQ(stereo.length(), 0.5f);
}

// A file cut short has the length of what is left, before and after decoding; one that is gone
// by the time it is decoded warns once and has no sound and no length.
TEST(AudioClip, ACutOrVanishedFileKeepsWhatCouldBeRead) {
    TempFolder tmp;
    audiotest::writeTone(tmp / "cut.wav", 440, 1.0f, 22050);
    std::filesystem::resize_file(tmp / "cut.wav", 44 + 2 * 5000);  // the header and 5000 frames
    auto cut = AudioClip::load(tmp / "cut.wav");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->frames(), 5000u);
    EXPECT_EQ(cut->samples().size(), 5000u);
    EXPECT_EQ(cut->frames(), 5000u);

    audiotest::writeTone(tmp / "gone.wav", 440, 0.5f, 22050);
    auto gone = AudioClip::load(tmp / "gone.wav");
    ASSERT_TRUE(gone);
    // Removed between load and the first samples() call, so the header is known but decoding finds
    // no file.
    std::filesystem::remove(tmp / "gone.wav");
    engine::log::ScopedCapture log(false);
    EXPECT_TRUE(gone->samples().empty());
    EXPECT_EQ(gone->length(), 0.0f);
    EXPECT_EQ(log.count(engine::log::Level::Warning, "could not be decoded"), 1u);
}
