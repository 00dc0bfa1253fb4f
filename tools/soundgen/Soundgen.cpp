/*
 * Renders recipes to mono clips and writes them to disk. generateAll walks the recipe folders, and
 * for each file RecipeBook::parse, render and writeClip run in turn, stopping at the first
 * failure. render mixes the notes into one buffer and then removes the offset, sets the peak and
 * fades the end, in that order, because each step would disturb the one after it if swapped. Noise
 * is seeded from the clip's name and file lists are sorted, so a run does not depend on time or
 * directory order.
 */
#include "tools/soundgen/Soundgen.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace soundgen {
namespace {

namespace fs = std::filesystem;

// Names both the subfolder recipes are read from and the one their clips go to.
constexpr const char* kFolders[] = {"SFX", "Music"};

// 32-bit FNV-1a. A fixed algorithm is used because std::hash may differ between libraries, which
// would change the noise in the clips.
std::uint32_t hashName(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

bool readFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// A missing folder sets `ec` and gives an empty list, so it counts as having no recipes. Sorting
// is needed because directory order is unspecified.
std::vector<fs::path> recipeFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

void clearOldClips(const fs::path& dir) {
    std::error_code ec;
    // Paths are collected first and removed afterwards, so the directory does not change while it
    // is being iterated.
    std::vector<fs::path> old;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto ext = it->path().extension();
        if (ext == ".wav" || ext == ".ogg") old.push_back(it->path());
    }
    for (const auto& f : old) fs::remove(f, ec);
}

// Saturation and lopsided waves leave the mix off centre; a gentle high-pass at 20 Hz takes
// that away. A loop is filtered twice round, so that the filter's state at the end matches
// the start and the seam stays clean.
void removeOffset(std::vector<float>& samples, int sampleRate, bool loop) {
    if (samples.empty()) return;
    // How much of the previous output is kept per sample: at 22050 Hz about 0.9943. Closer to 1
    // means a lower corner frequency.
    const float r = std::exp(-6.2831853f * 20.0f / static_cast<float>(sampleRate));
    float x1 = 0, y1 = 0;
    if (loop) {
        x1 = samples.back();  // the sample before the first is the last
        // This round only reads, to settle y1. It leaves x1 at the last sample again, which is
        // what the second round needs before the first.
        for (float x : samples) {
            y1 = x - x1 + r * y1;
            x1 = x;
        }
    }
    for (float& x : samples) {
        const float y = x - x1 + r * y1;
        x1 = x;
        y1 = y;
        x = y;
    }
}

}  // namespace

Clip render(const Recipe& recipe) {
    Clip clip{recipe.name, recipe.folder, recipe.format, recipe.sampleRate, {}};
    double length = recipe.length;
    // Without a given length the clip runs to the end of the latest release, plus 10 ms. With one,
    // notes running past it are cut off, or wrapped to the start in a loop.
    if (length < 0) {
        length = 0;
        for (const Layer& layer : recipe.layers)
            for (const Note& n : layer.notes) length = std::max(length, n.at + noteEnd(layer.instrument, n));
        length += 0.01;
    }
    clip.samples.assign(static_cast<std::size_t>(std::ceil(length * recipe.sampleRate)), 0.0f);
    // Layer and note numbers are mixed in below, so notes do not share one noise sequence, yet the
    // same recipe gives the same clip again.
    const std::uint32_t seed = hashName(recipe.name);
    for (std::size_t l = 0; l < recipe.layers.size(); ++l) {
        const Layer& layer = recipe.layers[l];
        for (std::size_t n = 0; n < layer.notes.size(); ++n)
            renderNote(layer.instrument, layer.notes[n], recipe.sampleRate,
                       seed ^ static_cast<std::uint32_t>((l + 1) * 7919 + n * 104729), clip.samples, recipe.loop);
    }
    removeOffset(clip.samples, recipe.sampleRate, recipe.loop);
    // Measured after the offset is gone, since filtering changes the peak. A silent clip is left
    // alone to avoid dividing by zero.
    float peak = 0;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    if (peak > 0) {
        const float scale = recipe.level / peak;
        for (float& s : clip.samples) s *= scale;
    }
    // A clip that does not loop ends in silence, without a click.
    if (!recipe.loop) {
        // 5 ms, or 110 samples at 22050 Hz. Counting from the end, the last sample is multiplied
        // by 0, the one before by 1/110, and so on.
        const std::size_t fade = std::min<std::size_t>(clip.samples.size(), static_cast<std::size_t>(recipe.sampleRate / 200));
        for (std::size_t i = 0; i < fade; ++i)
            clip.samples[clip.samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return clip;
}

bool writeClip(const Clip& clip, const fs::path& file, std::string* error) {
    SF_INFO info{};
    info.samplerate = clip.sampleRate;
    info.channels = 1;
    info.format = clip.format == "ogg" ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!sf) {
        // With no handle to ask, a null argument fetches the error of the failed open.
        if (error) *error = file.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    if (clip.format == "ogg") {
        double quality = 0.4;
        // Must come before the first write, as the encoder is set up by then.
        sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    const auto frames = static_cast<sf_count_t>(clip.samples.size());
    const sf_count_t written = sf_writef_float(sf, clip.samples.data(), frames);
    const int closed = sf_close(sf);
    // Closing flushes buffered data and can fail too, so both results are checked.
    if (written != frames || closed != 0) {
        if (error) *error = file.string() + ": could not write every sample";
        return false;
    }
    return true;
}

bool generateAll(const fs::path& recipesDir, const fs::path& outDir, std::vector<Made>* made, std::string* error) {
    std::string instruments;
    const fs::path shared = recipesDir / "instruments.json";
    // The shared table is optional: when the file is absent, `instruments` stays empty and only
    // recipes with "use" fail.
    if (fs::exists(shared) && !readFile(shared, instruments)) {
        if (error) *error = shared.string() + ": cannot be read";
        return false;
    }
    const RecipeBook book(instruments);
    for (const char* folder : kFolders) {
        const fs::path target = outDir / folder;
        std::error_code ec;
        fs::create_directories(target, ec);
        if (ec) {
            if (error) *error = target.string() + ": " + ec.message();
            return false;
        }
        // Old clips go before the new ones are made, so a later failure leaves this folder with
        // just the clips finished so far.
        clearOldClips(target);
        for (const fs::path& file : recipeFiles(recipesDir / folder)) {
            std::string text, why;
            if (!readFile(file, text)) {
                if (error) *error = file.string() + ": cannot be read";
                return false;
            }
            // The file's stem is the clip's name unless the recipe gives its own "name", which
            // then also names the output file and seeds the noise.
            auto recipe = book.parse(text, file.stem().string(), folder, &why);
            if (!recipe) {
                if (error) *error = file.string() + ": " + why;
                return false;
            }
            const Clip clip = render(*recipe);
            const fs::path out = target / (clip.name + "." + clip.format);
            if (!writeClip(clip, out, error)) return false;
            if (made)
                made->push_back({out, clip.name, static_cast<double>(clip.samples.size()) / clip.sampleRate});
        }
    }
    return true;
}

}  // namespace soundgen
