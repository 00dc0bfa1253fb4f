/*
 * Tests the sound generator from single notes up to finished clips. The synth tests render one
 * note into a silent buffer and measure pitch or loudness over a stretch of it, since exact
 * samples would be too brittle to compare. The recipe tests parse JSON text into layers of timed
 * notes and check times, instruments and error messages. The last one joins the two halves by
 * rendering a parsed recipe and checking its length, peak and wrapped tail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "tests/engine/audio/AudioTestSupport.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Soundgen.h"
#include "tools/soundgen/Synth.h"

using namespace soundgen;

namespace {

constexpr int kRate = 22050;

// The buffer is exactly as long as asked, so whatever part of a note runs past its end is dropped,
// or with wrap set is carried round to the start.
std::vector<float> play(const Instrument& in, Note note, double seconds, bool wrap = false) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate), 0.0f);
    renderNote(in, note, kRate, 1, out, wrap);
    return out;
}

// Times are in seconds and must lie within the samples, as subspan does not check its range. The
// result points into s and is valid only as long as that vector.
std::span<const float> window(const std::vector<float>& s, double from, double to) {
    const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
    return std::span<const float>(s).subspan(a, b - a);
}

Instrument held(Wave wave) {
    Instrument in;
    in.wave = wave;
    // Attack, decay, sustain and release: full level after 1 ms and held to the end. The envelope
    // then hardly affects a measurement, which shows the wave itself.
    in.env = {0.001f, 0.0f, 1.0f, 0.001f};
    return in;
}

}  // namespace

TEST(SoundgenSynth, NoteNamesGiveEqualTemperedFrequencies) {
    EXPECT_FLOAT_EQ(noteFrequency("A4"), 440.0f);
    // Each semitone is a factor of 2^(1/12). C4 lies nine below A4: 440 * 2^(-9/12) = 261.63.
    // Octaves may be negative, and A-1 is five octaves down: 440 / 32 = 13.75.
    EXPECT_NEAR(noteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(noteFrequency("C#5"), 554.37f, 0.01f);
    EXPECT_NEAR(noteFrequency("Eb3"), 155.56f, 0.01f);
    EXPECT_NEAR(noteFrequency("A-1"), 13.75f, 0.01f);
    // A negative frequency marks a bad name. The octave is required, letters are upper case, and
    // nothing may follow the number.
    for (const char* bad : {"H4", "A", "C#", "Cb", "A4x", "a44", ""}) EXPECT_LT(noteFrequency(bad), 0) << bad;
}

TEST(SoundgenSynth, EveryWaveSoundsAtItsPitch) {
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
        const auto s = play(held(w), {0, 0.5, 440, 1}, 0.5);
        EXPECT_NEAR(audiotest::toneFrequency(window(s, 0.05, 0.45), kRate), 440.0f, 3.0f) << static_cast<int>(w);
        // At full swing a sine has an rms of 0.707, a square 1, and saw and triangle about 0.577,
        // so one limit of 0.5 suits all four.
        EXPECT_GT(audiotest::rms(s), 0.5f) << static_cast<int>(w);
    }
    // Noise at a high rate hisses: far more crossings than any tone here.
    const auto hiss = play(held(Wave::Noise), {0, 0.5, 20000, 1}, 0.5);
    EXPECT_GT(audiotest::toneFrequency(hiss, kRate), 3000.0f);
    EXPECT_GT(audiotest::rms(hiss), 0.4f);
}

TEST(SoundgenSynth, EnvelopeRisesDecaysHoldsAndReleases) {
    const Envelope e{0.1f, 0.1f, 0.5f, 0.2f};
    struct Case {
        float t, length, level;
    };
    // In the decay, 0.15 s is half way from 1 to 0.5, so 0.75. At 1.1 s half of the 0.2 s release
    // has passed, so 0.25. The last two notes end during the attack, at level 0.5, and release
    // from there: 0.1 s later 0.25 is left.
    for (const Case c : {Case{-0.1f, 1, 0}, Case{0.05f, 1, 0.5f}, Case{0.1f, 1, 1}, Case{0.15f, 1, 0.75f},
                         Case{0.5f, 1, 0.5f}, Case{1.1f, 1, 0.25f}, Case{1.2f, 1, 0}, Case{0.05f, 0.05f, 0.5f},
                         Case{0.15f, 0.05f, 0.25f}})
        EXPECT_NEAR(e.level(c.t, c.length), c.level, 1e-5f) << c.t << " of " << c.length;
}

TEST(SoundgenSynth, GlideSweepsThePitch) {
    Instrument in = held(Wave::Sine);
    in.glide = 12;
    const auto s = play(in, {0, 1.0, 300, 1}, 1.0);
    // The glide is 12 semitones over the note, from 300 up to 600 Hz. The window's middle is at
    // 0.05 s, where the pitch has risen by a factor of 2^0.05, to about 311 Hz. The last window is
    // centred as far before the end, hence 2^-0.05 below 600.
    EXPECT_NEAR(audiotest::toneFrequency(window(s, 0.0, 0.1), kRate), 300.0f * std::pow(2.0f, 0.05f / 12 * 12), 15.0f);
    EXPECT_NEAR(audiotest::toneFrequency(window(s, 0.9, 1.0), kRate), 600.0f * std::pow(2.0f, -0.05f), 20.0f);
}

TEST(SoundgenSynth, LowPassKeepsLowTonesAndCutsHighOnes) {
    Instrument in = held(Wave::Sine);
    in.filter.type = Filter::Type::LowPass;
    in.filter.cutoff = 800;
    // The samples from play() live until the end of the full expression, long enough for rms to
    // read the window. Starting at 0.1 s leaves out the filter's settling.
    const float low = audiotest::rms(window(play(in, {0, 0.5, 200, 1}, 0.5), 0.1, 0.4));
    const float high = audiotest::rms(window(play(in, {0, 0.5, 5000, 1}, 0.5), 0.1, 0.4));
    // This is the rms of a full sine, so a tone two octaves below the cutoff has to pass almost
    // unchanged.
    EXPECT_NEAR(low, 0.707f, 0.05f);
    EXPECT_LT(high, 0.05f);
    in.filter.type = Filter::Type::HighPass;
    EXPECT_LT(audiotest::rms(window(play(in, {0, 0.5, 100, 1}, 0.5), 0.1, 0.4)), 0.1f);
}

TEST(SoundgenSynth, ALoopTakesTheTailBackToItsStart) {
    const Instrument in = held(Wave::Sine);
    // The note lasts from 0.9 to 1.2 s in a buffer of 1 s, so 0.2 s of it has to come round. The
    // window of 0.15 s at the start lies wholly inside that part.
    const Note late{0.9, 0.3, 440, 1};
    const auto cut = play(in, late, 1.0, false);
    const auto wrapped = play(in, late, 1.0, true);
    EXPECT_EQ(audiotest::rms(window(cut, 0.0, 0.15)), 0.0f);
    EXPECT_GT(audiotest::rms(window(wrapped, 0.0, 0.15)), 0.5f);
    // Wrapping may only add at the start; samples before the end stay identical.
    EXPECT_EQ(cut[static_cast<std::size_t>(0.95 * kRate)], wrapped[static_cast<std::size_t>(0.95 * kRate)]);
}

TEST(SoundgenRecipe, PatternsPlaceNotesOnTheBeatGrid) {
    std::string error;
    // 120 beats a minute, a step of half a beat: 0.25 s per token.
    const auto r = RecipeBook().parse(R"({"bpm": 120, "layers": [
        {"wave": "square", "pitch": 1000, "step": 0.5, "pattern": "C4 . - | E4+G4 x X"}]})",
                                      "tune", "Music", &error);
    ASSERT_TRUE(r) << error;
    const auto& notes = r->layers.at(0).notes;
    // C4, the two notes of the chord, x and X. The other tokens make no notes of their own.
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_DOUBLE_EQ(notes[0].at, 0.0);
    EXPECT_NEAR(notes[0].length, 0.225 + 0.25, 1e-9);  // gated, then held one more step
    EXPECT_NEAR(notes[0].freq, noteFrequency("C4"), 1e-3);
    // Each token takes one step and the bar line none, so the chord is the fourth token, at 3 *
    // 0.25 = 0.75 s. Both of its notes share that time.
    EXPECT_DOUBLE_EQ(notes[1].at, 0.75);
    EXPECT_DOUBLE_EQ(notes[2].at, 0.75);
    EXPECT_NEAR(notes[2].freq, noteFrequency("G4"), 1e-3);
    // An x has no pitch of its own and takes the layer's. Its case sets the loudness: 0.7 for x, 1
    // for X.
    EXPECT_EQ(notes[3].freq, 1000.0f);
    EXPECT_FLOAT_EQ(notes[3].velocity, 0.7f);
    EXPECT_FLOAT_EQ(notes[4].velocity, 1.0f);
    EXPECT_DOUBLE_EQ(notes[4].at, 1.25);
}

TEST(SoundgenRecipe, SharedInstrumentsAreOverriddenByTheLayer) {
    const RecipeBook book(R"({"soft": {"wave": "triangle", "gain": 0.3, "env": [0.1, 0.1, 0.5, 0.1]}})");
    std::string error;
    const auto r = book.parse(R"({"layers": [{"use": "soft", "gain": 0.9, "notes": [[0, 0.2, "A4"]]}]})", "x", "SFX", &error);
    ASSERT_TRUE(r) << error;
    // Only the fields the layer names replace the shared ones: gain goes from 0.3 to 0.9, while
    // wave and envelope still come from "soft".
    const Instrument& in = r->layers[0].instrument;
    EXPECT_EQ(in.wave, Wave::Triangle);
    EXPECT_FLOAT_EQ(in.gain, 0.9f);
    EXPECT_FLOAT_EQ(in.env.sustain, 0.5f);
    EXPECT_EQ(r->name, "x");
    EXPECT_EQ(r->folder, "SFX");
}

TEST(SoundgenRecipe, MistakesAreReportedNotGuessed) {
    struct Case {
        const char* json;
        const char* message;
    };
    const RecipeBook book(R"({"soft": {"wave": "sine"}})");
    // Messages are matched by a part of their text, enough to show that the right check fired. A
    // misspelt field such as "gian" has to be an error, or the recipe would quietly play with a
    // default gain.
    for (const Case c : {
             Case{R"({"layers": [{"wave": "sawtooth", "notes": [[0, 0.1, 440]]}]})", "unknown wave"},
             Case{R"({"layers": [{"wave": "sine", "gian": 1, "notes": [[0, 0.1, 440]]}]})", "unknown layer field \"gian\""},
             Case{R"({"layers": [{"use": "loud", "notes": [[0, 0.1, 440]]}]})", "no shared instrument"},
             Case{R"({"layers": [{"pattern": "C4 Q4"}]})", "not a note in the pattern"},
             Case{R"({"layers": [{"notes": [[0, 0.1, "Z9"]]}]})", "not a note"},
             Case{R"({"layers": [{"wave": "sine"}]})", "without notes"},
             Case{R"({"format": "mp3", "layers": []})", "format"},
             Case{R"({"sounds": []})", "needs \"layers\""},
             Case{R"([1, 2])", "JSON object"},
             Case{R"({"layers": [)", "parse"},
         }) {
        std::string error;
        EXPECT_FALSE(book.parse(c.json, "bad", "SFX", &error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(SoundgenRecipe, RenderingScalesToTheLevelAndLoopsLastTheirBars) {
    std::string error;
    const auto r = RecipeBook().parse(R"({"bpm": 120, "bars": 2, "loop": true, "level": 0.5, "layers": [
        {"wave": "sine", "notes": [[0, 0.5, 440, 0.2], [3.8, 0.5, 660, 0.2]]}]})",
                                      "loop", "Music", &error);
    ASSERT_TRUE(r) << error;
    const Clip clip = render(*r);
    // The bars alone set the length. The second note ends at 4.3 s, but a loop must not grow to
    // fit it.
    EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(4.0 * kRate));  // two bars of four beats at 120
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    // Both notes have a velocity of only 0.2, so the mix has to be scaled to bring its peak to the
    // recipe's level.
    EXPECT_NEAR(peak, 0.5f, 1e-5f);
    // The second note runs past the end and comes back at the start.
    EXPECT_GT(audiotest::amplitudeAt(std::span<const float>(clip.samples).subspan(0, 2000), kRate, 660), 0.1f);
}
