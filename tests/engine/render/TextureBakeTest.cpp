/*
 * Bakes texture recipes, written as JSON into a temporary folder, to PNG files and compares them
 * with what the same recipe paints in memory. It then checks how a bad recipe or a missing folder
 * is reported, and that the texture library takes a baked file before it falls back on painting
 * the recipe.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureBake.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/TextureRecipe.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

using engine::Texture;

namespace {

const char* kNoise = R"({"size": [16, 8], "layers": [{"type": "solid", "color": "#336699"},
    {"type": "noise", "color": "#ffcc00", "scale": 4, "octaves": 2, "seed": 3}]})";

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps the text byte for byte. The stream is a temporary, closed at the end of
    // the statement, so the file is complete before anything reads it.
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(TextureBake, BakesEveryRecipeIntoAPngUnderItsTextureName) {
    TempFolder dir;
    writeFile(dir.path() / "recipes/terrain/noise.json", kNoise);
    writeFile(dir.path() / "recipes/dot.json", R"({"size": [4, 4], "layers": [{"type": "solid", "color": "#ff0000"}]})");
    writeFile(dir.path() / "recipes/notes.txt", "not a recipe");
    std::vector<std::string> made;
    std::string error;
    ASSERT_TRUE(engine::bakeTextureRecipes(dir.path() / "recipes", dir.path() / "out", &made, &error)) << error;
    // Names are paths relative to the recipe folder, without the extension, and the list is
    // sorted: dot comes first although it was written second.
    EXPECT_EQ(made, (std::vector<std::string>{"dot", "terrain/noise"}));

    auto baked = Texture::loadFile(dir.path() / "out/terrain/noise.png");
    auto painted = engine::generateTexture(kNoise, "terrain/noise");
    ASSERT_TRUE(baked && painted);
    EXPECT_EQ(baked->width, 16);
    EXPECT_EQ(baked->height, 8);
    // This holds since PNG is lossless; a baked texture can replace a painted one without a
    // visible change.
    EXPECT_EQ(baked->pixels, painted->pixels) << "the baked file holds exactly what the recipe paints";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out/notes.png"));
}

TEST(TextureBake, ABadRecipeOrAMissingFolderFailsWithTheReason) {
    TempFolder dir;
    std::string error;
    // The list of made names is optional, so null may be passed for it.
    EXPECT_FALSE(engine::bakeTextureRecipes(dir.path() / "none", dir.path() / "out", nullptr, &error));
    EXPECT_NE(error.find("no recipe folder"), std::string::npos) << error;

    writeFile(dir.path() / "recipes/broken.json", R"({"size": [4, 4], "layers": [{"type": "sparkle"}]})");
    engine::log::ScopedCapture cap(false);
    EXPECT_FALSE(engine::bakeTextureRecipes(dir.path() / "recipes", dir.path() / "out", nullptr, &error));
    // The error names the recipe file, so that one bad recipe can be found among many.
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
}

TEST(TextureBake, TheLibraryLoadsTheBakedFileAndPaintsTheRecipeWithoutIt) {
    TempFolder dir;
    // The content holds only the recipe; the baked file sits in a search root after it, as
    // the build's generated folder does.
    writeFile(dir.path() / "content/textures/recipes/sprites/plain.json",
              R"({"size": [4, 4], "layers": [{"type": "solid", "color": "#00ff00"}]})");
    // The green value tells the source apart: 2 comes from this file, 255 from the recipe.
    Texture marked("sprites/plain", 4, 4, {1, 2, 3, 255});  // unlike the recipe, to tell them apart
    std::filesystem::create_directories(dir.path() / "generated/sprites");
    ASSERT_TRUE(marked.writePng(dir.path() / "generated/sprites/plain.png"));
    // The green of the texture a fresh world finds under the name (-1: none).
    auto green = [&dir] {
        // Every call builds its own world, so that nothing loaded for the first lookup can answer
        // the second.
        engine::World w;
        w.resources().setRoot(dir.path() / "content");
        // The recipe's root is searched first, yet the baked file in the later root has to win: a
        // file in any root goes before painting.
        w.resources().addSearchRoot(dir.path() / "generated");
        const Texture* t = engine::TextureLibrary::of(w).get("sprites/plain");
        return t ? t->pixel(0, 0).g : -1;
    };
    EXPECT_EQ(green(), 2) << "the baked file";
    std::filesystem::remove(dir.path() / "generated/sprites/plain.png");
    EXPECT_EQ(green(), 255) << "painted from the recipe";
}
