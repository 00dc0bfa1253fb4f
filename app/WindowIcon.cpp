/*
 * Paints the window's icon by loading a recipe text from the world's resources and generating a
 * texture from it, and returns the icon still empty if either step fails.
 */
#include "app/WindowIcon.h"

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/TextureRecipe.h"
#include "engine/scene/World.h"

engine::sdl::WindowIcon gameWindowIcon(engine::World& world) {
    engine::sdl::WindowIcon icon;
    std::optional<std::string> recipe = world.resources().loadText("textures/recipes/icon");
    if (!recipe) {
        engine::log::warning("the window has no icon: no recipe at textures/recipes/icon");
        return icon;
    }
    std::optional<engine::Texture> picture = engine::generateTexture(*recipe, "icon");
    if (!picture) return icon;  // the recipe's warning says why
    icon.width = picture->width;
    icon.height = picture->height;
    // Moved rather than copied, as the picture ends with this function.
    icon.rgba = std::move(picture->pixels);
    return icon;
}
