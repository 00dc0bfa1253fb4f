#pragma once
// From recipes to sound files: mixes a recipe's layers into one mono clip and writes it as
// 16-bit WAV or OGG Vorbis.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

struct Clip {
    std::string name;
    std::string folder;
    std::string format;
    int sampleRate = 22050;
    std::vector<float> samples;  // mono, in [-1, 1]
};

Clip render(const Recipe& recipe);

// Writes `clip` to `file`; false with `error` set when it cannot.
bool writeClip(const Clip& clip, const std::filesystem::path& file, std::string* error);

struct Made {
    std::filesystem::path file;
    std::string name;
    double seconds = 0;
};

// Makes every recipe below `recipesDir` (recipes in its "SFX" and "Music" folders, the
// shared instruments in "instruments.json") into `outDir`/<folder>/<name>.<format>, after
// clearing sound files left there by earlier runs. False with `error` at the first failure.
bool generateAll(const std::filesystem::path& recipesDir, const std::filesystem::path& outDir,
                 std::vector<Made>* made, std::string* error);

}  // namespace soundgen
