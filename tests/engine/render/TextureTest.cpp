/*
 * Checks the ways a texture comes to be: painted from the layers of a JSON recipe, read back from
 * a PNG file, or asked for by name from a World's TextureLibrary. Recipe tests call
 * generateTexture and compare single pixels. Library tests that need their own files write them
 * into a temporary folder, make it the resource root and then ask for names. Where a failure is
 * expected, a log capture is opened just before the failing call, so the counted messages leave
 * out the setup.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/TextureRecipe.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

using engine::Color32;
using engine::Texture;

namespace {

// Each channel has its own allowance: with tol 2, a difference of 2 in all four channels passes,
// while a difference of 3 in a single one fails the whole colour.
testing::AssertionResult near(Color32 a, Color32 b, int tol = 2) {
    auto d = [](int x, int y) { return std::abs(x - y); };
    if (d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol)
        return testing::AssertionSuccess();
    // A stream prints an 8-bit channel as a character, so each one is turned into an int to be
    // readable in the failure message.
    return testing::AssertionFailure() << "(" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a)
                                       << ") vs (" << int(b.r) << "," << int(b.g) << "," << int(b.b) << "," << int(b.a) << ")";
}

// A content folder with "sprites/" for images and the recipe "sprites/made" (solid green).
void makeSpriteFolders(const TempFolder& dir) {
    std::filesystem::create_directories(dir / "sprites");
    std::filesystem::create_directories(dir.path() / "textures/recipes/sprites");
    // The temporary stream closes at the end of this statement, so the recipe is complete on disk
    // before a library looks for it.
    std::ofstream(dir.path() / "textures/recipes/sprites/made.json")
        << R"({"size": [4, 4], "layers": [{"type": "solid", "color": "#00ff00"}]})";
}

}  // namespace

TEST(TextureRecipe, LayersPaintOverEachOther) {
    auto t = engine::generateTexture(R"({"size": [16, 8], "layers": [
        {"type": "solid", "color": "#ff0000"},
        {"type": "gradient", "from": [0, 0, 1, 0], "to": [0, 0, 1, 1], "direction": "horizontal"},
        {"type": "rect", "rect": [0, 0, 0.25, 0.5], "color": "#00ff0080", "softness": 0}
    ]})", "t");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 16);
    EXPECT_EQ(t->height, 8);
    // Left: red under a nearly clear blue, and the half-transparent green corner on top.
    EXPECT_TRUE(near(t->pixel(0, 7), {247, 0, 8, 255}, 3));
    // At x 1 the gradient's alpha is 1.5 / 16, about 0.094, which takes red from 255 to 231 and
    // brings 24 of blue. Green at 0x80, about 0.502, then leaves 115 of the red and 12 of the blue
    // and adds 128 of its own. Another layer order would give other numbers.
    EXPECT_TRUE(near(t->pixel(1, 1), {115, 128, 12, 255}, 2));
    // Right: the blue gradient has covered the red.
    EXPECT_TRUE(near(t->pixel(15, 7), {8, 0, 247, 255}, 3));
}

TEST(TextureRecipe, CheckerAndCircleMakeSpriteShapes) {
    auto checker = engine::generateTexture(
        R"({"size": [8, 8], "layers": [{"type": "checker", "cells": [2, 2], "colors": ["#000000", "#ffffff"]}]})", "c");
    ASSERT_TRUE(checker);
    EXPECT_TRUE(near(checker->pixel(0, 0), {0, 0, 0, 255}));
    // Two cells across 8 pixels are 4 pixels each, so x 7 lies in the second column. Stepping one
    // cell along either axis swaps the colour, which brings black back at (7, 7).
    EXPECT_TRUE(near(checker->pixel(7, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(near(checker->pixel(7, 7), {0, 0, 0, 255}));
    auto dot = engine::generateTexture(
        R"({"size": [32, 32], "layers": [{"type": "circle", "radius": 0.4, "color": "#ffffff"}]})", "dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->pixel(16, 16).a, 255);
    EXPECT_EQ(dot->pixel(0, 0).a, 0) << "outside the circle stays transparent";
}

TEST(TextureRecipe, NoiseWithAWholeScaleTilesSeamlessly) {
    auto t = engine::generateTexture(
        R"({"size": [64, 64], "layers": [{"type": "solid", "color": "#000000"},
            {"type": "noise", "color": "#ffffff", "scale": 4, "octaves": 3, "seed": 7}]})", "n");
    ASSERT_TRUE(t);
    // Across the wrap the step is as small as between any two neighbours.
    int worstInside = 0, worstWrap = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x + 1 < 64; ++x) worstInside = std::max(worstInside, std::abs(t->pixel(x, y).r - t->pixel(x + 1, y).r));
        // Columns 63 and 0 become neighbours when the texture repeats. Measuring against the
        // steepest inner step avoids a fixed limit that would depend on the noise settings.
        worstWrap = std::max(worstWrap, std::abs(t->pixel(63, y).r - t->pixel(0, y).r));
    }
    EXPECT_LE(worstWrap, worstInside + 2);
    int lo = 255, hi = 0;
    // A texture of one flat colour would pass the wrap check with steps of 0, so the noise must
    // also be shown to vary. The diagonal touches each column and each row once.
    for (int i = 0; i < 64; ++i) {
        lo = std::min(lo, static_cast<int>(t->pixel(i, i).r));
        hi = std::max(hi, static_cast<int>(t->pixel(i, i).r));
    }
    EXPECT_GT(hi - lo, 40) << "noise varies";
}

TEST(TextureRecipe, InvalidRecipesGiveNothingAndOneWarning) {
    const char* bad[] = {
        "not json",
        R"({"size": [0, 4], "layers": []})",
        R"({"size": [5000, 4], "layers": []})",
        R"({"size": [4, 4]})",
        R"({"size": [4, 4], "layers": [{"type": "sparkle"}]})",
        R"({"size": [4, 4], "layers": [{"type": "solid", "color": "#12"}]})",
        R"({"size": [4, 4], "layers": [{"type": "solid", "color": "red"}]})",
        R"({"size": [4, 4], "layers": [{"type": "circle", "radius": "big"}]})",
        R"({"size": [4, 4], "layers": [{"type": "checker", "colors": ["#000000"]}]})",
    };
    for (const char* text : bad) {
        // A fresh capture for each recipe makes the count of 1 apply to that recipe alone; a
        // shared one would add up over the loop.
        engine::log::ScopedCapture cap(false);
        EXPECT_FALSE(engine::generateTexture(text, "broken")) << text;
        EXPECT_EQ(cap.count(engine::log::Level::Warning, "texture recipe 'broken'"), 1u) << text;
    }
}

TEST(Texture, PngFilesRoundTrip) {
    TempFolder dir;
    Texture t("t", 3, 2);
    t.setPixel(0, 0, {255, 0, 0, 255});
    // A half-clear colour shows whether the file keeps colour and alpha apart: if blue were
    // multiplied by alpha on the way, it would come back as 128 instead of 255.
    t.setPixel(2, 1, {0, 0, 255, 128});
    ASSERT_TRUE(t.writePng(dir / "t.png"));
    auto back = Texture::loadFile(dir / "t.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, t.pixels);
    engine::log::ScopedCapture cap(false);
    std::ofstream(dir / "junk.png") << "not an image";
    EXPECT_FALSE(Texture::loadFile(dir / "junk.png"));
    EXPECT_FALSE(Texture::loadFile(dir / "missing.png"));
    EXPECT_EQ(cap.count(engine::log::Level::Error, "image"), 2u);
}

TEST(TextureLibrary, FindsImagesThenRecipesAndReportsAMissingNameOnce) {
    TempFolder dir;
    makeSpriteFolders(dir);
    Texture png("x", 2, 2, {10, 20, 30, 255});
    ASSERT_TRUE(png.writePng(dir.path() / "sprites/file.png"));
    engine::World w;
    w.resources().setRoot(dir.path());
    auto& lib = engine::TextureLibrary::of(w);
    const Texture* file = lib.get("sprites/file");
    ASSERT_NE(file, nullptr);
    // The name is the one asked for, not the "x" the image had when it was written.
    EXPECT_EQ(file->name, "sprites/file");
    EXPECT_TRUE(near(file->pixel(1, 1), {10, 20, 30, 255}, 0));
    const Texture* made = lib.get("sprites/made");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(near(made->pixel(0, 0), {0, 255, 0, 255}, 0));
    EXPECT_EQ(lib.get("sprites/made"), made) << "kept once loaded";

    engine::log::ScopedCapture cap(false);
    EXPECT_EQ(lib.get("sprites/none"), nullptr);
    EXPECT_EQ(lib.get("sprites/none"), nullptr);
    EXPECT_EQ(cap.count(engine::log::Level::Error, "texture 'sprites/none' not found"), 1u);
    EXPECT_EQ(lib.get("../outside"), nullptr);

    unsigned g = lib.generation();
    lib.add(Texture("sprites/file", 1, 1, {1, 2, 3, 4}));
    // The generation changes when a texture is added, so a holder of an earlier result can tell
    // that it may be out of date. Here a 1 x 1 texture takes the place of the 2 x 2 image under
    // the same name.
    EXPECT_NE(lib.generation(), g);
    EXPECT_EQ(lib.get("sprites/file")->width, 1);
}

TEST(TextureLibrary, PreloadedTexturesAreTheOnesGetWouldHaveLoaded) {
    TempFolder dir;
    makeSpriteFolders(dir);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Texture("x", 3, 2, {static_cast<std::uint8_t>(40 * i), 20, 30, 255})
                        .writePng(dir.path() / ("sprites/file" + std::to_string(i) + ".png")));
    engine::World w;
    w.resources().setRoot(dir.path());
    auto& lib = engine::TextureLibrary::of(w);
    const Texture* early = lib.get("sprites/file0");
    engine::log::ScopedCapture cap(false);
    std::vector<std::string> names = {"sprites/made", "sprites/none", "", "sprites/file0"};
    // The images go in by falling number, and their red is 40 * i, from 0 to 200. If a result were
    // stored under another image's name, the pixel check below would show it.
    for (int i = 5; i >= 1; --i) names.push_back("sprites/file" + std::to_string(i));
    names.push_back("sprites/made");
    lib.preload(names);
    EXPECT_EQ(cap.count(engine::log::Level::Error, "texture 'sprites/none' not found"), 1u);
    EXPECT_EQ(lib.get("sprites/file0"), early) << "a texture loaded before stays";
    for (int i = 0; i < 6; ++i) {
        const Texture* t = lib.get("sprites/file" + std::to_string(i));
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->name, "sprites/file" + std::to_string(i));
        EXPECT_TRUE(near(t->pixel(2, 1), {static_cast<std::uint8_t>(40 * i), 20, 30, 255}, 0)) << i;
    }
    ASSERT_NE(lib.get("sprites/made"), nullptr);
    EXPECT_TRUE(near(lib.get("sprites/made")->pixel(0, 0), {0, 255, 0, 255}, 0));
    EXPECT_EQ(lib.get("sprites/none"), nullptr);
    // This counts the message for any name, so neither the preload nor the lookups after it may
    // have reported another texture as missing.
    EXPECT_EQ(cap.count(engine::log::Level::Error, "not found"), 1u) << "known missing from then on";
}

TEST(TextureLibrary, TheShippedTerrainTexturesAreMadeFromRecipes) {
    engine::World w;
    w.resources().setRoot(std::filesystem::path(KIPU_SOURCE_DIR) / "content");
    auto& lib = engine::TextureLibrary::of(w);
    // The top is only ever seen from far above at a slant, where its texture is minified:
    // half the size shows the same.
    for (auto [name, size] : {std::pair{"terrain/front_dirt", 512}, {"terrain/top_grass", 256}, {"terrain/detail_grass", 512}}) {
        const Texture* t = lib.get(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->width, size) << name;
        EXPECT_EQ(t->height, size) << name;
    }
    // The detail strip is drawn over the front face: parts of it must be see-through.
    const Texture* detail = lib.get("terrain/detail_grass");
    // Row 0 is the top row, where the strip has to let the front face show through.
    EXPECT_EQ(detail->pixel(5, 0).a, 0);
    EXPECT_EQ(lib.get("terrain/front_dirt")->pixel(100, 100).a, 255);
}
