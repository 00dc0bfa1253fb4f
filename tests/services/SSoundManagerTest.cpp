/*
 * Pins down how the game's sound manager picks clips, fades between menu and game music, and
 * handles volume, pitch and pauses. Each test gets its own world whose content folder holds tones
 * of known length; the tests call the manager, step frames of 1/60 s and read its players
 * directly. CrossDirection gives the state of the fade: 0 towards the game music, 1 towards the
 * menu music, -1 when none is running. A fade moves the volumes by 1.0 a second, so 60 frames
 * cross the full range.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/backend/openal/OpenALAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/SSoundManager.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/platform/TempFolder.h"

using engine::AudioSource;

namespace {

// A small content folder: the four music tracks, a few effects, and a "coin" in both folders
// (the music folder's one is longer and lower).
class SSoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto music = tmp / "content/sounds/Music";
        const auto sfx = tmp / "content/sounds/SFX";
        audiotest::writeTone(music / "Loop.wav", 220, 2.0f);
        audiotest::writeTone(music / "Loop_Tension.wav", 330, 1.0f);
        audiotest::writeTone(music / "Kipu_Surf.wav", 262, 2.0f);
        audiotest::writeTone(music / "Intro.wav", 392, 1.5f);
        audiotest::writeTone(music / "coin.wav", 440, 0.5f, 44100);
        audiotest::writeTone(sfx / "coin.wav", 880, 0.1f);
        audiotest::writeTone(sfx / "click.wav", 1000, 0.05f);
        audiotest::writeTone(sfx / "Grind.wav", 500, 0.5f);  // not "grind": names are case-sensitive
        audiotest::writeTone(sfx / "colision_1.wav", 300, 0.3f);
        // Has to be in place before the first sound() call, because the manager takes its clips
        // from this service; a test that wants other content replaces the service before calling
        // sound().
        world.setService(std::make_unique<engine::Resources>(tmp / "content"));
    }
    SSoundManager& sound() { return *SSoundManager::GetInstance(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(1.0f / 60);
    }
    // Menu music playing at the target volume, game music stopped: the state after launch.
    void settleOnMenu() {
        // A fade takes at most 1 s at full volume, so 90 frames (1.5 s) see it finished. The
        // ASSERT leaves only this helper: after a failure the calling test still runs on.
        sound().playMenu();
        run(90);
        ASSERT_EQ(sound().CrossDirection, -1);
    }

    // Declared before the world: members are destroyed in reverse order, so the world goes while
    // the folder object still exists.
    TempFolder tmp;
    engine::World world;
};

TEST_F(SSoundManagerTest, CreatesFivePlayersAndBindsTheMusic) {
    SSoundManager& s = sound();
    EXPECT_EQ(&s, SSoundManager::GetInstance());
    EXPECT_EQ(s.name(), "SSoundManager");
    const auto players = s.gameObject().getComponents<AudioSource>();
    ASSERT_EQ(players.size(), 5u);
    EXPECT_EQ(players[0], s.m_SourceFX.get());
    EXPECT_EQ(players[1], s.m_SourceMusic.get());
    EXPECT_EQ(players[2], s.m_SourceMusicIntro.get());
    EXPECT_EQ(players[3], s.m_SourceMusicTension.get());
    EXPECT_EQ(players[4], s.m_SourceMenu.get());
    EXPECT_TRUE(s.m_SourceMusic->loop());
    EXPECT_TRUE(s.m_SourceMenu->loop());
    EXPECT_FALSE(s.m_SourceFX->loop());
    EXPECT_FALSE(s.m_SourceMusicIntro->loop());
    EXPECT_FALSE(s.m_SourceMusicTension->loop());
    EXPECT_EQ(s.m_SourceMusic->clip()->name(), "Loop");
    EXPECT_EQ(s.m_SourceMusicTension->clip()->name(), "Loop_Tension");
    EXPECT_EQ(s.m_SourceMenu->clip()->name(), "Kipu_Surf");
    EXPECT_EQ(s.m_SourceMusicIntro->clip()->name(), "Intro");
    EXPECT_FALSE(s.m_SourceFX->clip());
    for (AudioSource* p : players) EXPECT_FALSE(p->isPlaying());
    std::vector<std::string> names;
    for (const auto& c : s.m_ListAudioClips) names.push_back(c->name());
    // The music folder's five clips come before the four effects, and within a folder capitals
    // sort ahead of small letters: "Loop_Tension" before "coin", "Grind" before "click". Lookup by
    // name depends on this order when a name occurs twice.
    EXPECT_EQ(names, (std::vector<std::string>{"Intro", "Kipu_Surf", "Loop", "Loop_Tension", "coin", "Grind", "click",
                                               "coin", "colision_1"}));
    EXPECT_FLOAT_EQ(s.getLengthMusic(), 2.0f);
    EXPECT_EQ(s.m_ArraySounds[TS_CARD_FLIP2], "Card_flip_2");
    EXPECT_EQ(s.m_ArraySounds[SFX_COMPRA], "SFX_Compra");
}

TEST_F(SSoundManagerTest, SurvivesSceneChanges) {
    world.registerScene("Other", [](engine::World&) {});
    SSoundManager* s = &sound();
    world.loadScene("Other");
    run(1);
    EXPECT_EQ(SSoundManager::GetInstance(), s);
    EXPECT_NE(engine::GameObject::Find("SSoundManager"), nullptr);
}

TEST_F(SSoundManagerTest, IsReadyAtOnceWhenFirstAskedForDuringASceneBuild) {
    // The manager has to be usable inside the build callback, before any frame has run. The ASSERT
    // returns from the lambda only. Afterwards, exactly five players show that the set-up did not
    // run a second time.
    world.build([&] {
        SSoundManager* s = SSoundManager::GetInstance();
        ASSERT_TRUE(s->m_SourceMusic);
        s->setVolumeMusic(0.2f);
    });
    EXPECT_FLOAT_EQ(sound().m_SourceMusic->volume(), 0.2f);
    EXPECT_EQ(sound().gameObject().getComponents<AudioSource>().size(), 5u);
}

TEST_F(SSoundManagerTest, LookupTakesTheFirstClipOfTheNameMusicFolderFirst) {
    SSoundManager& s = sound();
    ASSERT_TRUE(s.getAudioClip(TS_NUT));
    EXPECT_FLOAT_EQ(s.getAudioClip(TS_NUT)->length(), 0.5f);  // the music folder's coin
    EXPECT_TRUE(s.getAudioClip(TS_CLICK));
    EXPECT_FALSE(s.getAudioClip(TS_GRIND));  // only "Grind" exists
    // The names fill indices 0 to 71, so 72 is the first value past the table and -1 lies before
    // it; both must give no clip.
    EXPECT_FALSE(s.getAudioClip(static_cast<TypeSound>(72)));
    EXPECT_FALSE(s.getAudioClip(static_cast<TypeSound>(-1)));
}

TEST_F(SSoundManagerTest, AMissingClipPlaysNothingAndLogsNothing) {
    SSoundManager& s = sound();
    engine::log::ScopedCapture log;
    s.playSoundFX(TS_GRIND);
    s.playSoundFX(TS_KEY_FOUND);
    s.playSoundFX(static_cast<TypeSound>(500));
    EXPECT_EQ(s.m_SourceFX->oneShotsActive(), 0);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(SSoundManagerTest, MissingMusicStaysSilentAndTheFadeStillEnds) {
    TempFolder empty;
    std::filesystem::create_directories(empty / "sounds/SFX");
    // Replaces the service from SetUp before the manager exists, so it finds an SFX folder without
    // clips and no Music folder at all. The length of the absent music then reads as 0.
    world.setService(std::make_unique<engine::Resources>(empty.path()));
    SSoundManager& s = sound();
    EXPECT_FALSE(s.m_SourceMusic->clip());
    EXPECT_FLOAT_EQ(s.getLengthMusic(), 0.0f);
    s.playMusic();
    run(90);
    EXPECT_FALSE(s.m_SourceMusic->isPlaying());
    EXPECT_EQ(s.CrossDirection, -1);
}

TEST_F(SSoundManagerTest, EffectsOverlapOnOnePlayerAndStopCutsThemAll) {
    SSoundManager& s = sound();
    s.playSoundFX(TS_NUT);
    s.playSoundFX(TS_CRASH_1);
    EXPECT_EQ(s.m_SourceFX->oneShotsActive(), 2);
    s.stopSoundSFX();
    EXPECT_EQ(s.m_SourceFX->oneShotsActive(), 0);
}

TEST_F(SSoundManagerTest, CrossFadesFromMenuToGameInRealTimeEvenWhenFrozen) {
    SSoundManager& s = sound();
    settleOnMenu();
    EXPECT_TRUE(s.m_SourceMenu->isPlaying());
    EXPECT_FALSE(s.m_SourceMusic->isPlaying());
    EXPECT_FLOAT_EQ(s.m_SourceMenu->volume(), 1.0f);
    EXPECT_FLOAT_EQ(s.m_SourceMusic->volume(), 0.0f);

    // The fade has to run on unscaled time: with a scale of 0, scaled time would add nothing per
    // frame and the volumes would stay at 1 and 0.
    world.timeState().timeScale = 0;  // a paused game
    s.playMusic();
    EXPECT_EQ(s.CrossDirection, 0);
    run(30);
    EXPECT_TRUE(s.m_SourceMusic->isPlaying());
    EXPECT_NEAR(s.m_SourceMenu->volume(), 0.5f, 0.01f);
    EXPECT_NEAR(s.m_SourceMusic->volume(), 0.5f, 0.01f);
    EXPECT_NEAR(s.m_SourceMusicTension->volume(), 0.5f, 0.01f);
    EXPECT_FALSE(s.m_SourceMusicTension->isPlaying());  // follows the level, never started by a fade
    // 62 frames in all, two more than the fade's 60, leave room for rounding in the summed steps.
    // The end volumes are compared exactly because the fade must land on 0 and 1, not near them.
    run(32);
    EXPECT_EQ(s.CrossDirection, -1);
    EXPECT_FALSE(s.m_SourceMenu->isPlaying());
    EXPECT_EQ(s.m_SourceMenu->volume(), 0.0f);
    EXPECT_EQ(s.m_SourceMusic->volume(), 1.0f);
    EXPECT_EQ(s.m_SourceMusicTension->volume(), 1.0f);
}

// The ride's first half second, or just after a game over: the fade is under way when the
// game pauses, and the paused music waits where it was instead of starting over.
TEST_F(SSoundManagerTest, AFadeLeavesMusicThatThePauseHoldsWhereItWas) {
    SSoundManager& s = sound();
    settleOnMenu();
    for (bool towardsGame : {true, false}) {
        SCOPED_TRACE(towardsGame ? "towards the game music" : "towards the menu music");
        AudioSource* rising = towardsGame ? s.m_SourceMusic.get() : s.m_SourceMenu.get();
        if (towardsGame) s.playMusic(); else s.playMenu();
        run(30);
        ASSERT_TRUE(rising->isPlaying());
        const float at = rising->time();
        ASSERT_GT(at, 0.3f);
        s.pauseMusic();
        run(20);
        EXPECT_TRUE(rising->isPaused());
        EXPECT_NEAR(rising->time(), at, 0.02f);
        s.resumeMusic();
        run(60);
        EXPECT_TRUE(rising->isPlaying());
        // The pause came about 0.5 s into the track, and 60 more frames bring it to about 1.5 s.
        // That is short of the 2 s clip's end, so looping cannot have wrapped the position back to
        // a smaller number.
        EXPECT_GT(rising->time(), at + 0.5f);
        EXPECT_EQ(s.CrossDirection, -1);
    }
}

TEST_F(SSoundManagerTest, ANewDirectionCarriesOnFromTheCurrentVolumes) {
    SSoundManager& s = sound();
    settleOnMenu();
    s.playMusic();
    run(15);  // a quarter of the way
    s.playMenu();
    run(6);
    // After 15 frames the volumes stood at 0.75 for the menu and 0.25 for the game; 6 frames the
    // other way move each by 0.1. A fade that restarted from its ends would miss both values.
    EXPECT_NEAR(s.m_SourceMenu->volume(), 0.85f, 0.01f);
    EXPECT_NEAR(s.m_SourceMusic->volume(), 0.15f, 0.01f);
    run(20);
    EXPECT_EQ(s.CrossDirection, -1);
    EXPECT_FALSE(s.m_SourceMusic->isPlaying());
}

TEST_F(SSoundManagerTest, TheFadeEndsOnlyWhenBothPlayersHaveArrived) {
    SSoundManager& s = sound();
    settleOnMenu();
    s.m_SourceMenu->setVolume(0.2f);  // someone turned the menu music down by hand
    s.playMusic();
    // From 0.2 the menu needs 12 frames to reach 0, while the game music is only at 0.25 after
    // these 15. The fade may stop the silent player, but must stay under way for the other.
    run(15);
    EXPECT_EQ(s.m_SourceMenu->volume(), 0.0f);
    EXPECT_FALSE(s.m_SourceMenu->isPlaying());
    EXPECT_EQ(s.CrossDirection, 0);  // the game music is still rising
    run(50);
    EXPECT_EQ(s.m_SourceMusic->volume(), 1.0f);
    EXPECT_EQ(s.CrossDirection, -1);
}

TEST_F(SSoundManagerTest, PlayMenuFadesTheGameMusicOutOverTargetOverSpeedSeconds) {
    SSoundManager& s = sound();
    s.setVolumeMusic(0.6f);
    settleOnMenu();
    s.playMusic();
    run(60);
    ASSERT_EQ(s.CrossDirection, -1);
    ASSERT_FLOAT_EQ(s.m_SourceMusic->volume(), 0.6f);
    s.playMenu();
    EXPECT_EQ(s.CrossDirection, 1);
    EXPECT_FALSE(s.m_SourceMenu->isPlaying());  // nothing happens at the call itself
    // 18 frames are 0.3 s, half of a fade to 0.6, so the two volumes meet at 0.3. The 19 frames
    // that follow pass the 36 needed in all.
    run(18);
    EXPECT_NEAR(s.m_SourceMenu->volume(), 0.3f, 0.01f);
    EXPECT_NEAR(s.m_SourceMusic->volume(), 0.3f, 0.01f);
    run(19);
    EXPECT_EQ(s.m_SourceMusic->volume(), 0.0f);
    EXPECT_EQ(s.m_SourceMusicTension->volume(), 0.0f);
    EXPECT_FALSE(s.m_SourceMusic->isPlaying());
    EXPECT_TRUE(s.m_SourceMenu->isPlaying());
    EXPECT_FLOAT_EQ(s.m_SourceMenu->volume(), 0.6f);
    EXPECT_EQ(s.CrossDirection, -1);
    // A player a fade stopped starts again from its beginning.
    s.playMusic();
    run(1);
    EXPECT_LT(s.m_SourceMusic->time(), 0.05f);
}

TEST_F(SSoundManagerTest, WithTheMusicAtZeroTheFadeEndsWhenTheMenuIsSilent) {
    SSoundManager& s = sound();
    settleOnMenu();
    // Puts the players at 0 at once, so both ends of the next fade are already reached and a
    // single frame completes it. The game music is still started, only at volume 0.
    s.setVolumeMusic(0);
    s.playMusic();
    run(1);
    EXPECT_FALSE(s.m_SourceMenu->isPlaying());
    EXPECT_EQ(s.m_SourceMenu->volume(), 0.0f);
    EXPECT_EQ(s.m_SourceMusic->volume(), 0.0f);
    EXPECT_TRUE(s.m_SourceMusic->isPlaying());
    EXPECT_EQ(s.CrossDirection, -1);
}

TEST_F(SSoundManagerTest, VolumesGoToTheirOwnPlayers) {
    SSoundManager& s = sound();
    s.setVolumeMusic(0.3f);
    EXPECT_FLOAT_EQ(s.targetVolumen, 0.3f);
    for (AudioSource* p : {s.m_SourceMusic.get(), s.m_SourceMenu.get(), s.m_SourceMusicTension.get(), s.m_SourceMusicIntro.get()})
        EXPECT_FLOAT_EQ(p->volume(), 0.3f);
    EXPECT_FLOAT_EQ(s.getVolumeFX(), 1.0f);
    s.setVolumeFX(0.6f);
    EXPECT_FLOAT_EQ(s.getVolumeFX(), 0.6f);
    EXPECT_FLOAT_EQ(s.m_SourceFX->volume(), 0.6f);
    EXPECT_FLOAT_EQ(s.m_SourceMusic->volume(), 0.3f);
}

TEST_F(SSoundManagerTest, SlowMotionPitchGoesToEffectsAndMusicSeparately) {
    SSoundManager& s = sound();
    s.setPitchFX(0.75f);
    EXPECT_FLOAT_EQ(s.getPitchFX(), 0.75f);
    EXPECT_FLOAT_EQ(s.getPitchMusic(), 1.0f);
    s.setPitchMusic(0.75f);
    for (AudioSource* p : {s.m_SourceMusic.get(), s.m_SourceMenu.get(), s.m_SourceMusicTension.get(), s.m_SourceMusicIntro.get()})
        EXPECT_FLOAT_EQ(p->pitch(), 0.75f);
    EXPECT_FLOAT_EQ(s.getPitchMusic(), 0.75f);
    s.setPitchFX(1.0f);
    s.setPitchMusic(1.0f);
    EXPECT_FLOAT_EQ(s.getPitchFX(), 1.0f);
    EXPECT_FLOAT_EQ(s.getPitchMusic(), 1.0f);
}

TEST_F(SSoundManagerTest, SlowMotionIsHeardOnEffectsAlreadySounding) {
    auto device = engine::OpenALAudioDevice::openLoopback(44100);
    ASSERT_TRUE(device);
    engine::AudioSystem::install(world, device);
    SSoundManager& s = sound();
    s.playSoundFX(TS_NUT);  // the 440 Hz coin of the music folder
    EXPECT_NEAR(audiotest::toneFrequency(device->render(4410), 44100), 440.0f, 3.0f);
    s.setPitchFX(0.75f);
    // 440 Hz times 0.75 is 330 Hz. The two renders use up 0.1 s and then 0.15 s of the 0.5 s coin
    // (0.2 s of output at three-quarter speed), so the tone is still sounding when it is stopped.
    EXPECT_NEAR(audiotest::toneFrequency(device->render(8820), 44100), 330.0f, 3.0f);
    s.stopSoundSFX();
    EXPECT_LT(audiotest::rms(device->render(4410)), 1e-4f);
}

TEST_F(SSoundManagerTest, PauseAndStopLeaveTheIntroAlone) {
    SSoundManager& s = sound();
    s.playMusicIntro();
    s.playMusic();
    // Ten frames are about 0.17 s, well inside the 1.5 s intro, so it cannot have ended by itself
    // while the checks below expect it to be playing.
    run(10);
    s.pauseMusic();
    EXPECT_TRUE(s.m_SourceMusic->isPaused());
    EXPECT_TRUE(s.m_SourceMusicIntro->isPlaying());
    s.resumeMusic();
    EXPECT_TRUE(s.m_SourceMusic->isPlaying());
    s.stopMusic();
    EXPECT_FALSE(s.m_SourceMusic->isPlaying());
    EXPECT_FALSE(s.m_SourceMusic->isPaused());
    EXPECT_TRUE(s.m_SourceMusicIntro->isPlaying());
    s.stopMusicIntro();
    EXPECT_FALSE(s.m_SourceMusicIntro->isPlaying());
}

TEST_F(SSoundManagerTest, TensionPlaysOnceFromTheStartAtTheMusicVolume) {
    SSoundManager& s = sound();
    s.setVolumeMusic(0.4f);
    s.m_SourceMusicTension->setVolume(0.1f);
    s.playTension();
    EXPECT_TRUE(s.m_SourceMusicTension->isPlaying());
    EXPECT_FLOAT_EQ(s.m_SourceMusicTension->volume(), 0.4f);
    run(30);
    s.playTension();
    EXPECT_LT(s.m_SourceMusicTension->time(), 0.01f);
    // Counted from the restart just above: 61 frames are about 1.02 s, just past the end of the 1
    // s clip. A looping player would still report that it is playing here.
    run(61);  // the one-second track has ended and does not come round again
    EXPECT_FALSE(s.m_SourceMusicTension->isPlaying());
    s.playTension();
    s.stopTension();
    EXPECT_FALSE(s.m_SourceMusicTension->isPlaying());
}

TEST_F(SSoundManagerTest, OperationsCanBeCalledByName) {
    SSoundManager& s = sound();
    // The method is found by its name and the arguments travel as a list of values, so the enum
    // goes in as a plain int. Renaming either method breaks callers like these without a compile
    // error.
    s.gameObject().sendMessage("setVolumeMusic", {0.25f});
    s.gameObject().sendMessage("playSoundFX", {static_cast<int>(TS_CLICK)});
    EXPECT_FLOAT_EQ(s.targetVolumen, 0.25f);
    EXPECT_EQ(s.m_SourceFX->oneShotsActive(), 1);
}

}  // namespace
