#pragma once
// A box with a title, a message and one or two buttons that run the caller's actions:
//   box->showYesNo(title, message, [&] { remove(); }, nullptr, okText, cancelText);
// Its parts are children found when it starts: "Title", "Message", "Buttons/Ok",
// "Buttons/Ok/Text", "Buttons/Cancel", "Buttons/Cancel/Text" (the kit's "messageBox" template
// has them). While it is shown it keeps the keys' focus, which starts on Cancel when there is
// one (the safe answer), and back (Escape, B) answers with Cancel, or with Ok when that is the
// only button.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiEvent.h"
#include "services/UIKit.h"

namespace engine {
class Text;
}

class UIMessageBox : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> message;
    engine::Ref<engine::GameObject> YesButton;
    engine::Ref<engine::GameObject> NoButton;
    engine::Ref<engine::Text> YesButtonText;
    engine::Ref<engine::Text> NoButtonText;
    engine::Ref<engine::GameObject> parent;

    UIMessageBox();

    // Finds the parts and hides the box.
    void awake() override;

    void showYesNo(const std::string& title, const std::string& message, Action yesAction, Action noAction,
                   const std::string& okText, const std::string& cancelText);
    void showYes(const std::string& title, const std::string& message, Action yesAction, const std::string& okText);
    void showNo(const std::string& title, const std::string& message, Action noAction, const std::string& cancelText);
    void ClosePopup();
    bool isShown() const;

private:
    void findParts();
    void show(const std::string& title, const std::string& message, bool yes, bool no);
    void bind(engine::GameObject* button, Action action);
    void answer(bool yes);

    Action yes_, no_;
    bool hasYes_ = false, hasNo_ = false;
    std::uint64_t yesListener_ = 0, noListener_ = 0;
    UIKit::PopupId focus_ = 0;
    unsigned showings_ = 0;
};
