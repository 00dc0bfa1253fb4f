/*
 * Takes a yes/no popup from hidden through opening to answerable and back. showPopup moves panel
 * and backdrop into place and starts a fade and a scale tween; showPopupComplete, named to the
 * fade as its end call, sets m_IsPopupTouchable, and only then does exitPopup accept an answer,
 * hide both objects and message the receiver. showPopup runs initPopUp itself, so it also works
 * before start has been called.
 */
#include "services/SPopups.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "services/STweenManager.h"

namespace {
// Where the popup waits: this far below the backdrop, out of sight.
constexpr float kOffScreen = 2000;
}  // namespace

SPopups::SPopups() {
    expose("showPopupComplete", &SPopups::showPopupComplete);
    expose("exitPopup", &SPopups::exitPopup);
    // The cast picks the overload without arguments; the name alone would be ambiguous.
    expose("showPopup", static_cast<void (SPopups::*)()>(&SPopups::showPopup));
}

void SPopups::start() { initPopUp(); }

void SPopups::initPopUp() {
    // A second run would record the zero scale set below as the original, and the popup would open
    // to nothing. The flag is set only once both objects are found, so a failed attempt is
    // repeated at the next show.
    if (initialised_) return;
    if (!m_ImgFade) m_ImgFade = UIKit::child(&gameObject(), "Fade");
    if (!m_Popup) m_Popup = UIKit::child(&gameObject(), "Popup");
    engine::GameObject* fade = m_ImgFade.get();
    engine::GameObject* popup = m_Popup.get();
    if (!fade || !popup) {
        engine::log::error("SPopups on '{}': no backdrop or no panel", name());
        return;
    }
    initialised_ = true;
    setBackdropAlpha(0);
    m_ScalePopupOriginal = popup->transform().localScale();
    popup->transform().setLocalScale(engine::Vector3::zero());
    m_PopupPositionForeground = popup->transform().position();
    m_PopupPositionBackground = fade->transform().position() - engine::Vector3(0, kOffScreen, 0);
    place(m_PopupPositionBackground);
}

void SPopups::place(engine::Vector3 position) {
    if (auto* p = m_Popup.get()) p->transform().setPosition(position);
    if (auto* f = m_ImgFade.get()) f->transform().setPosition(position);
}

void SPopups::setBackdropAlpha(float alpha) {
    if (auto* f = m_ImgFade.get())
        if (auto* image = f->getComponent<engine::Image>()) image->setAlpha(alpha);
}

void SPopups::showPopup(engine::GameObject* parent, const std::string& method) {
    initPopUp();
    if (!initialised_) return;
    m_ParentObj.reset(parent);
    m_MethodName = method;
    m_IsPopupTouchable = false;
    place(m_PopupPositionForeground);
    STweenManager::GetInstance()->tweenFadeTo(m_ImgFade.get(), 0, m_AlphaPopUp, m_TimeScale, &gameObject(),
                                              "showPopupComplete");
    engine::tweens().scaleTo(*m_Popup, m_ScalePopupOriginal, m_TimeScale, engine::TweenOptions("easeInOutCubic"));
    m_IsPopupActive = true;
    // Showing again while open keeps the focus entry already held; 0 means none.
    if (!focus_) focus_ = UIKit::openPopup(gameObject(), [this] { exitPopup(0); }, m_FirstFocus.get());
}

void SPopups::showPopup() {
    engine::log::info("showPopup");
    showPopup(nullptr, {});
}

void SPopups::showPopupComplete() { m_IsPopupTouchable = true; }

void SPopups::exitPopup(int answer) {
    if (!m_IsPopupTouchable) return;
    // The button's number is not the enum's value: 0 becomes AP_NO, so the receiver gets 2.
    if (answer == 1) m_Answer = AP_YES;
    else if (answer == 0) m_Answer = AP_NO;
    m_IsPopupTouchable = false;  // hidden again: a second press answers nothing
    setBackdropAlpha(0);
    if (auto* p = m_Popup.get()) p->transform().setLocalScale(engine::Vector3::zero());
    place(m_PopupPositionBackground);
    UIKit::closePopup(focus_);
    focus_ = 0;
    // Sent last, so that a receiver which opens this popup again from its handler is not undone by
    // the hiding above.
    if (engine::GameObject* receiver = m_ParentObj.get(); receiver && !m_MethodName.empty())
        receiver->sendMessage(m_MethodName, {engine::Value(static_cast<int>(m_Answer))});
}
