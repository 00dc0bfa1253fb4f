// The workshop and the garage worked as a player works them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progress/SSaveLoad.h"
#include "progress/WorkshopData.h"
#include "progress/permanentVariables.h"
#include "screens/UIGarage.h"
#include "screens/UIWorkshopVariables.h"
#include "services/SScenesManager.h"
#include "tests/screens/ScreenFixture.h"

namespace {

const char* const kGrid = "WorkShop/WorkshopContainer/Grid/";
const char* const kPanel = "WorkShop/WorkshopContainer/Panel/";

// Every test starts with the workshop opened on zero nuts. A test that needs another balance or
// level changes the save and opens the scene again, because the grid takes its arrows and
// backgrounds from the save when it is built.
class WorkshopScreenTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        save().player_nuts = 0;
        open("WorkShop");
    }
    // Dereferences the search result directly, so a scene that holds the component must be open
    // when this is called.
    UIWorkshopVariables& workshop() { return *world.findObjectOfType<UIWorkshopVariables>(); }
    const WorkshopData& table() { return *WorkshopData::Load(); }
    // For cell 3 this gives "WorkShop/WorkshopContainer/Grid/Cell3"; a child such as "/Arrow" or
    // "/Tick" is appended by the caller.
    std::string cell(int c) { return std::string(kGrid) + "Cell" + std::to_string(c); }
    engine::Button& buy() { return *find(std::string(kPanel) + "BuyButton")->getComponent<engine::Button>(); }
    // Opens a cell's panel as a player does, and comes back to the grid.
    void openPanel(int c) { ASSERT_TRUE(press(cell(c))); }
    // Escape means "back to the grid" only while a panel is open. On the grid the same key leaves
    // the workshop, so do not call this twice in a row.
    void backToGrid() { key(engine::KeyCode::Escape); }
};

// Each price is tried with exactly enough nuts and with one nut less, which pins the comparison to
// "at least the price" in the grid's arrow, in the text colour and in the button alike.
TEST_F(WorkshopScreenTest, ThePriceDecidesTheArrowTheColourAndTheButton) {
    struct Case {
        int cell;
        int price;
    };
    // A fresh save holds level -1, and the next level on offer is entry level + 1, so the first
    // price of a power-up is entry 0. The two riders have a single price and no levels.
    const Case cases[] = {{0, table().TurboLevels[0].PanelBuyNuts}, {3, table().MagnetLevels[0].PanelBuyNuts},
                          {4, table().TuliData.PanelBuyNuts}, {5, table().WadoData.PanelBuyNuts}};
    for (const Case& c : cases) {
        for (int nuts : {c.price, c.price - 1}) {
            save().player_nuts = nuts;
            // Opened anew for each balance, since the grid already on screen was drawn with the
            // former one.
            open("WorkShop");
            const bool affordable = nuts >= c.price;
            EXPECT_EQ(shown(cell(c.cell) + "/Arrow"), affordable) << c.cell << " with " << nuts;
            openPanel(c.cell);
            EXPECT_EQ(textOf(std::string(kPanel) + "BuyButton/Text"), std::to_string(c.price));
            const engine::Color colour = find(std::string(kPanel) + "BuyButton/Text")->getComponent<engine::Text>()->color();
            EXPECT_FLOAT_EQ(colour.r, affordable ? 0.0f : 0.2f) << c.cell;
            EXPECT_EQ(buy().isInteractable(), affordable) << c.cell << " with " << nuts;
        }
    }
}

// The two power-ups have tops of different height: level 2 is the last one for bullet time, while
// turbo still has an entry 3. The same saved level must therefore end the offers in one cell and
// not in the other.
TEST_F(WorkshopScreenTest, TheTopLevelShowsItselfWithoutABuyButton) {
    save().bulletTimeLevel = 2;
    save().turboLevel = 2;
    // Plenty of nuts, so that a missing arrow can only come from the level and not from the price.
    save().player_nuts = 1000000;
    open("WorkShop");
    EXPECT_FALSE(shown(cell(1) + "/Arrow"));
    EXPECT_EQ(find(cell(1) + "/Background")->getComponent<engine::Image>()->sprite(), table().BulletTimeLevels[2].GridBackground);
    openPanel(1);
    EXPECT_FALSE(shown(std::string(kPanel) + "BuyButton"));
    backToGrid();
    EXPECT_TRUE(shown(cell(0) + "/Arrow")) << "turbo at level 2 still offers level 3";
    openPanel(0);
    // Level 2 is owned, so the panel asks the price of entry 2 + 1 = 3.
    EXPECT_EQ(textOf(std::string(kPanel) + "BuyButton/Text"), std::to_string(table().TurboLevels[3].PanelBuyNuts));
}

