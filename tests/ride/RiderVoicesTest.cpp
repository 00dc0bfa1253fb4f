/*
 * Checks which voices the riders' sound manager picks, and how often. The choosing methods return
 * an optional sound, so most tests call them thousands of times and compare the observed share
 * with the expected one within a tolerance. The last test goes through the playing methods instead
 * and watches the count of active one-shots in the sound service, the only effect visible from
 * outside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/scene/World.h"
#include "ride/ManagerCharactersSound.h"
#include "services/SSoundManager.h"

namespace {

class RiderVoicesTest : public ::testing::Test {
protected:
    // The frequency checks depend on random draws, so a fixed seed is set before each test body.
    void SetUp() override { world.setSeed(2024); }

    static bool among(TypeSound s, const std::vector<TypeSound>& list) {
        return std::find(list.begin(), list.end(), s) != list.end();
    }

    engine::World world;
    // Must stay declared after world: members are initialised in declaration order and this
    // initialiser already uses it.
    ManagerCharactersSound& voices = world.createObject("ManagerCharactersSound").addComponent<ManagerCharactersSound>();
};

TEST_F(RiderVoicesTest, CandidatesPutTheTitleCharacterFirst) {
    using V = std::vector<playerRunning>;
    EXPECT_EQ(ManagerCharactersSound::candidates(PR_KIPU), (V{PR_KIPU}));
    EXPECT_EQ(ManagerCharactersSound::candidates(PR_WADO), (V{PR_KIPU, PR_WADO}));
    EXPECT_EQ(ManagerCharactersSound::candidates(PR_TULI), (V{PR_KIPU, PR_TULI}));
    EXPECT_EQ(ManagerCharactersSound::candidates(PR_BOTH), (V{PR_KIPU, PR_TULI, PR_WADO}));
    EXPECT_EQ(ManagerCharactersSound::candidates(PR_KEY), (V{PR_KIPU}));
}

TEST_F(RiderVoicesTest, LandingSpeaksThreeTimesInElevenAndOnlyWithTheRidersAboard) {
    constexpr int kDraws = 22000;
    int spoke = 0;
    for (int i = 0; i < kDraws; ++i) {
        auto sound = voices.chooseLandingSound(PR_WADO);
        if (!sound) continue;
        ++spoke;
        EXPECT_TRUE(among(*sound, voices.nameLandingCarKipu) || among(*sound, voices.nameLandingCarWado)) << *sound;
    }
    // Of 22000 draws about 6000 should speak; the tolerance allows roughly 264 either way.
    EXPECT_NEAR(spoke / static_cast<double>(kDraws), 3.0 / 11, 0.012);
}

TEST_F(RiderVoicesTest, ForcedJumpAlwaysSpeaksAndAnUnforcedOneLikeALanding) {
    int unforced = 0;
    for (int i = 0; i < 11000; ++i) {
        auto forced = voices.chooseJumpSound(PR_KIPU, true);
        ASSERT_TRUE(forced);
        EXPECT_TRUE(among(*forced, voices.nameJumpCarKipu)) << *forced;
        if (voices.chooseJumpSound(PR_KIPU, false)) ++unforced;
    }
    EXPECT_NEAR(unforced / 11000.0, 3.0 / 11, 0.015);
}

TEST_F(RiderVoicesTest, WithBothAboardEachRiderSpeaksAThirdOfTheTime) {
    std::map<char, int> byRider;
    std::map<TypeSound, int> bySound;
    constexpr int kDraws = 12000;
    for (int i = 0; i < kDraws; ++i) {
        // Dereferenced without a check, which relies on a forced jump returning a sound.
        TypeSound s = *voices.chooseJumpSound(PR_BOTH, true);
        ++bySound[s];
        // Separate ifs rather than else-ifs, so a sound listed under two riders would count for
        // both and push the shares off a third.
        if (among(s, voices.nameJumpCarKipu)) ++byRider['K'];
        if (among(s, voices.nameJumpCarTuli)) ++byRider['T'];
        if (among(s, voices.nameJumpCarWado)) ++byRider['W'];
    }
    for (char rider : {'K', 'T', 'W'}) EXPECT_NEAR(byRider[rider] / double(kDraws), 1.0 / 3, 0.02) << rider;
    EXPECT_EQ(bySound.size(), 4u + 3u + 3u);  // every voice of every rider turns up
}

TEST_F(RiderVoicesTest, VoicesPlayAsEffectsOfTheSoundService) {
    SSoundManager* sound = SSoundManager::GetInstance();
    ASSERT_TRUE(sound->m_SourceFX);
    EXPECT_EQ(sound->m_SourceFX->oneShotsActive(), 0);
    voices.jumpPlayersSound(PR_TULI, true);
    EXPECT_EQ(sound->m_SourceFX->oneShotsActive(), 1);
    int landings = 0;
    for (int i = 0; i < 40; ++i) {
        // Compared per call, so a silent landing adds nothing; 40 landings at 3 in 11 give about
        // 11.
        const int before = sound->m_SourceFX->oneShotsActive();
        voices.landingPlayersSound(PR_BOTH);
        if (sound->m_SourceFX->oneShotsActive() > before) ++landings;
    }
    EXPECT_GT(landings, 2);
    EXPECT_LT(landings, 25);
}

}  // namespace
