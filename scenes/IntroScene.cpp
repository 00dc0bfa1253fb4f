#include "scenes/IntroScene.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "scenes/IntroStandIn.h"
#include "scenes/SceneRegistry.h"
#include "screens/UIAchievementsButton.h"
#include "screens/Intro.h"
#include "screens/UIAnimatorCtr.h"
#include "screens/UIVariables.h"
#include "services/CheckParental.h"
#include "services/SScenesManager.h"
#include "services/UIKit.h"
#include "services/UIMessageBox.h"

namespace {

constexpr const char* kLayout = "ui/layouts/main_menu";
constexpr const char* kAnimation = "anim/main_menu";

// Reports a missing path here, once, so that the wiring code can store the null without a check of
// its own.
engine::GameObject* at(engine::GameObject& canvas, const std::string& path) {
    engine::GameObject* o = UIKit::child(&canvas, path);
    if (!o) engine::log::error("Intro: the menu's layout has no '{}'", path);
    return o;
}

// A null has two causes: the object is missing, which at() logs, or the object is there without a
// T, which gives no line here.
template <class T>
T* part(engine::GameObject& canvas, const std::string& path) {
    engine::GameObject* o = at(canvas, path);
    return o ? o->getComponent<T>() : nullptr;
}

void wireQuests(UIVariables& vars, engine::GameObject& canvas) {
    for (int i = 0; i < 3; ++i) {
        // The rows are numbered from 0 in the layout, so i = 2 reads its icon from
        // "Root/QuestPopup/Panel/Rows/Quest2/Icon".
        const std::string row = "Root/QuestPopup/Panel/Rows/Quest" + std::to_string(i);
        UIVariables::QuestUIData& q = vars.Quests[static_cast<std::size_t>(i)];
        q.icon = part<engine::Image>(canvas, row + "/Icon");
        q.description = part<engine::Text>(canvas, row + "/Description");
        q.nuts = part<engine::Text>(canvas, row + "/Reward/Nuts");
        q.trash = part<engine::Button>(canvas, row + "/Trash");
    }
}

void wireVariables(UIVariables& vars, engine::GameObject& canvas) {
    // buildIntroScene adds CheckParental to this object, and has to do so before this call, or the
    // lookup finds the object without the component.
    vars.ParentalControl = part<CheckParental>(canvas, "Root/ParentalControl");
    // The listener is given by name and not as a function, so renaming openOptions means changing
    // this text as well; the compiler does not check it.
    vars.ParentalControlCorrect.addPersistentListener(canvas, "openOptions");
    vars.OptionPopup.sfxVolumen = part<engine::Slider>(canvas, "Root/OptionPopup/Panel/Effects");
    vars.OptionPopup.musicVolumen = part<engine::Slider>(canvas, "Root/OptionPopup/Panel/Music");
    vars.fullscreenToggle = part<engine::Toggle>(canvas, "Root/OptionPopup/Panel/Fullscreen");
    vars.LanguagePopup = part<engine::ToggleGroup>(canvas, "Root/LanguagePopup/Panel/Choices");
    vars.esButton = at(canvas, "Root/LanguagePopup/Panel/Choices/es");
    vars.enButton = at(canvas, "Root/LanguagePopup/Panel/Choices/en");
    wireQuests(vars, canvas);
    vars.notificationPanel = at(canvas, "Root/MainMenu/Buttons/Workshop/UpgradeNote");
    vars.notificationIcon = at(canvas, "Root/MainMenu/Buttons/Workshop/Badge");
    vars.ChestNotification = at(canvas, "Root/MainMenu/Buttons/Chests/ChestReady");
    vars.nutsText = part<engine::Text>(canvas, "Root/MainMenu/Nuts/Value");
    vars.keysText = part<engine::Text>(canvas, "Root/MainMenu/Keys/Value");
    const char* pages[] = {"Terms", "Privacy", "MoreApps", "Facebook", "Twitter", "Web"};
    // Buttons and names are matched by position: pageButtons[0] is "Terms" and pageButtons[5] is
    // "Web". The loop runs to the size of pageButtons, so that must not grow past the six names
    // above without a new name here.
    for (std::size_t i = 0; i < vars.pageButtons.size(); ++i)
        vars.pageButtons[i] = at(canvas, std::string("Root/OptionPopup/Panel/Pages/") + pages[i]);
}

// A button to a screen the game does not have yet shows that it is still to come, and none of
// its marks (an upgrade or a chest no screen can give yet). True when the screen is missing.
bool markMissingScreen(engine::World& world, engine::GameObject& canvas, const char* button, SceneNames scene) {
    // The world's own list of scenes decides. Once a scene is registered under this name, the
    // button stays as the layout made it and no mark is hidden.
    if (world.hasScene(SScenesManager::getScreenName(scene))) return false;
    const std::string path = std::string("Root/MainMenu/Buttons/") + button;
    if (auto* b = part<engine::Button>(canvas, path)) b->setInteractable(false);
    // Looked up with UIKit::child and not with at(), so a button without a "Soon" label costs no
    // error line from this code.
    if (engine::GameObject* soon = UIKit::child(&canvas, path + "/Soon")) soon->setActive(true);
    return true;
}

}  // namespace