TEST_F(WorkshopScreenTest, BuyingALevelTakesItsPriceRaisesTheLevelAndSaves) {
    save().turboLevel = 0;
    // With level 0 owned the purchase is entry 1. The seven extra nuts show that the price is
    // subtracted: a balance that was simply cleared would read 0.
    save().player_nuts = table().TurboLevels[1].PanelBuyNuts + 7;
    open("WorkShop");
    openPanel(0);
    ASSERT_TRUE(press(std::string(kPanel) + "BuyButton"));
    EXPECT_EQ(save().turboLevel, 1);
    EXPECT_EQ(save().player_nuts, 7);
    EXPECT_EQ(textOf("WorkShop/Nuts/Value"), "7");
    const auto& played = workshop().animationsPlayed;
    EXPECT_NE(std::find(played.begin(), played.end(), "kraki_working"), played.end());
    EXPECT_FALSE(buy().isInteractable()) << "the panel shows the next level, too dear now";
    // Loading before the last check makes the level come from storage, so the purchase itself must
    // have saved it.
    SSaveLoad::load();
    EXPECT_EQ(save().turboLevel, 1);
}

// Calls the purchase directly and so tests its own checks rather than the button's state. It acts
// on the cell whose panel was opened last, here the magnet, and has to refuse both for lack of
// nuts and for lack of a further level.
TEST_F(WorkshopScreenTest, APressThatCannotPayBuysNothing) {
    save().magnetLevel = -1;
    open("WorkShop");
    openPanel(3);
    workshop().upgradePowerUp();  // past the disabled button
    EXPECT_EQ(save().player_nuts, 0);
    EXPECT_EQ(save().magnetLevel, -1);
    // The save changes while the panel stays open, so the second call must judge by the present
    // level and balance, not by what the panel showed when it opened. Level 4 is the magnet's top.
    save().magnetLevel = 4;
    save().player_nuts = 1000000;
    workshop().upgradePowerUp();
    EXPECT_EQ(save().magnetLevel, 4) << "never past the top";
    EXPECT_EQ(save().player_nuts, 1000000);
}

TEST_F(WorkshopScreenTest, RidersAreBoughtOnceAndCount) {
    // Exactly the sum of both prices: after the second rider the balance must be 0, which fails if
    // either is charged twice or at the wrong price.
    save().player_nuts = table().WadoData.PanelBuyNuts + table().TuliData.PanelBuyNuts;
    open("WorkShop");
    openPanel(5);
    ASSERT_TRUE(press(std::string(kPanel) + "BuyButton"));
    EXPECT_TRUE(save().runningWado);
    EXPECT_FALSE(shown(std::string(kPanel) + "BuyButton")) << "owned: nothing more to buy";
    EXPECT_EQ(save().getAchievementValue(GET_WADO), 1);
    backToGrid();
    EXPECT_TRUE(shown(cell(5) + "/Tick"));
    EXPECT_FALSE(shown(cell(5) + "/Arrow"));
    openPanel(4);
    ASSERT_TRUE(press(std::string(kPanel) + "BuyButton"));
    EXPECT_EQ(save().player_nuts, 0);
    EXPECT_EQ(save().getAchievementValue(GET_TULI), 1);
    // The entry for the pair counts only now that the second rider has joined the first.
    EXPECT_EQ(save().getAchievementValue(GET_WADO_TULI), 1);
}

TEST_F(WorkshopScreenTest, BackGoesFromThePanelToTheGridAndFromTheGridToTheMenu) {
    // The menu is pushed first so that there is a scene underneath the workshop to return to.
    SScenesManager::GetInstance()->PushScene(SN_INTRO);
    SScenesManager::GetInstance()->PushScene(SN_WORKSHOP);
    run(0.2f);
    // Set after the grid was drawn with no nuts, so the arrow checked below needs a refresh on the
    // way back from the panel.
    save().player_nuts = table().StartTurboLevels[0].PanelBuyNuts;
    openPanel(2);
    EXPECT_TRUE(shown(std::string(kPanel) + "Title"));
    backToGrid();
    EXPECT_FALSE(shown(std::string(kPanel) + "Title"));
    EXPECT_TRUE(shown(cell(2) + "/Arrow")) << "the grid is refreshed: the nuts now buy it";
    // This amount exists only in memory until the screen is left; reading it back after the load
    // proves that leaving writes the save.
    save().player_nuts = 12345;
    key(engine::KeyCode::Escape);
    run(0.2f);
    EXPECT_EQ(SScenesManager::GetInstance()->getCurrentScene(), "Intro");
    SSaveLoad::load();
    EXPECT_EQ(save().player_nuts, 12345) << "saved on leaving";
}

