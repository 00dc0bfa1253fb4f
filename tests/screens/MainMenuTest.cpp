// The main menu as a player works it: its panels and the back key, the parental gate before
// the options, volumes, fullscreen and pages, the languages, quest rows and their removal, and
// the two marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/DateTimeText.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Device.h"
#include "engine/platform/Display.h"
#include "engine/platform/Storage.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "progress/QuestData.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "progress/WorkshopData.h"
#include "scenes/SceneRegistry.h"
#include "screens/UIAnimatorCtr.h"
#include "screens/UIVariables.h"
#include "services/CheckParental.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "services/UIKit.h"
#include "services/UIMessageBox.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/services/ScreenDriver.h"

using engine::KeyCode;

namespace {

// Holds a world with its own save folder and a fixed clock, but loads no scene yet: tests may
// change the record first and then call open. The folder is declared before the world and so
// outlives it, and the driver comes after the world it refers to.
class MainMenu : public ::testing::Test {
protected:
    TempFolder data;
    engine::World world;
    ScreenDriver driver{world};
    engine::GameObject* canvas = nullptr;

    MainMenu() {
        world.storage().setFolder(data.path());
        world.service<engine::WallClock>().set(*engine::DateTime::fromParts(2026, 3, 10, 12, 0, 0));
    }
    void open() {
        registerGameScenes(world);
        world.loadScene("Intro");
        frames(2);
        canvas = engine::GameObject::Find("UI/Canvas");
        // This assertion leaves only open, not the test that called it, and the helpers below use
        // canvas without a check.
        ASSERT_NE(canvas, nullptr);
    }
    void frames(int n) { driver.frames(n); }
    void key(KeyCode k) { driver.key(k); }
    void tap(const std::string& path) { driver.tap(canvas, path); }
    engine::GameObject* at(const std::string& path) { return UIKit::child(canvas, path); }
    UIVariables& vars() { return *canvas->getComponent<UIVariables>(); }
    UIAnimatorCtr& panels() { return *canvas->getComponent<UIAnimatorCtr>(); }
    UIMessageBox& box() { return *at("MessageBox")->getComponent<UIMessageBox>(); }
    CheckParental& gate() { return *at("Root/ParentalControl")->getComponent<CheckParental>(); }
    SGamePackageSaveNew& save() { return *SGamePackageSaveNew::GetInstance(); }
    std::string text(const std::string& path) { return ScreenDriver::text(canvas, path); }
    // Popups are shown and hidden by scaling, so 0 means closed and 1 fully open once the
    // animation has run.
    float scaleOf(const std::string& path) { return at(path)->transform().localScale().x; }
    std::string stateOn(const char* layer) {
        auto* a = canvas->getComponent<engine::Animator>();
        return a->currentStateName(a->getLayerIndex(layer));
    }
};

TEST_F(MainMenu, PlayGoesToTheLoadingScreen) {
    open();
    ASSERT_NE(engine::GameObject::Find("UI/Canvas/Play"), nullptr);
    EXPECT_EQ(text("Play/Text"), "Play");
    tap("Play");
    // The loading scene may not be the current one for long, so the test looks for it anywhere in
    // the scene list.
    const auto& stack = SScenesManager::GetInstance()->m_ListScene;
    EXPECT_NE(std::find(stack.begin(), stack.end(), "Loading"), stack.end());
}

TEST_F(MainMenu, APopupOpensWithItsAnimationAndTheBackKeyClosesOptionsBeforeQuests) {
    open();
    EXPECT_FLOAT_EQ(scaleOf("Root/QuestPopup"), 0);
    tap("Root/MainMenu/Buttons/Quests");
    frames(30);
    EXPECT_TRUE(panels().isQuestOpened);
    EXPECT_FLOAT_EQ(scaleOf("Root/QuestPopup"), 1);
    // Called directly, because a player could not reach this button under the quest popup. With
    // both flags set, each press of the back key must close one panel: the options first, then the
    // quests, and the quit question must not appear.
    panels().openOptions();  // two flagged open: the back key closes the options only
    frames(30);
    key(KeyCode::Escape);
    EXPECT_FALSE(panels().isOptionsOpened);
    EXPECT_TRUE(panels().isQuestOpened);
    frames(30);
    EXPECT_FLOAT_EQ(scaleOf("Root/OptionPopup"), 0);
    key(KeyCode::Escape);
    EXPECT_FALSE(panels().isQuestOpened);
    EXPECT_FALSE(box().isShown());
}

TEST_F(MainMenu, WithNothingOpenTheBackKeyAsksBeforeQuitting) {
    open();
    key(KeyCode::Escape);
    ASSERT_TRUE(box().isShown());
    EXPECT_EQ(text("MessageBox/Title"), "Leave the game?");
    tap("MessageBox/Buttons/Cancel");
    EXPECT_FALSE(box().isShown());
    EXPECT_FALSE(SScenesManager::GetInstance()->quitRequested());
    key(KeyCode::Escape);
    // The first press raises the question and the second dismisses it, so two presses in a row
    // never quit. Only the Ok button does.
    key(KeyCode::Escape);  // back on the question: stay
    EXPECT_FALSE(SScenesManager::GetInstance()->quitRequested());
    key(KeyCode::Escape);
    tap("MessageBox/Buttons/Ok");
    EXPECT_TRUE(SScenesManager::GetInstance()->quitRequested());
}

TEST_F(MainMenu, TheSettingsStripOpensAndClosesAndSavesBothTimes) {
    open();
    const auto file = data.path() / "SaveGameNew.dat";
    // No save file exists until something saves, so its appearance proves that the strip wrote it.
    // It is removed again before closing, to show that closing saves by itself.
    EXPECT_FALSE(std::filesystem::exists(file));
    panels().toggleAdjusment();
    EXPECT_EQ(stateOn("Adjustment"), "MainAdjusmentAnimation");
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    panels().toggleAdjusment();
    EXPECT_EQ(stateOn("Adjustment"), "MainAdjusmentAnimation 0");
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(MainMenu, TheOptionsOpenOnlyAfterTheRightAnswerAndOnceHoweverOftenTheGateWasLeft) {
    open();
    int opened = 0;
    // The gate is opened four times here: two wrong answers, one left with the back key, one right
    // answer. Handlers left over from the earlier visits would raise the event more than once at
    // the end.
    vars().ParentalControlCorrect.addListener([&] { ++opened; });
    panels().toggleAdjusment();
    frames(20);
    for (int attempt = 0; attempt < 2; ++attempt) {
        tap("Root/MainMenu/Strip/Options");
        ASSERT_TRUE(gate().gameObject().activeSelf());
        // One past the right answer, wrapping round at three, is a wrong one whatever the index: 2
        // gives 0. It is read after the gate has opened, so it belongs to the question on show.
        tap("Root/ParentalControl/Panel/Answers/Answer" + std::to_string((gate().buttonOKIndex + 1) % 3));
        EXPECT_FALSE(gate().gameObject().activeSelf());
        EXPECT_FALSE(panels().isOptionsOpened);
    }
    tap("Root/MainMenu/Strip/Options");
    key(KeyCode::Escape);  // left without an answer
    EXPECT_FALSE(gate().gameObject().activeSelf());
    tap("Root/MainMenu/Strip/Options");
    tap("Root/ParentalControl/Panel/Answers/Answer" + std::to_string(gate().buttonOKIndex));
    EXPECT_TRUE(panels().isOptionsOpened);
    EXPECT_EQ(opened, 1);
}

TEST_F(MainMenu, TheVolumeSlidersFollowTheRecordAndReachTheSoundAndTheFile) {
    // Set before the scene opens, so the sliders must take their first values from the record and
    // not from the layout.
    save().musicVolumen = 0.3f;
    save().sfxVolumen = 0.8f;
    open();
    auto* music = UIKit::find<engine::Slider>(canvas, "Root/OptionPopup/Panel/Music");
    auto* effects = UIKit::find<engine::Slider>(canvas, "Root/OptionPopup/Panel/Effects");
    EXPECT_FLOAT_EQ(music->value(), 0.3f);
    EXPECT_FLOAT_EQ(effects->value(), 0.8f);
    EXPECT_FLOAT_EQ(SSoundManager::GetInstance()->getVolumeFX(), 0.8f);
    panels().openOptions();
    frames(30);
    key(KeyCode::DownArrow);  // the focus starts on the music slider
    EXPECT_EQ(engine::EventSystem::current()->selected(), &music->gameObject());
    // One press moves the slider by a tenth, from 0.3 to 0.4. Float steps do not land exactly,
    // hence the tolerance.
    key(KeyCode::RightArrow);
    EXPECT_NEAR(music->value(), 0.4f, 1e-5f);
    EXPECT_NEAR(save().musicVolumen, 0.4f, 1e-5f);
    // Changed through the slider itself this time; the new value has to reach the sound manager at
    // once, before the options are closed.
    effects->setValue(0.25f);
    EXPECT_FLOAT_EQ(SSoundManager::GetInstance()->getVolumeFX(), 0.25f);
    tap("Root/OptionPopup/Panel/Close");
    // Closing the options saves what they changed.
    SSaveLoad::load();
    EXPECT_NEAR(SGamePackageSaveNew::GetInstance()->musicVolumen, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(SGamePackageSaveNew::GetInstance()->sfxVolumen, 0.25f);
}

TEST_F(MainMenu, TheFullscreenSwitchAndThePagesReachThePlatform) {
    std::vector<std::string> opened;
    // Stands in for the system's browser: it notes the address and reports success, so no page is
    // really opened.
    world.service<engine::Browser>().setOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    open();
    panels().openOptions();
    frames(30);
    tap("Root/OptionPopup/Panel/Fullscreen");
    EXPECT_TRUE(world.service<engine::Display>().fullscreen());
    tap("Root/OptionPopup/Panel/Pages/Terms");
    tap("Root/OptionPopup/Panel/Pages/Web");
    EXPECT_EQ(opened, (std::vector<std::string>{vars().pages.termsOfUse, vars().pages.web}));
    // Pages without an address have no button.
    EXPECT_FALSE(at("Root/OptionPopup/Panel/Pages/Facebook")->activeSelf());
    EXPECT_FALSE(at("Root/OptionPopup/Panel/Pages/MoreApps")->activeSelf());
}

TEST(Browser, OnlyWebAddressesAreOpened) {
    engine::Browser browser;
    int calls = 0;
    // Counts its calls and returns true, so a refusal below can only come from Browser itself.
    browser.setOpener([&](const std::string&) { return ++calls > 0; });
    engine::log::ScopedCapture capture(false);
    // Covers an empty text, other schemes, no scheme, a missing host, and a blank or a line break
    // inside an address. The count of zero shows that they are turned away before the opener is
    // reached.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b", "--help",
                            "http://\nx", "ftp://kipu.example"})
        EXPECT_FALSE(browser.open(bad)) << bad;
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(browser.open("https://kipu.example/terms?x=1"));
    EXPECT_EQ(calls, 1);
}

TEST_F(MainMenu, ToggleLanguageSwitchesBetweenTheTwoOldChoices) {
    open();
    struct Case {
        int from, to;
    };
    // 0 and -1 both go to 1, while 1 and 2 change places. A language outside these, such as 5, is
    // left as it is.
    for (Case c : {Case{0, 1}, Case{-1, 1}, Case{1, 2}, Case{2, 1}, Case{5, 5}}) {
        save().languageSystem = c.from;
        vars().toggleLanguage();
        EXPECT_EQ(save().languageSystem, c.to) << c.from;
    }
}

TEST_F(MainMenu, ChoosingALanguageSavesItAndReTranslatesTheMenuInPlace) {
    open();
    EXPECT_TRUE(UIKit::find<engine::Toggle>(canvas, "Root/LanguagePopup/Panel/Choices/en")->isOn());
    EXPECT_EQ(save().languageSystem, -1);  // marking the language in force changed nothing
    panels().openLanguage();
    frames(30);
    struct Case {
        const char* code;
        const char* play;
        const char* quests;
    };
    for (Case c : {Case{"fr", "Jouer", "Quêtes"}, Case{"ja", "プレイ", "クエスト"}, Case{"ru", "Играть", "Задания"}}) {
        tap(std::string("Root/LanguagePopup/Panel/Choices/") + c.code);
        EXPECT_EQ(text("Play/Text"), c.play) << c.code;
        EXPECT_EQ(text("Root/QuestPopup/Panel/Title"), c.quests) << c.code;  // a closed popup too
        // Reads the record back from the file after each choice, so the language reported next is
        // the saved one.
        SSaveLoad::load();
        EXPECT_EQ(Translation::GetInstance()->getSystemLanguage(), c.code);
    }
    // Each toggle that is off adds one. Ten off out of eleven means that exactly one choice is
    // marked, though several were tapped in turn.
    int off = 0;
    for (const char* code : {"es", "en", "pt", "ru", "tk", "fr", "de", "it", "ja", "ko", "zh"})
        off += !UIKit::find<engine::Toggle>(canvas, std::string("Root/LanguagePopup/Panel/Choices/") + code)->isOn();
    EXPECT_EQ(off, 10);
    // The quest rows are filled again in the new language.
    EXPECT_EQ(text("Root/QuestPopup/Panel/Rows/Quest0/Description"),
              Translation::GetInstance()->getString(QuestData::Load()->quest(save().questProgress[0].index)->description));
}

TEST_F(MainMenu, TheKeysReachEveryButtonOfTheMenu) {
    open();
    auto* es = engine::EventSystem::current();
    // The walk starts with nothing focused, so the first arrow only brings the focus to Play. Each
    // later step depends on where the one before ended and on how the layout places the buttons.
    key(KeyCode::DownArrow);
    EXPECT_EQ(es->selected(), at("Play"));
    EXPECT_TRUE(UIKit::find<engine::Image>(canvas, "Play/Focus")->enabled());
    key(KeyCode::DownArrow);
    EXPECT_EQ(es->selected(), at("Root/MainMenu/Buttons/Workshop")) << "the button right below";
    key(KeyCode::LeftArrow);
    EXPECT_EQ(es->selected(), at("Root/MainMenu/Buttons/Quests"));
    key(KeyCode::Return);
    frames(30);
    EXPECT_TRUE(panels().isQuestOpened);
    key(KeyCode::Escape);
    EXPECT_FALSE(panels().isQuestOpened);
    EXPECT_EQ(es->selected(), at("Root/MainMenu/Buttons/Quests")) << es->selected()->name();  // back where it was
    key(KeyCode::UpArrow);
    EXPECT_EQ(es->selected(), at("Play")) << es->selected()->name();
    key(KeyCode::RightArrow);
    EXPECT_EQ(es->selected(), at("Root/MainMenu/Buttons/Chests")) << es->selected()->name();
    key(KeyCode::UpArrow);
    EXPECT_EQ(es->selected(), at("Root/MainMenu/Achievements")) << es->selected()->name();
    key(KeyCode::RightArrow);
    EXPECT_EQ(es->selected(), at("Root/MainMenu/Settings")) << es->selected()->name() << " under " << es->selected()->transform().parent()->gameObject().name();
}

// --- quests -------------------------------------------------------------------------------

std::string hoursAgo(double hours) {
    // Takes fractions, so a test can stand just short of a limit: 71.9 hours is six minutes less
    // than three days.
    return engine::formatDateTime(SGamePackageSaveNew::now().addHours(-hours));
}

TEST_F(MainMenu, AQuestCanBeRemovedOnceItIsThreeDaysOld) {
    open();
    // The limit is inclusive: exactly 72 hours shows the bin, 71.9 hours does not. Rows take their
    // state from the record only when SetupQuest fills them.
    save().questProgress[0].startTime = hoursAgo(72);
    save().questProgress[1].startTime = hoursAgo(71.9);
    save().questProgress[2].startTime = hoursAgo(0);
    vars().SetupQuest();
    EXPECT_TRUE(at("Root/QuestPopup/Panel/Rows/Quest0/Trash")->activeSelf());
    EXPECT_FALSE(at("Root/QuestPopup/Panel/Rows/Quest1/Trash")->activeSelf());
    EXPECT_FALSE(at("Root/QuestPopup/Panel/Rows/Quest2/Trash")->activeSelf());
    // A start time that cannot be read counts as not removable.
    EXPECT_FALSE(UIVariables::questRemovable("not a date"));
}

TEST_F(MainMenu, RemovingAQuestCostsItsPriceInNutsAndDrawsANewOne) {
    open();
    save().questProgress[1].startTime = hoursAgo(100);
    const int price = vars().removalPrice(1);
    ASSERT_GT(price, 0);
    // Seven more than the price, so a remainder of 7 shows that the full price was taken once.
    save().player_nuts = price + 7;
    // Copied as numbers before the removal, because the entries move within questProgress.
    const int removed = save().questProgress[1].index, third = save().questProgress[2].index;
    vars().SetupQuest();
    vars().SetupCounters();
    panels().openQuest();
    frames(30);
    tap("Root/QuestPopup/Panel/Rows/Quest1/Trash");
    ASSERT_TRUE(box().isShown());
    EXPECT_EQ(text("MessageBox/Message"), "Do you want to remove this quest for " + std::to_string(price) + " nuts?");
    EXPECT_EQ(text("MessageBox/Buttons/Ok/Text"), "Ok");
    tap("MessageBox/Buttons/Ok");
    EXPECT_EQ(save().player_nuts, 7);
    EXPECT_EQ(text("Root/MainMenu/Nuts/Value"), "7");
    frames(40);  // the row slides out, the new quest comes in
    // Entry 2 has moved into the gap at 1, and the newly drawn quest sits at the end. It must
    // differ from the one just removed, or the player would have paid for nothing.
    EXPECT_EQ(save().questProgress[1].index, third);  // the later row moved up
    EXPECT_NE(save().questProgress[2].index, removed);
    SSaveLoad::load();
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->player_nuts, 7);
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->questProgress[1].index, third);
}

