#pragma once
// Recipes: what each clip is made of, read from JSON. A recipe holds layers; a layer is an
// instrument (its own fields, or a shared instrument by name with fields overridden) with
// notes given as a list or as a pattern on the beat grid.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

struct Recipe {
    std::string name;         // the clip's name
    std::string folder;       // "SFX" or "Music"
    std::string format = "wav";
    int sampleRate = 22050;
    double length = -1;       // seconds; < 0: until the last note has died away
    bool loop = false;        // the end joins the start without a seam
    float level = 0.85f;      // peak level after mixing
    std::vector<Layer> layers;
};

class RecipeBook {
public:
    // `instrumentsJson`: the shared instruments, an object of name → instrument (may be "").
    // A bad table gives an error on the first recipe parsed.
    explicit RecipeBook(std::string_view instrumentsJson = {});

    // The recipe in `json`; nothing and `error` when it cannot be understood.
    std::optional<Recipe> parse(std::string_view json, std::string name, std::string folder,
                                std::string* error) const;

private:
    std::string instruments_;
};

}  // namespace soundgen
