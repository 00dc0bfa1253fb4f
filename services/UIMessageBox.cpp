/*
 * Asks a question in a box and runs the action that belongs to the answer. The three public show
 * calls go through show(), which finds the parts, fills and opens the box and takes a focus layer;
 * then they set captions and bind() both buttons. A button press or the back key lands in
 * answer(), which runs the stored action and closes the box, unless showings_ tells that the
 * action showed it again.
 */
#include "services/UIMessageBox.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

UIMessageBox::UIMessageBox() { expose("ClosePopup", &UIMessageBox::ClosePopup); }

void UIMessageBox::awake() {
    // Has to come first: it points an empty parent at this object, and without that there would be
    // nothing to hide.
    findParts();
    if (auto* p = parent.get()) p->setActive(false);
}

void UIMessageBox::findParts() {
    engine::GameObject* self = &gameObject();
    // Each part is looked up only while its reference is empty, so one that was set beforehand is
    // kept.
    if (!parent) parent = self;
    if (!title) title = UIKit::find<engine::Text>(self, "Title");
    if (!message) message = UIKit::find<engine::Text>(self, "Message");
    if (!YesButton) YesButton = UIKit::child(self, "Buttons/Ok");
    if (!YesButtonText) YesButtonText = UIKit::find<engine::Text>(self, "Buttons/Ok/Text");
    if (!NoButton) NoButton = UIKit::child(self, "Buttons/Cancel");
    if (!NoButtonText) NoButtonText = UIKit::find<engine::Text>(self, "Buttons/Cancel/Text");
    if (!title || !message || !YesButton || !NoButton)
        engine::log::error("UIMessageBox on '{}': missing Title, Message or its buttons", name());
}

void UIMessageBox::bind(engine::GameObject* button, Action action) {
    auto* b = button ? button->getComponent<engine::Button>() : nullptr;
    if (!b) return;
    // The handlers of an earlier showing go; those set in content stay.
    b->onClick.removeOwner(this);
    b->setInteractable(true);
    // Picks the slot for the action and is captured by the listener. A null action is stored too,
    // which clears the one from an earlier showing.
    bool isYes = button == YesButton.get();
    (isYes ? yes_ : no_) = std::move(action);
    b->onClick.addListener([this, isYes] { answer(isYes); }, this);
}

void UIMessageBox::answer(bool yes) {
    // A copy, because the action may show the box again, and bind() would then overwrite yes_ or
    // no_ while it is still running.
    Action run = yes ? yes_ : no_;
    unsigned shownBefore = showings_;
    if (run) run();
    // An action that shows the box again (a second question) keeps it open.
    if (showings_ == shownBefore) ClosePopup();
}

void UIMessageBox::show(const std::string& titleText, const std::string& messageText, bool yes, bool no) {
    findParts();
    ++showings_;
    if (auto* p = parent.get()) p->setActive(true);
    if (auto* t = title.get()) t->setText(titleText);
    if (auto* m = message.get()) m->setText(messageText);
    if (auto* y = YesButton.get()) y->setActive(yes);
    if (auto* n = NoButton.get()) n->setActive(no);
    hasYes_ = yes;
    hasNo_ = no;
    // When the box is shown again while open, its old layer goes first, as focus_ can hold only
    // one id.
    if (focus_) UIKit::closePopup(focus_);
    engine::GameObject* root = parent ? parent.get() : &gameObject();
    // Back becomes an answer through hasNo_: false after showYesNo() and showNo(), true after
    // showYes(). The action is looked up when back is pressed, so bind() may follow later.
    focus_ = UIKit::openPopup(*root, [this] { answer(!hasNo_); }, no ? NoButton.get() : YesButton.get());
}

void UIMessageBox::showYesNo(const std::string& titleText, const std::string& messageText, Action yesAction,
                             Action noAction, const std::string& okText, const std::string& cancelText) {
    show(titleText, messageText, true, true);
    if (auto* t = YesButtonText.get()) t->setText(okText);
    if (auto* t = NoButtonText.get()) t->setText(cancelText);
    bind(YesButton.get(), std::move(yesAction));
    bind(NoButton.get(), std::move(noAction));
}

void UIMessageBox::showYes(const std::string& titleText, const std::string& messageText, Action yesAction,
                           const std::string& okText) {
    show(titleText, messageText, true, false);
    if (auto* t = YesButtonText.get()) t->setText(okText);
    bind(YesButton.get(), std::move(yesAction));
    // The hidden button is bound as well, to drop its action from an earlier question.
    bind(NoButton.get(), nullptr);
}

void UIMessageBox::showNo(const std::string& titleText, const std::string& messageText, Action noAction,
                          const std::string& cancelText) {
    show(titleText, messageText, false, true);
    if (auto* t = NoButtonText.get()) t->setText(cancelText);
    bind(NoButton.get(), std::move(noAction));
    bind(YesButton.get(), nullptr);
}

void UIMessageBox::ClosePopup() {
    if (focus_) UIKit::closePopup(focus_);
    // Zero means no layer is held, so closing twice does not remove a layer twice.
    focus_ = 0;
    if (auto* p = parent.get()) p->setActive(false);
}

bool UIMessageBox::isShown() const {
    const engine::GameObject* p = parent ? parent.get() : &gameObject();
    return p->activeInHierarchy();
}
