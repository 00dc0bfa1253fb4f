#pragma once
// Screens are laid out with string ids in their texts ("Shop_Back", "ChestData_3"): this puts
// the translation in place of every id the translation table knows, and leaves numbers and
// other texts as they are.
namespace engine {
class GameObject;
}

void translateTexts(engine::GameObject& root);
