#pragma once
// The parental gate: a small sum or difference with three answer buttons, asked before an
// adult-only action (the main menu's options). A caller subscribes to answerOK (and, if it
// cares, answerFailed) and calls show(); each answer button calls checkParentalAnswer(0..2).
// The gate closes on any answer; a new question is drawn every time it is shown.
//
// Its parts, unless set: the question "Panel/Question" and the answers' labels
// "Panel/Answers/Answer0/Text" to "Answer2/Text" (the kit's "parentalGate" template). While
// shown it keeps the keys' focus; back (Escape, B) closes it without an answer.
#include <array>

#include "engine/scene/Behaviour.h"
#include "engine/scene/CallbackList.h"
#include "engine/scene/Ref.h"
#include "services/UIKit.h"

namespace engine {
class Text;
}

class CheckParental : public engine::Behaviour {
public:
    engine::Ref<engine::Text> textResult;
    std::array<engine::Ref<engine::Text>, 3> answers;
    int buttonOKIndex = 0;
    int buttonOKNumber = 0;
    int buttonAnswer2 = 0;
    int buttonAnswer3 = 0;
    engine::CallbackList<> answerOK;
    engine::CallbackList<> answerFailed;

    CheckParental();

    void awake() override;

    // Activates the gate with a new question.
    void show();
    // Draws a new question.
    void setResult();
    // The question for given draws (a, b from 1 to 9; the correct answer's position 0 to 2;
    // operation 1 subtracts, 0 adds); the wrong answers are still drawn at random.
    void setResult(int a, int b, int okIndex, int operation);
    void checkParentalAnswer(int index);
    // Closes the gate without an answer.
    void hide();

private:
    void findParts();
    int wrongAnswer();

    UIKit::PopupId focus_ = 0;
};
