/*
 * Finds textures by name and keeps them in a map, with null marking a name that gave none. A name
 * not yet in the map goes through locate(), decode() and store(). Only decode() ever leaves the
 * calling thread, and only in preload(): it is static and takes what it needs from its Source,
 * while the map is read and written on the calling thread.
 */
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <array>
#include <future>
#include <thread>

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
    Source source = locate(name);
    return store(source, decode(source));
}

void TextureLibrary::preload(const std::vector<std::string>& names) {
    std::vector<Source> sources;
    for (const std::string& name : names) {
        if (name.empty() || textures_.count(name)) continue;
        // A name given twice must be listed once: store() relies on each name being new to the
        // map.
        bool listed = std::any_of(sources.begin(), sources.end(), [&](const Source& s) { return s.name == name; });
        if (!listed) sources.push_back(locate(name));
    }
    // A few at a time: as many as the machine runs side by side.
    const std::size_t width = std::max(2u, std::thread::hardware_concurrency());
    // With a width of 4, ten sources run as 0-3, 4-7 and 8-9. `sources` must not change from here
    // on, as the tasks hold references into it.
    for (std::size_t first = 0; first < sources.size(); first += width) {
        std::size_t end = std::min(sources.size(), first + width);
        std::vector<std::future<std::unique_ptr<Texture>>> decoded;
        for (std::size_t i = first; i < end; ++i)
            decoded.push_back(std::async(std::launch::async, [&s = sources[i]] { return decode(s); }));
        for (std::size_t i = first; i < end; ++i) store(sources[i], decoded[i - first].get());
    }
}

TextureLibrary::Source TextureLibrary::locate(std::string_view name) {
    Source s;
    s.name = std::string(name);
    Resources& res = world_->resources();
    static constexpr std::array<std::string_view, 1> kImage = {".png"};
    s.file = res.resolve(name, kImage);
    if (!s.file) s.recipe = res.loadText(std::string("textures/recipes/") + std::string(name));
    return s;
}

std::unique_ptr<Texture> TextureLibrary::decode(const Source& source) {
    std::optional<Texture> t;
    if (source.file) t = Texture::loadFile(*source.file);
    else if (source.recipe) t = generateTexture(*source.recipe, source.name);
    return t ? std::make_unique<Texture>(std::move(*t)) : nullptr;
}

const Texture* TextureLibrary::store(const Source& source, std::unique_ptr<Texture> texture) {
    if (!source.file && !source.recipe) log::error("texture '{}' not found", source.name);
    if (texture) texture->name = source.name;
    const Texture* out = texture.get();
    // emplace keeps an entry already there, and `out` would then not be the texture in the map, so
    // callers check for the name first.
    textures_.emplace(source.name, std::move(texture));
    return out;
}

void TextureLibrary::expect(std::string_view name) {
    if (!name.empty() && std::find(expected_.begin(), expected_.end(), name) == expected_.end()) expected_.emplace_back(name);
}

const Texture& TextureLibrary::add(Texture texture) {
    std::string key = texture.name;
    // Replacing destroys the old texture, which ends the pointers get() gave for this name. The
    // key is copied before the texture is moved.
    auto& slot = textures_[key];
    slot = std::make_unique<Texture>(std::move(texture));
    ++generation_;
    return *slot;
}

}  // namespace engine
