#pragma once
// The textures of the game by name, loaded on first use and kept for the life of the world.
// A name such as "terrain/front_dirt" is looked up, in order, among the textures added by
// code, as the image file "terrain/front_dirt.png" in the content folder, and as the recipe
// "textures/recipes/terrain/front_dirt.json" (see TextureRecipe.h). A name found nowhere logs
// one error the first time and gives null every time.
#include <map>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class World;

class TextureLibrary {
public:
    explicit TextureLibrary(World& world) : world_(&world) {}
    // The library of a world (a service of it, created on first use).
    static TextureLibrary& of(World& world);

    const Texture* get(std::string_view name);
    // Loads those of the named textures not loaded yet, decoding several at once on other
    // threads; afterwards get() finds them (or knows them missing) at once. For a frame that
    // is about to need many new textures.
    void preload(const std::vector<std::string>& names);
    // Names a texture that a scene will show soon though nothing shows it yet (ground made in
    // the scene's first frame, say), so that a start-up preparing the textures of its first
    // scene ahead of the first frame prepares this one too.
    void expect(std::string_view name);
    const std::vector<std::string>& expected() const { return expected_; }
    // Adds or replaces a texture under its own name.
    const Texture& add(Texture texture);
    // Counts additions and replacements: a renderer re-uploads when this changes.
    unsigned generation() const { return generation_; }

private:
    // Where a texture comes from, found on the world's thread; decode() may run on any.
    struct Source {
        std::string name;
        std::optional<std::filesystem::path> file;
        std::optional<std::string> recipe;
    };
    Source locate(std::string_view name);
    static std::unique_ptr<Texture> decode(const Source& source);
    const Texture* store(const Source& source, std::unique_ptr<Texture> texture);

    World* world_;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> textures_;  // null: known missing
    unsigned generation_ = 0;
    std::vector<std::string> expected_;
};

}  // namespace engine
