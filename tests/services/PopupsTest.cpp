// The dialogs screens place in their content: the answer popup, the message box and the
// parental gate, worked as a player works them (pointer, keys) and from code.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/CheckParental.h"
#include "services/SPopups.h"
#include "services/UIKit.h"
#include "services/UIMessageBox.h"
#include "tests/services/ScreenDriver.h"

using engine::KeyCode;

namespace {

// Target for answers sent by object and method name. The constructor exposes onAnswer under that
// string, which is how showPopup and the button's persistent listener can reach it, so the string
// and the method must change together. Values are kept in arrival order, which lets a test catch a
// repeated answer as well as a wrong one.
class Receiver : public engine::Behaviour {
public:
    std::vector<int> answers;
    Receiver() { expose("onAnswer", &Receiver::onAnswer); }
    void onAnswer(int a) { answers.push_back(a); }
};

// Shared ground for the three dialogs. The driver is built from the world, so the world must be
// declared before it. The fixed seed keeps the random sums and wrong answers of the gate the same
// from run to run.
class Dialogs : public ::testing::Test {
protected:
    engine::World world;
    ScreenDriver driver{world};
    engine::GameObject* screen = nullptr;

    Dialogs() { world.setSeed(11); }
    // A screen with one dialog of the kit, `name` made from the template `use`.
    void build(const std::string& name, const std::string& use) {
        // Both names are pasted into the layout text unescaped, so neither may hold a quote or a
        // backslash. build("Popup", "answerPopup") gives a screen with one child named "Popup"
        // made from the template "answerPopup".
        screen = UIKit::loadLayoutText(world, R"({ "name": "UI", "use": "screen", "children": [ { "name": ")" + name +
                                                  R"(", "use": ")" + use + R"(" } ] })");
    }
    void frames(int n) { driver.frames(n); }
    void key(KeyCode k) { driver.key(k); }
    void tap(const std::string& path) { driver.tap(screen, path); }
    std::string text(const std::string& path) { return ScreenDriver::text(screen, path); }
};

// --- the answer popup ---------------------------------------------------------------------

class AnswerPopupTest : public Dialogs {
protected:
    SPopups* popup = nullptr;
    Receiver* receiver = nullptr;
    void SetUp() override {
        build("Popup", "answerPopup");
        ASSERT_NE(screen, nullptr);
        // The component goes on the outer "Popup"; the panel it moves and scales is an inner
        // object of the same name, hence the doubled path in panel() and in the taps.
        popup = &UIKit::child(screen, "Popup")->addComponent<SPopups>();
        receiver = &world.createObject("Screen").addComponent<Receiver>();
        frames(1);
    }
    engine::GameObject& panel() { return *UIKit::child(screen, "Popup/Popup"); }
    float fadeAlpha() { return UIKit::find<engine::Image>(screen, "Popup/Fade")->alpha(); }
};

TEST_F(AnswerPopupTest, ItWaitsOffScreenUntilShownAndTakesAnswersOnlyOnceItIsIn) {
    EXPECT_EQ(panel().transform().localScale(), engine::Vector3::zero());
    EXPECT_FLOAT_EQ(fadeAlpha(), 0);
    const engine::Vector3 home = popup->m_PopupPositionForeground;
    // Hiding is done twice over: the scale is zero and the panel lies 2000 units below its home,
    // so both have to be undone by showPopup and restored by an answer.
    EXPECT_FLOAT_EQ(panel().transform().position().y, home.y - 2000);

    popup->showPopup(&receiver->gameObject(), "onAnswer");
    EXPECT_TRUE(popup->popupActive());
    EXPECT_EQ(panel().transform().position(), home);
    popup->exitPopup(1);  // still coming in: ignored
    frames(10);
    // Ten frames in, the panel is still arriving, so this tap leaves no answer. The same tap after
    // 25 more frames is the one that counts.
    tap("Popup/Popup/Yes");
    EXPECT_TRUE(receiver->answers.empty());
    frames(25);  // half a second in all
    EXPECT_EQ(panel().transform().localScale(), popup->m_ScalePopupOriginal);
    EXPECT_NEAR(fadeAlpha(), popup->m_AlphaPopUp, 1e-4f);

    tap("Popup/Popup/Yes");
    EXPECT_EQ(receiver->answers, (std::vector<int>{AP_YES}));
    EXPECT_EQ(panel().transform().localScale(), engine::Vector3::zero());
    EXPECT_FLOAT_EQ(fadeAlpha(), 0);
    EXPECT_FLOAT_EQ(panel().transform().position().y, home.y - 2000);
    // Answering hides the panel but leaves popupActive() true. Whoever showed the popup has to
    // call setPopupActive(false) when it is done with the answer.
    EXPECT_TRUE(popup->popupActive());  // until someone says otherwise
    popup->exitPopup(0);                 // hidden again: nothing more is answered
    EXPECT_EQ(receiver->answers.size(), 1u);
    popup->setPopupActive(false);
    EXPECT_FALSE(popup->popupActive());
}

