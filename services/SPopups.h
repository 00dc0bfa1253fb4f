#pragma once
// A popup that slides in over a darkening backdrop and reports a yes or no answer to a chosen
// object: showPopup(parent, "onAnswer") calls onAnswer(AnswerPopup) on `parent` once the
// player answers with a button calling exitPopup(1) (yes) or exitPopup(0) (no). Answers only
// count once the show animation is over. While shown, the popup keeps the keys' focus and
// back (Escape, B) answers no.
//
// The backdrop (m_ImgFade, default: child "Fade") and the panel (m_Popup, default: child
// "Popup") are content; both wait off screen, the panel at scale zero, until shown.
#include <string>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/UIKit.h"

enum AnswerPopup : int {
    AP_NONE = 0,
    AP_YES = 1,
    AP_NO = 2,
};

class SPopups : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_ImgFade;
    engine::Ref<engine::GameObject> m_Popup;
    float m_AlphaPopUp = 0.5f;
    float m_TimeScale = 0.5f;  // seconds of the show animation
    bool m_IsPopupActive = false;
    engine::Vector3 m_ScalePopupOriginal;
    engine::Vector3 m_PopupPositionForeground;
    engine::Vector3 m_PopupPositionBackground;
    AnswerPopup m_Answer = AP_NONE;
    engine::Ref<engine::GameObject> m_ParentObj;
    std::string m_MethodName;
    bool m_IsPopupTouchable = false;
    engine::Ref<engine::GameObject> m_FirstFocus;  // the button the keys' focus starts on

    SPopups();

    void start() override;
    void initPopUp();

    void showPopup(engine::GameObject* parent, const std::string& method);
    void showPopup();
    void showPopupComplete();
    void exitPopup(int answer);

    bool popupActive() const { return m_IsPopupActive; }
    void setPopupActive(bool active) { m_IsPopupActive = active; }

private:
    void place(engine::Vector3 position);
    void setBackdropAlpha(float alpha);

    bool initialised_ = false;
    UIKit::PopupId focus_ = 0;
};
