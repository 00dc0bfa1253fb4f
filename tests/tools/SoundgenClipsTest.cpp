// The game's own recipes: every clip the sound service names is made, decodes, and sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Storage.h"
#include "services/SSoundManager.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/platform/TempFolder.h"
#include "tools/soundgen/Soundgen.h"

namespace {

// Runs the sound generator over the game's real recipes and over tiny recipe folders built on the
// spot, then judges the files it leaves on disk. The first three tests share one generation
// through made(), decoding the clips back with the engine's own loader where they look at sound.
// The last two call generateAll on folders of their own, so their stale files and broken recipe
// never touch the shared run.
const std::filesystem::path kRecipes = std::filesystem::path(KIPU_SOURCE_DIR) / "content/sounds/recipes";
// Membership decides both the folder a clip must land in and the length range it is held to. A new
// music recipe has to be listed here, or it is expected in "SFX" and at most 2 seconds long.
const std::set<std::string> kMusic = {"Loop", "Loop_Tension", "Kipu_Surf", "Intro"};
// Clips no sound name asks for: the carts' engine loops, which the carts name themselves.
const std::set<std::string> kEngineLoops = {"motorCarrito", "motorTurbo"};

// Keeps the output folder together with the clips, whose paths point into it. The constructor
// cannot use ASSERT_TRUE, so a failure is stored in ok and error for the tests to assert.
struct Made {
    TempFolder out;
    std::vector<soundgen::Made> clips;
    std::string error;
    bool ok = false;
    Made() { ok = soundgen::generateAll(kRecipes, out.path(), &clips, &error); }
};

// The static is built on the first call, so the costly run happens once, whichever test comes
// first or is run alone.
const Made& made() {
    static const Made m;
    return m;
}

}  // namespace

TEST(SoundgenClips, EveryNamedSoundIsMadeInItsFolder) {
    ASSERT_TRUE(made().ok) << made().error;
    const SSoundManager names;
    std::set<std::string> expected(names.m_ArraySounds.begin(), names.m_ArraySounds.end());
    // The set drops repeated names, so this counts distinct ones. A sound added to the service
    // changes this number and the one at the end of the test.
    ASSERT_EQ(expected.size(), 72u);
    expected.insert(kEngineLoops.begin(), kEngineLoops.end());
    std::set<std::string> got;
    for (const auto& m : made().clips) {
        got.insert(m.name);
        const std::string folder = m.file.parent_path().filename().string();
        EXPECT_EQ(folder, kMusic.count(m.name) ? "Music" : "SFX") << m.name;
        EXPECT_TRUE(std::filesystem::is_regular_file(m.file)) << m.file;
    }
    EXPECT_EQ(got, expected);
    // The set comparison hides a clip made twice under one name; the count shows it: 72 named
    // sounds plus 2 engine loops is 74.
    EXPECT_EQ(made().clips.size(), 72u + kEngineLoops.size());
}

TEST(SoundgenClips, EveryClipDecodesWithAPlausibleLengthAndSound) {
    ASSERT_TRUE(made().ok) << made().error;
    std::map<std::vector<float>, std::string> seen;
    for (const auto& m : made().clips) {
        const auto clip = engine::AudioClip::load(m.file);
        ASSERT_TRUE(clip) << m.file;
        EXPECT_EQ(clip->name(), m.name);
        EXPECT_EQ(clip->channels(), 1) << m.name;
        EXPECT_EQ(clip->frequency(), 22050) << m.name;
        if (kMusic.count(m.name)) {
            EXPECT_GE(clip->length(), 2.5f) << m.name;
            EXPECT_LE(clip->length(), 15.0f) << m.name;
        } else {
            EXPECT_GE(clip->length(), 0.02f) << m.name;
            EXPECT_LE(clip->length(), 2.0f) << m.name;
        }
        float peak = 0;
        for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
        // Heard, and mixed with room to spare: many clips sound at once over the music, and
        // none may reach full scale alone. The engine's loops murmur under everything.
        const bool murmur = kEngineLoops.count(m.name) > 0;
        EXPECT_GT(peak, murmur ? 0.05f : 0.1f) << m.name;
        EXPECT_LE(peak, 0.5f) << m.name;
        // A single click would pass the peak check, so the average level is tested as well.
        EXPECT_GT(audiotest::rms(clip->samples()), murmur ? 0.005f : 0.02f) << m.name;
        // No two names share one sound.
        std::vector<float> head(clip->samples().begin(),
                                clip->samples().begin() + static_cast<long>(std::min<std::size_t>(clip->samples().size(), 4096)));
        // The key is the first 4096 samples, about 0.19 s at 22050 Hz, or the whole clip if
        // shorter. Clips that differ only later still count as the same. When the key exists,
        // emplace leaves the old entry, so the message names the earlier clip.
        auto [it, fresh] = seen.emplace(head, m.name);
        EXPECT_TRUE(fresh) << m.name << " sounds exactly like " << it->second;
    }
}

TEST(SoundgenClips, TheMusicLoopsLastWholeBars) {
    ASSERT_TRUE(made().ok) << made().error;
    // Beats a minute and bars of each loop, as their recipes set them.
    const std::map<std::string, std::pair<double, int>> loops = {{"Kipu_Surf", {132, 4}}, {"Loop", {150, 8}}, {"Loop_Tension", {176, 4}}};
    for (const auto& m : made().clips) {
        auto it = loops.find(m.name);
        if (it == loops.end()) continue;
        // Bars times 4 beats times 60 over the tempo: "Loop" gives 8 * 4 * 60 / 150 = 12.8 s. A
        // length off the bar would make the beat stumble at each repeat.
        const double expected = it->second.second * 4 * 60.0 / it->second.first;
        EXPECT_NEAR(engine::AudioClip::load(m.file)->length(), expected, 0.01) << m.name;
    }
}

TEST(SoundgenClips, AnotherRunClearsClipsItNoLongerMakes) {
    TempFolder tmp;
    std::filesystem::create_directories(tmp / "recipes/SFX");
    engine::Storage(tmp / "recipes/SFX").writeFile(tmp / "recipes/SFX/beep.json",
                                                    R"({"layers": [{"wave": "sine", "notes": [[0, 0.1, 440]]}]})");
    // One leftover of each format, the second in a folder this run has no recipes for, so clearing
    // must not depend on what is made.
    audiotest::writeTone(tmp / "out/SFX/stale.wav", 440, 0.1f);
    audiotest::writeTone(tmp / "out/Music/old.ogg", 440, 0.1f);
    std::string error;
    ASSERT_TRUE(soundgen::generateAll(tmp / "recipes", tmp / "out", nullptr, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(tmp / "out/SFX/stale.wav"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "out/Music/old.ogg"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "out/SFX/beep.wav"));
}

TEST(SoundgenClips, ABadRecipeStopsTheRunNamingTheFile) {
    TempFolder tmp;
    std::filesystem::create_directories(tmp / "recipes/SFX");
    engine::Storage(tmp / "recipes/SFX").writeFile(tmp / "recipes/SFX/broken.json", R"({"layers": [{"wave": "kazoo"}]})");
    std::string error;
    // "kazoo" is no known wave; the error must give both the file and the reason, since one run
    // covers many recipes.
    EXPECT_FALSE(soundgen::generateAll(tmp / "recipes", tmp / "out", nullptr, &error));
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown wave"), std::string::npos) << error;
}