// Each round waits 40 frames because answers given during the entry are dropped. In the second
// round 7 is no known answer, so the AP_NO left from the first tap is sent again; the third round
// gets its AP_NO from Escape.
TEST_F(AnswerPopupTest, NoAndBackAnswerNoAndAnUnknownAnswerRepeatsTheLastOne) {
    popup->showPopup(&receiver->gameObject(), "onAnswer");
    frames(40);
    tap("Popup/Popup/No");
    popup->showPopup(&receiver->gameObject(), "onAnswer");
    frames(40);
    popup->exitPopup(7);
    popup->showPopup(&receiver->gameObject(), "onAnswer");
    frames(40);
    key(KeyCode::Escape);
    EXPECT_EQ(receiver->answers, (std::vector<int>{AP_NO, AP_NO, AP_NO}));
}

// With no receiver given, the choice is still stored in m_Answer, so a caller can read it there
// instead of being called.
TEST_F(AnswerPopupTest, WithoutAReceiverTheAnswerGoesNowhere) {
    popup->showPopup();
    frames(40);
    tap("Popup/Popup/Yes");
    EXPECT_EQ(popup->m_Answer, AP_YES);
    EXPECT_TRUE(receiver->answers.empty());
}

// --- the message box ------------------------------------------------------------------------

class MessageBoxTest : public Dialogs {
protected:
    UIMessageBox* box = nullptr;
    // Labels of the actions that ran, in order; comparing the whole list also proves that the
    // other button's action stayed silent.
    std::vector<std::string> ran;
    void SetUp() override {
        build("MessageBox", "messageBox");
        ASSERT_NE(screen, nullptr);
        box = &UIKit::child(screen, "MessageBox")->addComponent<UIMessageBox>();
        frames(1);
    }
    // The action keeps the bare pointer, not a copy of the text, so pass string literals or
    // something that outlives the box's use of it. The text is copied only when the action runs.
    UIMessageBox::Action note(const char* what) {
        return [this, what] { ran.push_back(what); };
    }
    bool shown(const std::string& path) { return UIKit::child(screen, path)->activeSelf(); }
};

TEST_F(MessageBoxTest, ItStartsHiddenAndShowsTheCallersTitleMessageAndButtons) {
    EXPECT_FALSE(box->isShown());
    box->showYesNo("Remove Quest?", "For 150 nuts?", note("yes"), note("no"), "Ok", "Cancel");
    EXPECT_TRUE(box->isShown());
    EXPECT_EQ(text("MessageBox/Title"), "Remove Quest?");
    EXPECT_EQ(text("MessageBox/Message"), "For 150 nuts?");
    EXPECT_EQ(text("MessageBox/Buttons/Ok/Text"), "Ok");
    EXPECT_EQ(text("MessageBox/Buttons/Cancel/Text"), "Cancel");
    frames(1);
    tap("MessageBox/Buttons/Ok");
    EXPECT_EQ(ran, (std::vector<std::string>{"yes"}));
    EXPECT_FALSE(box->isShown());
}

