/*
 * Checks the tutorial steps: the flag values, the search for a step by flag, and the replacement
 * of step texts by translation ids. The last part needs a languages folder in place before
 * TrUpdate runs, and it reloads the table from that folder to see what was registered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "progress/TutorialData.h"
#include "tests/progress/TranslationTestFixture.h"

namespace {

using Flag = TutorialData::TutorialFlag;

TEST(TutorialData, FlagsAreOneBitEach) {
    const Flag all[] = {TutorialData::SALTO,   TutorialData::COLISION,  TutorialData::CHARCO,     TutorialData::GIRO,
                        TutorialData::ESCAPA,  TutorialData::TRUCOS,    TutorialData::GRINDEA,    TutorialData::CUEVAS,
                        TutorialData::MEJORAS, TutorialData::PERSONAJE, TutorialData::LLAVE,      TutorialData::COFRES,
                        TutorialData::DESBLOQUEA, TutorialData::CARRO};
    // Counting starts at 2, so no flag uses bit 0. Doubling gives CHARCO, the third, 8 and
    // DESBLOQUEA, the thirteenth, 8192, which is how the combined mask comes to 8200.
    int expected = 2;
    for (Flag f : all) {
        EXPECT_EQ(static_cast<int>(f), expected);
        expected *= 2;
    }
    // Puddle and chest hints already shown.
    EXPECT_EQ(TutorialData::CHARCO | TutorialData::DESBLOQUEA, 8200);
}

// GIRO is listed twice and the earlier step wins; a flag without a step gives null, so callers
// must check the result.
TEST(TutorialData, TheFirstStepOfAFlagIsUsed) {
    TutorialData t;
    t.tutorial = {{TutorialData::GIRO, "a", "", ""}, {TutorialData::CHARCO, "b", "", ""}, {TutorialData::GIRO, "c", "", ""}};
    ASSERT_NE(t.find(TutorialData::GIRO), nullptr);
    EXPECT_EQ(t.find(TutorialData::GIRO)->UpperText, "a");
    EXPECT_EQ(t.find(TutorialData::CARRO), nullptr);
}

class TutorialDataTexts : public TranslationFixture {};

TEST_F(TutorialDataTexts, UpperTextsThenBottomTextsBecomeIdsByStep) {
    // An empty folder is enough for TrUpdate to have a table to register texts in.
    std::filesystem::create_directories(languages());
    TutorialData t;
    t.tutorial = {{TutorialData::CHARCO, "Mud!", "mud", "Tap quickly."},
                  {TutorialData::GIRO, "", "spin", "Hold to spin."},
                  {TutorialData::LLAVE, "A key!", "key", ""}};
    // The number in an id is the step's index, not a running count. Step 1 has no upper text, so
    // it stays empty and TutorialDataT1 is never made.
    t.TrUpdate();
    EXPECT_EQ(t.tutorial[0].UpperText, "TutorialDataT0");
    EXPECT_EQ(t.tutorial[1].UpperText, "");
    EXPECT_EQ(t.tutorial[2].UpperText, "TutorialDataT2");
    EXPECT_EQ(t.tutorial[0].BottomText, "TutorialDataB0");
    EXPECT_EQ(t.tutorial[1].BottomText, "TutorialDataB1");
    EXPECT_EQ(t.tutorial[2].BottomText, "");

    // Loading afresh from the folder shows that the texts reached the disk. Their order shows two
    // passes, all upper texts before the bottom ones.
    auto data = TranslationData::load(languages());
    ASSERT_TRUE(data.has_value());
    std::vector<std::string> ids;
    for (const auto& e : data->OriginalText.translations) ids.push_back(e.stringId);
    EXPECT_EQ(ids, (std::vector<std::string>{"TutorialDataT0", "TutorialDataT2", "TutorialDataB0", "TutorialDataB1"}));
}

}  // namespace