TEST_F(MainMenu, WithoutTheNutsTheRemovalCannotBeConfirmed) {
    open();
    save().questProgress[0].startTime = hoursAgo(80);
    const int price = vars().removalPrice(0);
    // One nut short, which is also the number the message must name.
    save().player_nuts = price - 1;
    const int index = save().questProgress[0].index;
    vars().SetupQuest();
    vars().AskRemoveQuest(0);
    ASSERT_TRUE(box().isShown());
    EXPECT_NE(text("MessageBox/Message").find("You need 1 more nuts."), std::string::npos);
    EXPECT_FALSE(UIKit::find<engine::Button>(canvas, "MessageBox/Buttons/Ok")->isInteractable());
    tap("MessageBox/Buttons/Ok");
    vars().RemoveQuestYes();  // even when called straight away
    // As long as a real removal would need to slide the row out and refill it, so an unwanted late
    // change would show by now.
    frames(40);
    EXPECT_EQ(save().player_nuts, price - 1);
    EXPECT_EQ(save().questProgress[0].index, index);
    tap("MessageBox/Buttons/Cancel");
    EXPECT_FALSE(box().isShown());
    // The next question with enough nuts has its Ok back.
    save().player_nuts = price;
    vars().AskRemoveQuest(0);
    EXPECT_TRUE(UIKit::find<engine::Button>(canvas, "MessageBox/Buttons/Ok")->isInteractable());
}