// Two kinds of click handler share the Ok button. Those given to a showing are replaced by the
// next one, so "first yes" never runs, while the persistent listener added by the content survives
// and receives its 9.
TEST_F(MessageBoxTest, AShowingReplacesTheHandlersOfTheLastButKeepsThoseOfTheContent) {
    auto* ok = UIKit::find<engine::Button>(screen, "MessageBox/Buttons/Ok");
    auto& content = world.createObject("Listener").addComponent<Receiver>();
    ok->onClick.addPersistentListener(content.gameObject(), "onAnswer", engine::Value(9));
    box->showYesNo("A", "first", note("first yes"), note("first no"), "Ok", "Cancel");
    // The first question is still open here: a new showing takes the box over without an answer to
    // the old one, and neither of its actions runs.
    box->showYes("B", "second", note("second yes"), "Ok");
    EXPECT_FALSE(shown("MessageBox/Buttons/Cancel"));
    EXPECT_TRUE(shown("MessageBox/Buttons/Ok"));
    frames(1);
    tap("MessageBox/Buttons/Ok");
    EXPECT_EQ(ran, (std::vector<std::string>{"second yes"}));
    EXPECT_EQ(content.answers, (std::vector<int>{9}));
    // A lone "no" uses the Cancel button under the caller's label and hides Ok, the mirror image
    // of showYes.
    box->showNo("C", "third", note("third no"), "Back");
    EXPECT_FALSE(shown("MessageBox/Buttons/Ok"));
    EXPECT_EQ(text("MessageBox/Buttons/Cancel/Text"), "Back");
}

TEST_F(MessageBoxTest, KeysStartOnCancelAndBackAnswersCancelOrTheOnlyButton) {
    auto* es = engine::EventSystem::current();
    box->showYesNo("Quit?", "Sure?", note("quit"), note("stay"), "Yes", "No");
    frames(1);
    key(KeyCode::RightArrow);  // the first key shows the focus: on the safe answer
    EXPECT_EQ(es->selected(), UIKit::child(screen, "MessageBox/Buttons/Cancel"));
    key(KeyCode::LeftArrow);
    EXPECT_EQ(es->selected(), UIKit::child(screen, "MessageBox/Buttons/Ok"));
    // Ok holds the selection at this point, yet Escape runs "stay": back answers Cancel whatever
    // is selected.
    key(KeyCode::Escape);
    box->showYes("Done", "All good", note("ok"), "Ok");
    frames(1);
    // Cancel is not on offer in a showYes box, so back falls to the only button and runs "ok".
    key(KeyCode::Escape);
    EXPECT_EQ(ran, (std::vector<std::string>{"stay", "ok"}));
    EXPECT_FALSE(box->isShown());
}

// The second question is opened from inside the first one's click handler. If the box hid itself
// after running the action, it would close the new question, so hiding must not follow the action
// unconditionally. A null action for the unused button is accepted.
TEST_F(MessageBoxTest, AnActionThatAsksAgainKeepsTheBoxOpenForTheSecondQuestion) {
    box->showYesNo("One", "?", [this] { box->showYes("Two", "!", note("second"), "Ok"); }, nullptr, "Ok", "Cancel");
    frames(1);
    tap("MessageBox/Buttons/Ok");
    EXPECT_TRUE(box->isShown());
    EXPECT_EQ(text("MessageBox/Title"), "Two");
}

// --- the parental gate ------------------------------------------------------------------------

class GateTest : public Dialogs {
protected:
    CheckParental* gate = nullptr;
    int ok = 0, failed = 0;
    void SetUp() override {
        build("Gate", "parentalGate");
        ASSERT_NE(screen, nullptr);
        gate = &UIKit::child(screen, "Gate")->addComponent<CheckParental>();
        gate->answerOK.add([this] { ++ok; });
        gate->answerFailed.add([this] { ++failed; });
        frames(1);
    }
    std::string answer(int i) { return text("Gate/Panel/Answers/Answer" + std::to_string(i) + "/Text"); }
};

