/*
 * Loads layouts into a world, finds objects in them by path and opens focus layers over them. The
 * load and open calls run prepare() first, so the "tr" key is known before a layout that uses it
 * is read. onClick() looks its button up through child(), and openScreen() and openPopup() differ
 * only in the modal flag. The id they return is what closePopup() takes. The class keeps no state
 * of its own between calls.
 */
#include "services/UIKit.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "progress/TrText.h"
#include "services/UINavigator.h"

namespace {

// "tr": "menu_play" — the translation id of the node's text.
bool addTranslationId(engine::GameObject* object, const std::string& valueJson, std::string& error) {
    // The false turns parse exceptions off: text that is not JSON gives a discarded value, which
    // fails is_string() and ends in the same error as a number would.
    nlohmann::json value = nlohmann::json::parse(valueJson, nullptr, false);
    if (!value.is_string() || value.get<std::string>().empty()) {
        error = "expected a translation id";
        return false;
    }
    if (!object) return true;  // only checking
    // A node that already has a TrText gets its id replaced instead of a second component.
    TrText* tr = object->getComponent<TrText>();
    if (!tr) tr = &object->addComponent<TrText>();
    tr->stringId = value.get<std::string>();
    return true;
}

}  // namespace

void UIKit::prepare(engine::World& world) {
    auto& ext = engine::LayoutExtensions::of(world);
    // prepare() runs again with each load and open, so the key is added only while it is absent.
    if (!ext.has("tr")) ext.add("tr", addTranslationId);
    engine::LayoutTemplates::of(world);
    engine::EventSystem::ensure(world);
    UINavigator::GetInstance();
}

engine::GameObject* UIKit::loadLayout(engine::World& world, std::string_view resource, engine::Transform* parent) {
    prepare(world);
    return engine::loadLayoutResource(world, resource, parent);
}

engine::GameObject* UIKit::loadLayoutText(engine::World& world, std::string_view text, engine::Transform* parent,
                                          std::string_view source) {
    prepare(world);
    return engine::loadLayout(world, text, parent, source);
}

engine::GameObject* UIKit::findPath(std::string_view path) {
    // "UI/Canvas/MessageBox" splits into "UI" and "Canvas/MessageBox". Without a slash the
    // position is npos, and substr then takes the whole path as the root's name.
    size_t slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return child(root, path.substr(slash + 1));
}

engine::GameObject* UIKit::child(engine::GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

bool UIKit::onClick(engine::GameObject* root, std::string_view path, std::function<void()> handler) {
    auto* button = find<engine::Button>(root, path);
    if (!button) {
        // root may be null here, since child() accepts that and finds nothing.
        engine::log::error("UI: no button at '{}' below '{}'", path, root ? root->name() : std::string("nothing"));
        return false;
    }
    button->onClick.addListener(std::move(handler));
    return true;
}

UIKit::PopupId UIKit::openScreen(engine::GameObject& root, std::function<void()> onBack, engine::GameObject* firstFocus) {
    prepare(root.world());
    engine::EventSystem::LayerOptions options;
    options.modal = false;
    options.onBack = std::move(onBack);
    options.firstSelected = firstFocus;
    return engine::EventSystem::ensure(root.world()).pushLayer(root, std::move(options));
}

UIKit::PopupId UIKit::openPopup(engine::GameObject& root, std::function<void()> onBack, engine::GameObject* firstFocus) {
    prepare(root.world());
    engine::EventSystem::LayerOptions options;
    options.modal = true;
    options.onBack = std::move(onBack);
    options.firstSelected = firstFocus;
    return engine::EventSystem::ensure(root.world()).pushLayer(root, std::move(options));
}

void UIKit::closePopup(PopupId id) {
    if (auto* es = engine::EventSystem::current()) es->removeLayer(id);
}

std::string UIKit::format(std::string text, std::initializer_list<std::string> values) {
    int index = 0;
    for (const std::string& value : values) {
        // Doubled braces are fmt's escape for a literal one, so index 0 gives the mark "{0}".
        const std::string mark = fmt::format("{{{}}}", index++);
        // The search goes on behind the inserted value, so a value that contains its own mark
        // cannot loop forever. "{0} of {0}" with "5" becomes "5 of {0}", is searched again from
        // position 1 and ends as "5 of 5".
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

void UIKit::retranslate(engine::GameObject& root) {
    // Inactive texts too: a popup that is closed now shows the new language when it opens.
    for (TrText* t : root.getComponentsInChildren<TrText>(true)) t->resetTranslate();
}

void UIKit::buildDemoScene(engine::World& world) {
    engine::GameObject* root = loadLayout(world, "ui/layouts/kit_demo");
    if (!root) return;
    // The focus shows on one button, as after a press of an arrow key.
    openScreen(*root, nullptr, child(root, "Widgets/Focused"));
    if (auto* es = engine::EventSystem::current()) es->setSelected(child(root, "Widgets/Focused"));
}
