// kipu_texgen RECIPES_DIR OUT_DIR: bakes every texture recipe of the game into a PNG.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextureBake.h"

// Passes the two folders to engine::bakeTextureRecipes and prints how many textures it made and
// how long that took, exiting with 2 on a wrong argument count and 1 on failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RECIPES_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    // Set before the bake starts, so the setting covers the whole run.
    engine::log::setQuiet(true);
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::string> made;
    std::string error;
    if (!engine::bakeTextureRecipes(argv[1], argv[2], &made, &error)) {
        std::fprintf(stderr, "kipu_texgen: %s\n", error.c_str());
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("kipu_texgen: %zu textures baked in %.2f s\n", made.size(), wall);
    return 0;
}
