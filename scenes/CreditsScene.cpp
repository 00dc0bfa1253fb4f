/*
 * Builds the credits screen on a canvas loaded from the layout file, or from the text held in the
 * code when that file gives nothing. Either canvas then takes the same path: it gets an animator
 * with the rolling animation, and the credits' own component, which is handed that animator. With
 * neither canvas the scene stops there, holding just its empty "UI" object.
 */
#include "scenes/CreditsScene.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "scenes/SceneRegistry.h"
#include "screens/Intro.h"
#include "screens/UICreditsAnimatorCtr.h"
#include "services/UIKit.h"

namespace {
constexpr const char* kLayout = "ui/layouts/credits";
constexpr const char* kAnimation = "anim/credits";
// What is left to the player when the layout cannot be read: the way back.
constexpr const char* kPlainLayout = R"({ "name": "Canvas", "use": "screen", "children": [
    { "name": "Backdrop", "rect": { "stretch": true }, "image": { "sprite": "ui/backdrop", "raycastTarget": false } },
    { "name": "Back", "use": "iconButton", "icon": "ui/icons/back", "tr": "ui_back",
      "onClick": [ { "target": ".", "operation": "loadMainMenuScene" } ] } ] })";
}  // namespace

void buildCreditsScene(engine::World& world) {
    startLongLivedServices();
    auto& ui = world.createObject("UI");
    engine::GameObject* canvas = UIKit::loadLayout(world, kLayout, &ui.transform());
    if (!canvas) canvas = UIKit::loadLayoutText(world, kPlainLayout, &ui.transform(), "the plain credits");
    if (!canvas) return;
    auto& animator = canvas->addComponent<engine::Animator>();
    animator.loadController(kAnimation);
    // Unscaled time keeps the credits rolling even when the game's time scale is zero.
    animator.setUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    animator.setSampleCurves(true);
    canvas->addComponent<UICreditsAnimatorCtr>().animator = animator;
}