TEST_F(MainMenu, ARowOfAnUnknownQuestTypeKeepsWhatItShowed) {
    open();
    // A copy, so the changed type does not reach the table that other code loads. 9 is not one of
    // the quest types.
    QuestData table = *QuestData::Load();
    table.quests[static_cast<std::size_t>(save().questProgress[2].index)].questType = static_cast<QuestData::QuestType>(9);
    const std::string before = text("Root/QuestPopup/Panel/Rows/Quest2/Description");
    const std::string sprite = UIKit::find<engine::Image>(canvas, "Root/QuestPopup/Panel/Rows/Quest2/Icon")->sprite();
    // A marker that the game would not write itself; if it is still there after SetupQuest, the
    // row was not touched.
    UIKit::find<engine::Text>(canvas, "Root/QuestPopup/Panel/Rows/Quest2/Reward/Nuts")->setText("kept");
    vars()._questData = &table;
    vars().SetupQuest();
    EXPECT_EQ(text("Root/QuestPopup/Panel/Rows/Quest2/Description"), before);
    EXPECT_EQ(text("Root/QuestPopup/Panel/Rows/Quest2/Reward/Nuts"), "kept");
    EXPECT_EQ(UIKit::find<engine::Image>(canvas, "Root/QuestPopup/Panel/Rows/Quest2/Icon")->sprite(), sprite);
    // The menu holds a bare pointer to the local table, so it is pointed back before the table
    // goes out of scope.
    vars()._questData = QuestData::Load();
}

