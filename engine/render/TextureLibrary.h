#pragma once
// The textures of the game by name, loaded on first use and kept for the life of the world.
// A name such as "terrain/front_dirt" is looked up, in order, among the textures added by
// code, as the image file "terrain/front_dirt.png" in the content folder, and as the recipe
// "textures/recipes/terrain/front_dirt.json" (see TextureRecipe.h). A name found nowhere logs
// one error the first time and gives null every time.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

class World;

class TextureLibrary {
public:
    explicit TextureLibrary(World& world) : world_(&world) {}
    // The library of a world (a service of it, created on first use).
    static TextureLibrary& of(World& world);

    const Texture* get(std::string_view name);
    // Adds or replaces a texture under its own name.
    const Texture& add(Texture texture);
    // Counts additions and replacements: a renderer re-uploads when this changes.
    unsigned generation() const { return generation_; }

private:
    World* world_;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> textures_;  // null: known missing
    unsigned generation_ = 0;
};

}  // namespace engine
