/*
 * Draws a sum or difference, spreads the right answer and two wrong ones over three labels, and
 * reports which kind was pressed through two callback lists. show() activates the object, draws
 * the question and takes the focus as a popup; hide() undoes this and is the way out for both an
 * answer and the back key. focus_ holds the open popup's id, with 0 for none.
 */
#include "services/CheckParental.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

CheckParental::CheckParental() {
    expose("show", &CheckParental::show);
    expose("checkParentalAnswer", &CheckParental::checkParentalAnswer);
    expose("hide", &CheckParental::hide);
}

void CheckParental::awake() { findParts(); }

void CheckParental::findParts() {
    engine::GameObject* self = &gameObject();
    if (!textResult) textResult = UIKit::find<engine::Text>(self, "Panel/Question");
    // Only empty references are looked up, so labels set beforehand are kept and repeated calls
    // are harmless.
    for (int i = 0; i < 3; ++i)
        if (!answers[static_cast<std::size_t>(i)])
            answers[static_cast<std::size_t>(i)] =
                UIKit::find<engine::Text>(self, "Panel/Answers/Answer" + std::to_string(i) + "/Text");
}

void CheckParental::show() {
    gameObject().setActive(true);
    setResult();
    // A gate shown again while open gives up its former popup first, since focus_ can hold only
    // one id.
    if (focus_) UIKit::closePopup(focus_);
    engine::GameObject* first = UIKit::child(&gameObject(), "Panel/Answers/Answer0");
    focus_ = UIKit::openPopup(gameObject(), [this] { hide(); }, first);
}

void CheckParental::hide() {
    if (focus_) UIKit::closePopup(focus_);
    focus_ = 0;
    gameObject().setActive(false);
}

void CheckParental::setResult() {
    engine::Random& random = gameObject().world().random();
    int a = random.range(1, 10);
    int b = random.range(1, 10);
    int okIndex = random.range(0, 3);
    int operation = random.range(0, 2);
    setResult(a, b, okIndex, operation);
}

int CheckParental::wrongAnswer() {
    engine::Random& random = gameObject().world().random();
    // Small sums get small wrong answers, so that none stands out as impossible.
    int top = buttonOKNumber <= 10 ? 10 : 20;
    int n = random.range(1, top);
    while (n == buttonOKNumber) n = random.range(1, top);
    return n;
}

void CheckParental::setResult(int a, int b, int okIndex, int operation) {
    findParts();
    buttonOKIndex = okIndex < 0 ? 0 : okIndex > 2 ? 2 : okIndex;
    std::string question;
    if (operation == 1) {
        buttonOKNumber = std::abs(a - b);
        // The larger number goes first, so the result is not negative: a = 3 and b = 7 give "7 -
        // 3" and 4.
        question = a >= b ? std::to_string(a) + " - " + std::to_string(b) : std::to_string(b) + " - " + std::to_string(a);
    } else {
        buttonOKNumber = a + b;
        question = std::to_string(a) + " + " + std::to_string(b);
    }
    if (auto* t = textResult.get()) t->setText(question);
    buttonAnswer2 = wrongAnswer();
    buttonAnswer3 = wrongAnswer();
    // The lower free position shows the first wrong answer, the higher one the second.
    int wrong[2] = {buttonAnswer2, buttonAnswer3};
    int next = 0;
    for (int i = 0; i < 3; ++i) {
        int value = i == buttonOKIndex ? buttonOKNumber : wrong[next++];
        if (auto* t = answers[static_cast<std::size_t>(i)].get()) t->setText(std::to_string(value));
    }
}

void CheckParental::checkParentalAnswer(int index) {
    engine::log::info("checkParentalAnswer");
    // Closed before the callbacks run, so whatever they open does not come up beneath a gate that
    // still holds the focus.
    hide();
    if (index == buttonOKIndex)
        answerOK.invoke();
    else
        answerFailed.invoke();
}
