#include "engine/render/TextureLibrary.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/TextureRecipe.h"
#include "engine/scene/World.h"

namespace engine {

TextureLibrary& TextureLibrary::of(World& world) {
    if (auto* lib = world.findService<TextureLibrary>()) return *lib;
    return world.setService(std::make_unique<TextureLibrary>(world));
}

const Texture* TextureLibrary::get(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();

    Resources& res = world_->resources();
    std::unique_ptr<Texture> found;
    static constexpr std::array<std::string_view, 1> kImage = {".png"};
    if (auto file = res.resolve(name, kImage)) {
        if (auto t = Texture::loadFile(*file)) found = std::make_unique<Texture>(std::move(*t));
    } else if (auto recipe = res.loadText(std::string("textures/recipes/") + std::string(name))) {
        if (auto t = generateTexture(*recipe, std::string(name))) found = std::make_unique<Texture>(std::move(*t));
    } else {
        log::error("texture '{}' not found", name);
    }
    if (found) found->name = std::string(name);
    const Texture* out = found.get();
    textures_.emplace(std::string(name), std::move(found));
    return out;
}

const Texture& TextureLibrary::add(Texture texture) {
    std::string key = texture.name;
    auto& slot = textures_[key];
    slot = std::make_unique<Texture>(std::move(texture));
    ++generation_;
    return *slot;
}

}  // namespace engine
