/*
 * Turns the JSON text of one recipe into a Recipe ready to render, or into an error message.
 * RecipeBook::parse reads the clip-wide settings first, because the tempo sets the time scale of
 * patterns. It then lays a layer's fields over a copy of the shared instrument the layer names,
 * and hands the merged object to readInstrument, readNotes and readPattern. The helpers report bad
 * input by throwing, through fail or from the JSON library, and parse catches that in one place.
 * Beats become seconds and note names become hertz here, so the synthesizer sees neither.
 */
#include "tools/soundgen/Recipe.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace soundgen {
namespace {

using nlohmann::json;

struct Vowel {
    std::array<float, 3> freq;
};

// Resonances of the vowels of an adult voice; smaller voices scale them up.
const std::map<std::string, Vowel>& vowels() {
    // Built on the first call and kept until the program ends, so the references vowelNamed hands
    // out stay valid.
    static const std::map<std::string, Vowel> table = {
        {"a", {{730, 1090, 2440}}}, {"e", {{530, 1840, 2480}}}, {"i", {{270, 2290, 3010}}},
        {"o", {{570, 840, 2410}}},  {"u", {{300, 870, 2240}}},  {"ae", {{660, 1720, 2410}}},
    };
    return table;
}

// The message travels to parse, which puts it in the caller's `error`. Being [[noreturn]], it lets
// waveNamed and pitchOf end in a call to it without returning a value.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

float number(const json& j, const char* what) {
    if (!j.is_number()) fail(std::string(what) + " must be a number");
    return j.get<float>();
}

Wave waveNamed(const std::string& s) {
    if (s == "sine") return Wave::Sine;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "triangle") return Wave::Triangle;
    if (s == "noise") return Wave::Noise;
    fail("unknown wave \"" + s + "\"");
}

// A number is taken as hertz whatever its sign. renderNote skips a frequency of zero or less, so
// such a pitch is silent rather than an error.
float pitchOf(const json& j) {
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) {
        const float f = noteFrequency(j.get<std::string>());
        if (f > 0) return f;
        fail("not a note: \"" + j.get<std::string>() + "\"");
    }
    fail("a pitch is a note name or a frequency");
}

const Vowel& vowelNamed(const std::string& name) {
    auto it = vowels().find(name);
    if (it == vowels().end()) fail("unknown vowel \"" + name + "\"");
    return it->second;
}

// Takes one vowel name, or an array whose first two names are the start and end of a glide: ["a",
// "i"] moves the bands from 730 to 270, 1090 to 2290 and 2440 to 3010 Hz. An array of one name
// holds still, and an empty one throws from at(0).
std::vector<Formant> formantsOfVowels(const json& j) {
    const bool glide = j.is_array();
    const Vowel& from = vowelNamed(glide ? j.at(0).get<std::string>() : j.get<std::string>());
    const Vowel* to = glide && j.size() > 1 ? &vowelNamed(j.at(1).get<std::string>()) : nullptr;
    static constexpr float kGain[] = {1.0f, 0.55f, 0.3f};
    static constexpr float kQ[] = {5.0f, 8.0f, 10.0f};
    std::vector<Formant> out;
    // An end frequency of -1 makes sweep() hold the band at its start.
    for (std::size_t k = 0; k < 3; ++k) out.push_back({from.freq[k], to ? to->freq[k] : -1.0f, kQ[k], kGain[k]});
    return out;
}

void readFilter(const json& j, Filter& f) {
    // The default switches filtering on: a filter object without a type is a low-pass, while an
    // instrument with no filter object keeps Type::None.
    const std::string type = j.value("type", "lowpass");
    if (type == "lowpass") f.type = Filter::Type::LowPass;
    else if (type == "highpass") f.type = Filter::Type::HighPass;
    else if (type == "bandpass") f.type = Filter::Type::BandPass;
    else fail("unknown filter \"" + type + "\"");
    if (j.contains("cutoff")) {
        const json& c = j["cutoff"];
        // [2000, 500] sweeps from 2000 down to 500 Hz. A single number leaves cutoffEnd negative,
        // which means no sweep.
        if (c.is_array()) {
            f.cutoff = number(c.at(0), "cutoff");
            f.cutoffEnd = number(c.at(1), "cutoff");
        } else {
            f.cutoff = number(c, "cutoff");
        }
    }
    if (j.contains("q")) f.q = number(j["q"], "q");
    if (j.contains("sweepTime")) f.sweepTime = number(j["sweepTime"], "sweepTime");
}