TEST_F(WorkshopScreenTest, KeysAloneBuyALevel) {
    save().player_nuts = table().TurboLevels[0].PanelBuyNuts;
    open("WorkShop");
    key(engine::KeyCode::DownArrow);  // the first key shows where the focus starts
    ASSERT_NE(engine::EventSystem::current()->selected(), nullptr);
    EXPECT_EQ(engine::EventSystem::current()->selected()->name(), "Cell0");
    // Return on the focused cell opens its panel, the same step that a press on the cell takes.
    key(engine::KeyCode::Return);
    ASSERT_TRUE(workshop().panelShown());
    EXPECT_EQ(engine::EventSystem::current()->selected()->name(), "BuyButton") << "the focus goes into the panel";
    key(engine::KeyCode::Return);
    // The level goes from -1 to 0: the first purchase brings entry 0, not level 1.
    EXPECT_EQ(save().turboLevel, 0);
    EXPECT_EQ(save().player_nuts, 0);
    key(engine::KeyCode::Escape);
    EXPECT_EQ(engine::EventSystem::current()->selected()->name(), "Cell0") << "and back to the cell";
}

// --- the garage ----------------------------------------------------------------------------

class GarageScreenTest : public WorkshopScreenTest {
protected:
    // The run gives the garage time to come to rest, because arrow presses made during a turn are
    // ignored. A failed ASSERT in this helper leaves only the helper; the test itself goes on.
    void showGarage() {
        ASSERT_TRUE(press("WorkShop/GarageTab"));
        run(1.2f);
    }
    UIGarage& garage() { return *world.findObjectOfType<UIGarage>(); }
    // Cart indices run from -1 to 6, so -99 can match no cart when nothing stands in front.
    int frontIndex() { return garage().front() ? garage().front()->index : -99; }
    void turn(const char* arrow) {
        ASSERT_TRUE(press(std::string("WorkShop/CarsContainer/") + arrow));
        run(1.2f);
    }
};

// Whichever cart is saved, the ring opens with it on the slot kFront. The slot number thus says
// where a cart stands and not which cart it is; front()->index tells that.
TEST_F(GarageScreenTest, TheChosenCartIsInFrontWhateverItsNumber) {
    for (int car = -1; car <= 6; ++car) {
        save().currentCar = car;
        open("WorkShop");
        showGarage();
        EXPECT_EQ(frontIndex(), car);
        EXPECT_EQ(garage().actualIndex, UIGarage::kFront);
        // It stands on the ring's front position, where the camera looks.
        const engine::Vector3 p = garage().front()->transform().localPosition();
        EXPECT_NEAR(p.x, 0, 1e-3);
        EXPECT_NEAR(p.z, -20, 1e-3);
    }
}

TEST_F(GarageScreenTest, ALockedCartShowsItsPiecesAndCannotBeChosen) {
    save().piecesOfCar[0] = 3;
    save().currentCar = 0;  // the wood cart in front (needs 10)
    open("WorkShop");
    showGarage();
    EXPECT_EQ(textOf("WorkShop/CarsContainer/SkillBox/ProgressBar/Value"), "3/10");
    EXPECT_TRUE(shown("WorkShop/CarsContainer/Unavailable"));
    EXPECT_FALSE(shown("WorkShop/CarsContainer/Use"));
    EXPECT_FALSE(shown("WorkShop/CarsContainer/Play"));
    auto* bar = find("WorkShop/CarsContainer/SkillBox/ProgressBar/Track/Bar")->getComponent<engine::RectTransform>();
    // The bar is shifted left by the missing share of its width: 1 - 3/10 = 0.7.
    EXPECT_NEAR(bar->transform().localPosition().x, -0.7f * bar->rect().width, 1e-2) << "three tenths full";
    // The Use button is hidden, so the method is called directly: it must refuse a cart whose
    // pieces are incomplete.
    garage().buyCar();
    EXPECT_TRUE(save().cars.empty());
}

