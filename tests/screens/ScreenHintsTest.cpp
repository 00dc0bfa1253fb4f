// The first-time hint cards of the menu screens: the workshop's, the garage's and the chests'
// each show on the first visit over the screen, freeze it until Enter (or a tap) closes them,
// are saved as seen, and never show again.
#include <gtest/gtest.h>

#include "engine/scene/Time.h"
#include "progress/SSaveLoad.h"
#include "progress/TutorialData.h"
#include "ride/UITutorial.h"
#include "tests/screens/ScreenFixture.h"

namespace {

class ScreenHintsTest : public screentest::ScreenFixture {};

TEST_F(ScreenHintsTest, EachMenuScreenShowsItsHintOnceOverItself) {
    struct Case {
        const char* scene;
        const char* press;  // what brings the hint on, after the screen opens; "" for the opening
        TutorialData::TutorialFlag flag;
    };
    const Case cases[] = {
        {"WorkShop", "", TutorialData::MEJORAS},
        {"WorkShop", "WorkShop/GarageTab", TutorialData::CARRO},
        {"ChestMarket", "", TutorialData::DESBLOQUEA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag == TutorialData::CARRO ? "the garage" : c.scene);
        save().tutorialState = ~0 & ~c.flag;
        open(c.scene);
        if (*c.press) {
            ASSERT_TRUE(press(c.press));
        }
        run(0.7f);  // the card has slid in
        UITutorial* card = UITutorial::instance();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isShowing());
        EXPECT_EQ(engine::Time::timeScale(), 0) << "the screen waits under the card";
        EXPECT_TRUE(save().tutorialState & c.flag);

        key(engine::KeyCode::Return);
        run(0.7f);
        EXPECT_FALSE(card->isShowing());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        SGamePackageSaveNew::dropCurrent();
        SSaveLoad::load();
        EXPECT_TRUE(save().tutorialState & c.flag) << "saved as seen";

        open(c.scene);
        if (*c.press) {
            ASSERT_TRUE(press(c.press));
        }
        run(0.7f);
        EXPECT_FALSE(UITutorial::instance()->isShowing()) << "shown once";
    }
}

}  // namespace