// Every key a layer may hold, so that a misspelt one is an error rather than silently lost.
void checkKeys(const json& j) {
    // A new layer field must be added here as well as where it is read, or layers using it are
    // rejected. "use" is listed because the merged object still carries it.
    static const char* const kKnown[] = {
        "use", "wave", "duty", "gain", "env", "glide", "glideTime", "glideCurve", "vibrato", "tremolo", "arp",
        "arpRate", "detune", "noise", "ring", "drive", "formantScale", "filter", "vowel", "formants", "notes",
        "shift", "pattern", "step", "start", "gate", "times", "velocity", "transpose", "pitch"};
    for (const auto& item : j.items()) {
        bool known = false;
        for (const char* k : kKnown) known = known || item.key() == k;
        if (!known) fail("unknown layer field \"" + item.key() + "\"");
    }
}

// Starts from the defaults of Instrument and overwrites what the JSON gives. It sees the merged
// object, so a shared instrument's fields pass the same checks, but only once a layer uses it.
Instrument readInstrument(const json& j) {
    checkKeys(j);
    Instrument in;
    if (j.contains("wave")) in.wave = waveNamed(j["wave"].get<std::string>());
    auto num = [&](const char* key, float& field) {
        if (j.contains(key)) field = number(j[key], key);
    };
    num("duty", in.duty);
    num("gain", in.gain);
    num("glide", in.glide);
    num("glideTime", in.glideTime);
    num("glideCurve", in.glideCurve);
    num("detune", in.detune);
    num("noise", in.noise);
    num("ring", in.ring);
    num("drive", in.drive);
    num("formantScale", in.formantScale);
    num("arpRate", in.arpRate);
    if (j.contains("env")) {
        const json& e = j["env"];
        if (!e.is_array() || e.size() != 4) fail("env is [attack, decay, sustain, release]");
        in.env = {number(e[0], "attack"), number(e[1], "decay"), number(e[2], "sustain"), number(e[3], "release")};
    }
    if (j.contains("vibrato")) {
        // at() throws when the pair is too short; operator[] on a const array would not check the
        // index.
        in.vibratoRate = number(j["vibrato"].at(0), "vibrato rate");
        in.vibratoDepth = number(j["vibrato"].at(1), "vibrato depth");
    }
    if (j.contains("tremolo")) {
        in.tremoloRate = number(j["tremolo"].at(0), "tremolo rate");
        in.tremoloDepth = number(j["tremolo"].at(1), "tremolo depth");
    }
    if (j.contains("arp"))
        for (const json& s : j["arp"]) in.arp.push_back(number(s, "arp step"));
    if (j.contains("filter")) readFilter(j["filter"], in.filter);
    if (j.contains("vowel")) in.formants = formantsOfVowels(j["vowel"]);
    if (j.contains("formants")) {
        // An explicit list replaces the bands of a vowel, so "formants" wins when the merged
        // object holds both.
        in.formants.clear();
        for (const json& f : j["formants"]) {
            if (!f.is_array() || (f.size() != 3 && f.size() != 4)) fail("a formant is [freq, q, gain] or [freq, freqEnd, q, gain]");
            // The count decides what the second value means: [800, 6, 1] stays at 800 Hz with a q
            // of 6, [800, 1200, 6, 1] glides to 1200 Hz.
            if (f.size() == 3) in.formants.push_back({number(f[0], "freq"), -1, number(f[1], "q"), number(f[2], "gain")});
            else in.formants.push_back({number(f[0], "freq"), number(f[1], "freqEnd"), number(f[2], "q"), number(f[3], "gain")});
        }
    }
    return in;
}

