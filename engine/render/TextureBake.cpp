/*
 * Turns a folder tree of JSON recipes into a matching tree of PNG files. It first lists and sorts
 * the recipes, then reads, paints and writes them one at a time, stopping at the first failure.
 */
#include "engine/render/TextureBake.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/render/TextureRecipe.h"

namespace engine {

bool bakeTextureRecipes(const std::filesystem::path& recipesDir, const std::filesystem::path& outDir,
                        std::vector<std::string>* made, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_directory(recipesDir, ec)) return fail("no recipe folder at " + recipesDir.string());
    std::vector<std::filesystem::path> recipes;
    for (auto it = std::filesystem::recursive_directory_iterator(recipesDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") recipes.push_back(it->path());
    // A failed step also ends the loop, so this tells a broken listing from a finished one.
    if (ec) return fail("cannot list " + recipesDir.string() + ": " + ec.message());
    // Directory iteration has no specified order; sorting fixes the order of `made` and which
    // recipes precede a failure.
    std::sort(recipes.begin(), recipes.end());

    for (const auto& file : recipes) {
        std::filesystem::path rel = std::filesystem::relative(file, recipesDir, ec).replace_extension();
        const std::string name = rel.generic_string();
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) return fail("cannot read " + file.string());
        auto texture = generateTexture(text.str(), name);
        if (!texture) return fail("the recipe " + file.string() + " is not valid");
        // Appending keeps dots in the name: "a.b.json" becomes "a.b.png", where replacing the
        // extension again would give "a.png".
        std::filesystem::path out = outDir / (name + ".png");
        std::filesystem::create_directories(out.parent_path(), ec);
        if (!texture->writePng(out)) return fail("cannot write " + out.string());
        // Added only after the write succeeds, so on failure `made` still lists just the finished
        // textures.
        if (made) made->push_back(name);
    }
    return true;
}

}  // namespace engine
