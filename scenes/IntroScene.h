#pragma once
// The main menu scene ("Intro"): its layout (content/ui/layouts/main_menu.json), the menu's
// behaviours on the canvas (UIVariables, UIAnimatorCtr and the animation graph
// content/anim/main_menu.json), the message box and the parental gate, wired together. A
// missing or damaged layout still gives a menu: the plain one with its play button.
namespace engine {
class World;
}

void buildIntroScene(engine::World& world);