// Tokens on the beat grid, one per step: a note ("C4"), a chord ("C4+E4+G4"), "x" or "X"
// (the layer's own pitch, soft or accented), "-" a rest, "." holding what sounds; "|" marks
// bars for the reader only.
void readPattern(const json& layer, double secondsPerBeat, std::vector<Note>& notes) {
    const std::string pattern = layer["pattern"].get<std::string>();
    // Step and start are given in beats. At 120 bpm a beat is 0.5 s, so the default step lasts
    // 0.25 s and the default gate releases its note after 0.225 s.
    const double step = layer.value("step", 0.5) * secondsPerBeat;
    const double start = layer.value("start", 0.0) * secondsPerBeat;
    const double gate = layer.value("gate", 0.9);
    const int times = layer.value("times", 1);
    const float velocity = layer.value("velocity", 1.0f);
    const float transpose = layer.value("transpose", 0.0f);
    const float ownPitch = layer.contains("pitch") ? pitchOf(layer["pitch"]) : 440.0f;
    // Twelve semitones double the frequency. Only named notes are transposed; "x" and "X" keep the
    // layer's pitch as given.
    const double ratio = std::pow(2.0, transpose / 12.0);

    std::vector<std::string> tokens;
    std::istringstream in(pattern);
    for (std::string t; in >> t;)
        if (t != "|") tokens.push_back(t);

    double at = start;
    for (int r = 0; r < times; ++r) {
        // Indices rather than pointers, since push_back may move the notes. The list starts empty
        // in each repeat, so a "." that opens the pattern does not hold a note of the round
        // before.
        std::vector<std::size_t> sounding;  // notes started by the last token that played
        for (const std::string& t : tokens) {
            if (t == ".") {
                // A hold adds a whole step, not a gated one: 0.225 s grows to 0.475 s, which keeps
                // the same gap before the next token.
                for (std::size_t i : sounding) notes[i].length += step;
            } else if (t == "-") {
                sounding.clear();
            } else {
                sounding.clear();
                std::stringstream chord(t);
                // The parts of a chord share one start time and are all held by a following ".";
                // "x" may be mixed with named notes.
                for (std::string part; std::getline(chord, part, '+');) {
                    Note n;
                    n.at = at;
                    n.length = step * gate;
                    if (part == "x" || part == "X") {
                        n.freq = ownPitch;
                        n.velocity = velocity * (part == "X" ? 1.0f : 0.7f);
                    } else {
                        const float f = noteFrequency(part);
                        if (f <= 0) fail("not a note in the pattern: \"" + part + "\"");
                        n.freq = static_cast<float>(f * ratio);
                        n.velocity = velocity;
                    }
                    sounding.push_back(notes.size());
                    notes.push_back(n);
                }
            }
            // Rests and holds take up a step too. `at` is not reset between repeats, so each round
            // begins where the last one ended.
            at += step;
        }
    }
}

// Start, length and shift are in seconds here, so unlike a pattern these notes do not follow the
// bpm.
void readNotes(const json& layer, std::vector<Note>& notes) {
    const double shift = layer.value("shift", 0.0);
    for (const json& n : layer["notes"]) {
        if (!n.is_array() || n.size() < 3) fail("a note is [at, length, pitch] or [at, length, pitch, velocity]");
        Note note;
        note.at = number(n[0], "note start") + shift;
        note.length = number(n[1], "note length");
        note.freq = pitchOf(n[2]);
        if (n.size() > 3) note.velocity = number(n[3], "velocity");
        notes.push_back(note);
    }
}

}  // namespace

RecipeBook::RecipeBook(std::string_view instrumentsJson) : instruments_(instrumentsJson) {}

std::optional<Recipe> RecipeBook::parse(std::string_view text, std::string name, std::string folder,
                                        std::string* error) const {
    try {
        // Parsed afresh on each call. Empty text is not valid JSON, so an empty object stands in
        // for a table that was not given.
        const json shared = instruments_.empty() ? json::object() : json::parse(instruments_);
        const json j = json::parse(text);
        if (!j.is_object()) fail("a recipe is a JSON object");
        Recipe r;
        r.name = j.value("name", name);
        r.folder = std::move(folder);
        r.format = j.value("format", r.format);
        if (r.format != "wav" && r.format != "ogg") fail("format is \"wav\" or \"ogg\"");
        r.sampleRate = j.value("sampleRate", r.sampleRate);
        if (r.sampleRate < 8000 || r.sampleRate > 96000) fail("sampleRate out of range");
        r.loop = j.value("loop", false);
        r.level = j.value("level", r.level);
        const double bpm = j.value("bpm", 120.0);
        if (bpm <= 0) fail("bpm must be positive");
        const double secondsPerBeat = 60.0 / bpm;
        if (j.contains("length")) r.length = number(j["length"], "length");
        // Read after "length", so "bars" wins when both are given. Four bars of 4 beats at 120 bpm
        // make 8 s.
        if (j.contains("bars")) r.length = j["bars"].get<double>() * j.value("beatsPerBar", 4.0) * secondsPerBeat;
        if (!j.contains("layers") || !j["layers"].is_array()) fail("a recipe needs \"layers\"");
        for (const json& layerJson : j["layers"]) {
            json merged = json::object();
            if (layerJson.contains("use")) {
                const std::string use = layerJson["use"].get<std::string>();
                // The check has to come first: operator[] on a const object must not be asked for
                // a key it lacks.
                if (!shared.contains(use)) fail("no shared instrument \"" + use + "\"");
                merged = shared[use];
            }
            // The merge is one level deep. A layer's "filter" or "env" replaces the shared one
            // whole, so a layer that gives only a filter's "q" loses the shared type and cutoff.
            merged.update(layerJson);
            Layer layer;
            layer.instrument = readInstrument(merged);
            // A layer may have both; the pattern's notes are appended to the listed ones.
            if (merged.contains("notes")) readNotes(merged, layer.notes);
            if (merged.contains("pattern")) readPattern(merged, secondsPerBeat, layer.notes);
            if (layer.notes.empty()) fail("a layer without notes");
            r.layers.push_back(std::move(layer));
        }
        return r;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace soundgen