// The last argument of setResult picks the operation: 1 subtracts, 0 adds. For a subtraction the
// operands are swapped when needed, so 4 and 9 become "9 - 4" with 5 as the answer and no result
// is negative; a sum keeps the order given.
TEST_F(GateTest, ASubtractionPutsTheLargerNumberFirst) {
    struct Case {
        int a, b, at;
        const char* question;
        int expected;
    };
    for (const Case& c : {Case{4, 9, 1, "9 - 4", 5}, Case{6, 6, 2, "6 - 6", 0}, Case{9, 2, 0, "9 - 2", 7}}) {
        gate->setResult(c.a, c.b, c.at, 1);
        EXPECT_EQ(text("Gate/Panel/Question"), c.question);
        EXPECT_EQ(gate->buttonOKNumber, c.expected);
        EXPECT_EQ(answer(c.at), std::to_string(c.expected));
    }
    gate->setResult(3, 4, 0, 0);
    EXPECT_EQ(text("Gate/Panel/Question"), "3 + 4");
    EXPECT_EQ(gate->buttonOKNumber, 7);
}

TEST_F(GateTest, WrongAnswersAreSmallForSmallSumsAndNeverTheRightOne) {
    std::set<int> small, large;
    // Each set collects 600 draws, two for each of 300 rounds, so both ends of the range turn up:
    // 1 to 9 for the sum 7 and 1 to 19 for the sum 18. A change to the seed or to the order of
    // random draws can change what is seen here.
    for (int i = 0; i < 300; ++i) {
        gate->setResult(3, 4, i % 3, 0);
        small.insert(gate->buttonAnswer2);
        small.insert(gate->buttonAnswer3);
        gate->setResult(9, 9, i % 3, 0);
        large.insert(gate->buttonAnswer2);
        large.insert(gate->buttonAnswer3);
    }
    EXPECT_EQ(*small.begin(), 1);
    EXPECT_EQ(*small.rbegin(), 9);
    EXPECT_FALSE(small.count(7));
    EXPECT_EQ(*large.begin(), 1);
    EXPECT_EQ(*large.rbegin(), 19);
    EXPECT_FALSE(large.count(18));
}

// With the right answer at position 1, position 0 must show buttonAnswer2 and position 2
// buttonAnswer3, so those fields follow the free positions from left to right.
TEST_F(GateTest, TheWrongAnswersFillTheFreePositionsInOrder) {
    for (int at = 0; at < 3; ++at) {
        gate->setResult(2, 5, at, 0);
        std::vector<std::string> wrong;
        for (int i = 0; i < 3; ++i)
            if (i != at) wrong.push_back(answer(i));
        EXPECT_EQ(answer(at), "7");
        EXPECT_EQ(wrong, (std::vector<std::string>{std::to_string(gate->buttonAnswer2), std::to_string(gate->buttonAnswer3)}));
    }
}

TEST_F(GateTest, TheRightButtonRunsOnlyAnswerOkAndAWrongOneOnlyAnswerFailed) {
    gate->show();
    EXPECT_TRUE(gate->gameObject().activeSelf());
    frames(1);
    int right = gate->buttonOKIndex;
    // The next position, wrapping round: 2 gives 0, so this is always a valid wrong button.
    int wrong = (right + 1) % 3;
    tap("Gate/Panel/Answers/Answer" + std::to_string(wrong));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ok, 0);
    EXPECT_FALSE(gate->gameObject().activeSelf());  // closed

    gate->show();
    frames(1);
    // The index is read again after show(), because a new showing asks a new question and may move
    // the right answer.
    tap("Gate/Panel/Answers/Answer" + std::to_string(gate->buttonOKIndex));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(gate->gameObject().activeSelf());
}

TEST_F(GateTest, BackOrItsCloseButtonLeaveWithoutAnAnswer) {
    gate->show();
    frames(1);
    key(KeyCode::Escape);
    EXPECT_FALSE(gate->gameObject().activeSelf());
    gate->show();
    frames(1);
    tap("Gate/Panel/Close");
    EXPECT_FALSE(gate->gameObject().activeSelf());
    // Neither counter ever goes down, so a sum of zero proves that both callbacks stayed silent.
    EXPECT_EQ(ok + failed, 0);
}

TEST_F(GateTest, EachShowingAsksANewQuestion) {
    std::set<std::string> questions;
    for (int i = 0; i < 10; ++i) {
        gate->show();
        questions.insert(text("Gate/Panel/Question"));
        gate->hide();
    }
    // Questions are random and may repeat, so the test asks for more than three different ones in
    // ten showings, not for ten.
    EXPECT_GT(questions.size(), 3u);
}

}  // namespace
