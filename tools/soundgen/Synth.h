#pragma once
// The sound synthesizer: oscillators, noise, envelopes, pitch sweeps, filters and formants,
// played as notes on instruments and mixed into one mono track.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Attack, decay and release in seconds; sustain as a level. The note's length is the time
// from its start until the release begins.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.8f;
    float release = 0.05f;
    // The level `t` seconds after a note of `length` seconds started.
    float level(float t, float length) const;
};

struct Filter {
    enum class Type { None, LowPass, HighPass, BandPass };
    Type type = Type::None;
    float cutoff = 1000;    // Hz at the note's start
    float cutoffEnd = -1;   // Hz at the end of the sweep; < 0: no sweep
    float sweepTime = -1;   // seconds of the sweep; < 0: the note's length
    float q = 0.707f;       // resonance
};

// One resonance of a voice; the band glides from `freq` to `freqEnd` over the note.
struct Formant {
    float freq = 500;
    float freqEnd = -1;  // < 0: no glide
    float q = 8;
    float gain = 1;
};

struct Instrument {
    Wave wave = Wave::Sine;
    float duty = 0.5f;         // square: share of the cycle that is high
    float gain = 1;
    Envelope env;
    float glide = 0;           // semitones of pitch change over glideTime
    float glideTime = -1;      // seconds; < 0: the note's length
    float glideCurve = 1;      // > 1: the change comes late, < 1: early
    float vibratoRate = 0;     // Hz
    float vibratoDepth = 0;    // semitones
    float tremoloRate = 0;     // Hz
    float tremoloDepth = 0;    // 0..1
    std::vector<float> arp;    // semitone offsets cycled through
    float arpRate = 0;         // steps per second
    float detune = 0;          // cents of a second oscillator (0: none)
    float noise = 0;           // share of noise mixed into a tonal wave
    float ring = 0;            // Hz of a ring modulator (0: none)
    float drive = 0;           // soft saturation amount
    float formantScale = 1;    // multiplies every formant frequency (a small voice: > 1)
    Filter filter;
    std::vector<Formant> formants;
};

struct Note {
    double at = 0;        // seconds from the clip's start
    double length = 0.1;  // seconds until release
    float freq = 440;     // Hz
    float velocity = 1;
};

struct Layer {
    Instrument instrument;
    std::vector<Note> notes;
};

// The seconds after a note's start that it still sounds.
double noteEnd(const Instrument& instrument, const Note& note);

// Adds `note` played on `instrument` into `out` (mono, at `sampleRate`). With `wrap` the
// part past the end of `out` comes back in at its start, so that a loop joins seamlessly.
void renderNote(const Instrument& instrument, const Note& note, int sampleRate, std::uint32_t seed,
                std::vector<float>& out, bool wrap);

// The frequency of a note name such as "A4" (440 Hz), "C#5", "Eb3"; < 0 when not a note.
float noteFrequency(const std::string& name);

}  // namespace soundgen