// --- the marks ------------------------------------------------------------------------------

TEST_F(MainMenu, TheUpgradeMarkShowsFromExactlyThePriceAndNeverWithEverythingBought) {
    open();
    const WorkshopData* w = WorkshopData::Load();
    ASSERT_NE(w, nullptr);
    SGamePackageSaveNew& s = save();
    // Everything except the turbo is at its top level, so the mark depends on one price alone:
    // that of turbo level 2, the next after level 1.
    s.runningWado = s.runningTuli = true;
    s.magnetLevel = s.startTurboLevel = 4;
    s.bulletTimeLevel = 2;
    s.turboLevel = 1;
    s.player_nuts = w->TurboLevels[2].PanelBuyNuts - 1;
    EXPECT_FALSE(vars().ShowNotification());
    // From one nut short to the exact price, which already is enough.
    s.player_nuts += 1;
    EXPECT_TRUE(vars().ShowNotification());
    // With the turbo at its top as well nothing is left to buy, so no amount of nuts may show the
    // mark.
    s.turboLevel = 4;
    for (int nuts : {0, 1000, 1000000}) {
        s.player_nuts = nuts;
        EXPECT_FALSE(vars().ShowNotification()) << nuts;
    }
}

TEST_F(MainMenu, TheChestMarkShowsForADailyChestReadyThisVerySecond) {
    open();
    SGamePackageSaveNew& s = save();
    // -1 means that no chest is running, so only the daily chest can set the mark in the first two
    // checks.
    s.openingChestIndex = -1;
    s.dailyChestStartDateTime = engine::formatDateTime(SGamePackageSaveNew::now().addSeconds(1));
    EXPECT_FALSE(UIVariables::chestReady());
    s.dailyChestStartDateTime = engine::formatDateTime(SGamePackageSaveNew::now());
    EXPECT_TRUE(UIVariables::chestReady());
    // Five hours away, the daily chest is out of the picture, and what follows depends on the
    // other chest, ready since one second.
    s.dailyChestStartDateTime = engine::formatDateTime(SGamePackageSaveNew::now().addHours(5));
    s.openingChestIndex = 2;
    s.openingChestStartDateTime = engine::formatDateTime(SGamePackageSaveNew::now().addSeconds(-1));
    EXPECT_TRUE(UIVariables::chestReady());
    // The past ready time stays in the record, but without a running chest it must be ignored.
    s.openingChestIndex = -1;
    EXPECT_FALSE(UIVariables::chestReady());
}

TEST_F(MainMenu, AMissingLayoutStillGivesAMenuToPlayFrom) {
    TempFolder content;
    // An empty content folder, set before the scene opens, so the menu's layout cannot be found.
    // The log capture also has to be in place by then to catch the error.
    world.resources().setRoot(content.path());
    engine::log::ScopedCapture capture(false);
    open();
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "ui/layouts/main_menu"));
    ASSERT_NE(engine::GameObject::Find("UI/Canvas/Play"), nullptr);
}

}  // namespace
