#pragma once
// Baking texture recipes into image files at build time, so that the game loads a PNG at start
// instead of painting the recipe (noise over 512 x 512 pixels is slow to paint). The recipe
// "textures/recipes/terrain/front_dirt.json" bakes into "terrain/front_dirt.png" below the
// output folder: the texture library finds it there first, under the texture's own name, and
// paints the recipe only when the baked file is missing.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Bakes every recipe below `recipesDir` (folders kept) into `outDir`. `made` receives the
// texture names baked, in name order. False, with the reason, when a recipe is not valid or
// a file cannot be read or written; the recipes before it are baked.
bool bakeTextureRecipes(const std::filesystem::path& recipesDir, const std::filesystem::path& outDir,
                        std::vector<std::string>* made, std::string* error);

}  // namespace engine