TEST_F(GarageScreenTest, CollectedPiecesUnlockACartThatIsChosenAndRidden) {
    save().piecesOfCar[1] = 15;  // all of the Whirlo's
    open("WorkShop");
    showGarage();
    EXPECT_EQ(frontIndex(), -1);
    EXPECT_FALSE(shown("WorkShop/CarsContainer/SkillBox/ProgressBar")) << "the shopping cart needs no pieces";
    EXPECT_TRUE(shown("WorkShop/CarsContainer/Play"));
    garage().buyCar();
    EXPECT_TRUE(save().cars.empty()) << "the shopping cart is never added";
    // Whirlo is two to the left of the shopping cart's place (position 2 of the list).
    for (int i = 0; i < 8 && frontIndex() != 1; ++i) turn("Left");
    // The search stops after eight turns, one for each cart, so a cart that never comes to the
    // front fails here instead of looping for ever.
    ASSERT_EQ(frontIndex(), 1);
    ASSERT_TRUE(shown("WorkShop/CarsContainer/Use"));
    ASSERT_TRUE(press("WorkShop/CarsContainer/Use"));
    EXPECT_EQ(save().cars, std::vector<int>{1});
    EXPECT_EQ(save().currentCar, 1);
    // The run's choice is numbered differently from the save: cart 1 is read here as 2, so the two
    // values must not be compared directly.
    EXPECT_EQ(permanentVariables::GetInstance()->getChooseCar(), 2);
    EXPECT_TRUE(shown("WorkShop/CarsContainer/Play"));
    ASSERT_TRUE(press("WorkShop/CarsContainer/Play"));
    run(0.2f);
    const std::string now = SScenesManager::GetInstance()->getCurrentScene();
    // Either scene is accepted, because the short run may end before or after loading is done.
    EXPECT_TRUE(now == "Loading" || now == "PlayScene") << now << ": a run starts";
    SSaveLoad::load();
    EXPECT_EQ(save().currentCar, 1);
}

TEST_F(GarageScreenTest, TheTurntableWrapsAndIgnoresPressesWhileTurning) {
    save().currentCar = -1;
    open("WorkShop");
    showGarage();
    ASSERT_TRUE(press("WorkShop/CarsContainer/Right"));
    // The press itself goes through, but the turn under way swallows it: the index ends at 7, one
    // step on from the front slot 6, and not at 0.
    ASSERT_TRUE(press("WorkShop/CarsContainer/Right"));  // during the turn
    run(1.2f);
    EXPECT_EQ(garage().actualIndex, 7);
    turn("Right");
    EXPECT_EQ(garage().actualIndex, 0) << "past the last: the first";
    turn("Left");
    EXPECT_EQ(garage().actualIndex, 7) << "and back";
    // The keys turn it too.
    key(engine::KeyCode::LeftArrow);
    run(1.2f);
    // Left from 7 leads back to slot 6, where the shopping cart stood at the start, so it is in
    // front again.
    EXPECT_EQ(garage().actualIndex, 6);
    EXPECT_EQ(frontIndex(), -1);
}

TEST_F(GarageScreenTest, KeysAloneTurnTheTableAndChooseACart) {
    save().piecesOfCar[2] = 20;  // the Bolido, unlocked
    open("WorkShop");
    // From the workshop's first cell to the garage's tab, and in.
    key(engine::KeyCode::DownArrow);
    key(engine::KeyCode::UpArrow);
    for (int i = 0; i < 4 && engine::EventSystem::current()->selected()->name() != "GarageTab"; ++i)
        key(engine::KeyCode::RightArrow);
    ASSERT_EQ(engine::EventSystem::current()->selected()->name(), "GarageTab");
    key(engine::KeyCode::Return);
    run(1.2f);
    ASSERT_EQ(engine::EventSystem::current()->selected()->name(), "Turntable") << "the keys start on the carts";
    // The Bolido stands two to the left of the shopping cart's place, as the list has it.
    for (int i = 0; i < 8 && frontIndex() != 2; ++i) {
        key(engine::KeyCode::LeftArrow);
        run(1.2f);
    }
    ASSERT_EQ(frontIndex(), 2);
    // Down leaves the turntable for the button below it. Use can take the focus because the cart's
    // pieces are complete and it is not yet the chosen one.
    key(engine::KeyCode::DownArrow);
    ASSERT_EQ(engine::EventSystem::current()->selected()->name(), "Use");
    key(engine::KeyCode::Return);
    EXPECT_EQ(save().currentCar, 2);
}

}  // namespace
