#pragma once
// The first-time hint card (UITutorial) on a screen: the kit's "hintCard" node of a layout
// wired to its logic, and, for a menu screen, a layout of its own on a canvas over the screen
// (the workshop's, the garage's and the chests' hints).
namespace engine {
class GameObject;
class World;
}  // namespace engine

class UITutorial;

// Wires the card below `node` (a "hintCard"); nullptr, with one line naming `screen`, when a
// part of it is missing.
UITutorial* wireHintCard(engine::GameObject& node, const char* screen);
// Loads the card's own layout over the current scene's screens; call while building the scene.
UITutorial* buildHintCard(engine::World& world, const char* screen);