void buildIntroScene(engine::World& world) {
    startLongLivedServices();
    auto& ui = world.createObject("UI");
    engine::GameObject* canvas = UIKit::loadLayout(world, kLayout, &ui.transform());
    if (!canvas) {
        // The layout's one error line is out; the player still gets a menu to play from.
        world.destroy(ui);
        buildIntroStandInScene(world);
        return;
    }
    auto& intro = ui.addComponent<Intro>();

    auto& animator = canvas->addComponent<engine::Animator>();
    animator.loadController(kAnimation);
    // The menu and its popups keep moving when the time scale is zero, for instance after a paused
    // ride.
    animator.setUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    animator.setSampleCurves(true);  // the popups open by the curves, headless or not

    if (engine::GameObject* box = at(*canvas, "MessageBox")) box->addComponent<UIMessageBox>();
    if (engine::GameObject* gate = at(*canvas, "Root/ParentalControl")) gate->addComponent<CheckParental>();

    auto& panels = canvas->addComponent<UIAnimatorCtr>();
    // The popups below are handed over as whole objects; one that the layout lacks arrives as
    // null, after its error line.
    panels.animator = animator;
    panels.optionsPopup = at(*canvas, "Root/OptionPopup");
    panels.languagePopup = at(*canvas, "Root/LanguagePopup");
    panels.questPopup = at(*canvas, "Root/QuestPopup");
    canvas->addComponent<UIAchievementsButton>();
    auto& vars = canvas->addComponent<UIVariables>();
    wireVariables(vars, *canvas);

    // Turning the mark off is not enough, because code that reads UIVariables could turn it on
    // again. Dropping the reference as well leaves it nothing to turn on.
    auto hide = [](engine::Ref<engine::GameObject>& mark) {
        if (engine::GameObject* m = mark.get()) m->setActive(false);
        mark.reset();
    };
    // Runs after wireVariables, which fills the references that are hidden here; the other way
    // round, the marks would be wired again after being dropped.
    if (markMissingScreen(world, *canvas, "Workshop", SN_WORKSHOP)) {
        hide(vars.notificationPanel);
        hide(vars.notificationIcon);
    }
    if (markMissingScreen(world, *canvas, "Chests", SN_CHEST)) hide(vars.ChestNotification);
    // Every button of the menu clicks.
    engine::Ref<Intro> clicks(&intro);
    // The listener copies the Ref, since the local one ends with this function. Each click asks it
    // again and does nothing if Intro is gone.
    for (engine::Button* b : canvas->getComponentsInChildren<engine::Button>(true))
        b->onClick.addListener([clicks] {
            if (Intro* i = clicks.get()) i->touchButton();
        });
}
