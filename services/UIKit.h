#pragma once
// The game's UI kit: menus, popups and the in-run display are all built with it.
//
// How a screen uses it:
//  1. Lay the screen out as content, content/ui/layouts/<name>.json, read by the engine's
//     layout loader (engine/ui/LayoutLoader.h). The widgets are the kit's templates from
//     content/ui/kit.json, used by name with their short keys:
//       { "name": "Play", "use": "primaryButton", "icon": "ui/icons/play", "tr": "menu_play",
//         "rect": { "anchoredPosition": [0, -80] } }
//     Templates: screen (a root canvas scaled from 1920 x 1080), panel, dim, popup,
//     messageBox, title, heading, label, caption, icon, badge, button, textButton,
//     primaryButton, dangerButton, calmButton, iconButton, closeButton, slider, toggle,
//     counter. Their looks are recipes under content/textures/recipes/ui/ (kit/ for panels
//     and buttons, icons/ for the pictures, quests/ for the quest types, logo for the title).
//  2. Every text a player reads carries a translation id: "tr": "menu_play" on a node with a
//     text (or a widget's own "tr" key) puts the translation there (content/languages/) and
//     keeps it in step with the language (retranslate).
//  3. Build it with loadLayout(); a missing or damaged file logs one line naming it and gives
//     nullptr, and the screen goes on with what it has.
//  4. Wire it from code with find<T>() and onClick(), or from content ("onClick": [{ "target":
//     ".", "operation": "toggleHUD" }] calls an operation of a behaviour by name).
//  5. Keys and pads: openScreen() when the screen opens, openPopup() / closePopup() for each
//     popup. The navigator (UINavigator) then moves a visible focus with the arrows, W A S D,
//     the keypad or the d-pad, presses with Enter, Space or A and goes back with Escape,
//     Backspace or B: the top popup's back handler, else the screen's. The mouse and touches
//     work the same widgets directly.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Button;
class World;
}  // namespace engine

class UIKit {
public:
    using PopupId = engine::EventSystem::LayerId;

    // Makes the kit ready in a world (the "tr" key, the templates, the navigator, the event
    // system); every call below does it too, so a screen need not.
    static void prepare(engine::World& world);

    // The layout of a content resource ("ui/layouts/main_menu") under `parent` (or as a root).
    static engine::GameObject* loadLayout(engine::World& world, std::string_view resource,
                                          engine::Transform* parent = nullptr);
    // The same from a text (tests, small pieces built by code); `source` names it in messages.
    static engine::GameObject* loadLayoutText(engine::World& world, std::string_view text,
                                              engine::Transform* parent = nullptr, std::string_view source = "layout");

    // The object at a scene path ("UI/Canvas/MessageBox"): the first part an active root
    // object, the rest found below it whether active or not (a hidden popup is still found).
    static engine::GameObject* findPath(std::string_view path);
    // The object at a path below `root` (inactive ones included); nullptr when there is none.
    static engine::GameObject* child(engine::GameObject* root, std::string_view path);
    template <class T>
    static T* find(engine::GameObject* root, std::string_view path) {
        engine::GameObject* o = child(root, path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Adds a code listener to the button at `path`; false (one error line) when there is none.
    static bool onClick(engine::GameObject* root, std::string_view path, std::function<void()> handler);

    // Focus layers (see engine::EventSystem): the screen's own, and one per open popup. A
    // popup keeps the focus inside it while it is open.
    static PopupId openScreen(engine::GameObject& root, std::function<void()> onBack,
                              engine::GameObject* firstFocus = nullptr);
    static PopupId openPopup(engine::GameObject& root, std::function<void()> onBack,
                             engine::GameObject* firstFocus = nullptr);
    static void closePopup(PopupId id);

    // A translated text with its placeholders filled: "{0}" by the first value, "{1}" by the
    // second, and so on ("Do you want to remove this quest for {0} nuts?").
    static std::string format(std::string text, std::initializer_list<std::string> values);

    // Re-translates every text of `root` that carries a translation id.
    static void retranslate(engine::GameObject& root);
    // The kit's demo screen (every widget in each of its states), scene "KitDemo".
    static void buildDemoScene(engine::World& world);
};
