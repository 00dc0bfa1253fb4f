/*
 * Computes the samples of single notes and adds them to a shared buffer. renderNote runs one loop
 * per note: it derives the pitch from glide, vibrato and arpeggio, feeds it to one or two
 * oscillators, and passes the result through noise, ring modulation, formants, filter, drive and
 * tremolo before the envelope scales it. Oscillator phase, noise and filter memory live in that
 * call, so notes do not affect each other and must be computed sample by sample in order.
 * noteFrequency turns note names into hertz for the recipe reader.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace soundgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Small, fast and the same everywhere: the clips come out identical on every build.
struct Noise {
    std::uint32_t state;
    // A state of zero would stay zero through the shifts and xors, so a zero seed is replaced.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to the range -1 to 1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// A state-variable filter (trapezoidal form): stable while its cutoff moves every sample.
struct Svf {
    // The filter's memory between samples; each signal needs an Svf of its own.
    float ic1 = 0, ic2 = 0;
    struct Out {
        float low, band, high;
    };
    Out step(float x, float cutoff, float q, int sampleRate) {
        // Kept below half the sample rate, where the tangent in the next step would shoot up
        // without bound: at 22050 Hz the limit is 10804.5 Hz.
        const float fc = std::clamp(cutoff, 10.0f, 0.49f * static_cast<float>(sampleRate));
        const float g = std::tan(static_cast<float>(kTwoPi / 2) * fc / static_cast<float>(sampleRate));
        const float k = 1.0f / std::max(q, 0.05f);
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }
};

// `phase` counts cycles, not radians. `held` and `lastCycle` matter only to Wave::Noise and must
// persist between calls, one pair per oscillator. With a duty of 0.25 the square runs at 1.5 for a
// quarter of the cycle and -0.5 for the rest, which averages to zero.
float oscillator(Wave wave, double phase, float duty, Noise& noise, float& held, double& lastCycle) {
    const double frac = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * frac));
        // Shifted so that a narrow pulse still averages to zero.
        case Wave::Square: return (frac < duty ? 1.0f : -1.0f) - (2 * duty - 1);
        case Wave::Saw: return static_cast<float>(2 * frac - 1);
        case Wave::Triangle: return static_cast<float>(frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac);
        case Wave::Noise: {
            // A new random level every cycle: a high pitch hisses, a low one rumbles.
            const double cycle = std::floor(phase);
            if (cycle != lastCycle) {
                lastCycle = cycle;
                held = noise.next();
            }
            return held;
        }
    }
    return 0;
}

// From 500 to 2000 Hz the halfway point is 1000, one octave from either end. After `time` the end
// frequency holds; a negative `to` or no time means no sweep.
float sweep(float from, float to, float t, float time) {
    if (to < 0 || time <= 0) return from;
    const float u = std::clamp(t / time, 0.0f, 1.0f);
    // Frequencies move evenly in pitch, not in hertz.
    return from * std::pow(to / from, u);
}

}  // namespace

float Envelope::level(float t, float length) const {
    if (t < 0) return 0;
    auto held = [&](float at) {
        if (at < attack) return attack > 0 ? at / attack : 1.0f;
        const float d = at - attack;
        if (d < decay) return 1.0f - (1.0f - sustain) * (decay > 0 ? d / decay : 1.0f);
        return sustain;
    };
    if (t < length) return held(t);
    const float r = t - length;
    if (r >= release) return 0;
    // Release falls from the level reached at `length`, not from sustain, so a note released
    // during its attack does not jump. With attack 0.1, length 0.05 and release 0.2 it starts at
    // 0.5 and is at 0.25 after 0.1 s.
    return held(length) * (1.0f - r / std::max(release, 1e-6f));
}

double noteEnd(const Instrument& instrument, const Note& note) { return note.length + instrument.env.release; }

void renderNote(const Instrument& in, const Note& note, int sampleRate, std::uint32_t seed, std::vector<float>& out,
                bool wrap) {
    if (out.empty() || note.freq <= 0) return;
    const auto total = static_cast<long>(out.size());
    const auto first = static_cast<long>(std::lround(note.at * sampleRate));
    const auto count = static_cast<long>(std::ceil(noteEnd(in, note) * sampleRate));
    const float len = static_cast<float>(note.length);
    const float glideTime = in.glideTime >= 0 ? in.glideTime : len;
    const float sweepTime = in.filter.sweepTime >= 0 ? in.filter.sweepTime : len;
    const float dt = 1.0f / static_cast<float>(sampleRate);

    Noise noise(seed);
    // A separate sequence, so mixed-in noise does not use up values of the noise wave.
    Noise mixNoise(seed * 2654435761u + 1);
    Svf filter;
    std::vector<Svf> formants(in.formants.size());
    // -1 is no cycle the phase can reach, so Wave::Noise draws a level on its first sample.
    double phase = 0, phase2 = 0, last1 = -1, last2 = -1;
    float held1 = 0, held2 = 0;
    const double detuneRatio = std::pow(2.0, in.detune / 1200.0);

    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (at >= total) {
            if (!wrap) break;
            // The remainder, rather than one subtraction, lets a tail longer than the loop go
            // round several times.
            at %= total;
        }
        // A note placed before the clip's start loses that part, but `t` still counts from its
        // real start, so envelope and glide are already under way.
        if (at < 0) continue;
        const float t = static_cast<float>(i) * dt;
        const float env = in.env.level(t, len);

        float semis = 0;
        if (in.glide != 0) {
            const float u = glideTime > 0 ? std::clamp(t / glideTime, 0.0f, 1.0f) : 1.0f;
            // A glide of 12 with a curve of 2 has moved only 3 semitones at half time, as 0.5
            // squared is 0.25.
            semis += in.glide * std::pow(u, in.glideCurve);
        }
        if (in.vibratoDepth != 0) semis += in.vibratoDepth * static_cast<float>(std::sin(kTwoPi * in.vibratoRate * t));
        if (!in.arp.empty() && in.arpRate > 0) {
            // At 10 steps per second with 3 offsets, t = 0.45 is step 4, which wraps to offset 1.
            const auto step = static_cast<std::size_t>(t * in.arpRate) % in.arp.size();
            semis += in.arp[step];
        }
        const double freq = note.freq * std::pow(2.0, semis / 12.0);
        // Adding up the phase, rather than multiplying frequency by time, keeps the wave
        // continuous while the pitch moves.
        phase += freq / sampleRate;
        float s = oscillator(in.wave, phase, in.duty, noise, held1, last1);
        if (in.detune != 0) {
            phase2 += freq * detuneRatio / sampleRate;
            s = 0.5f * (s + oscillator(in.wave, phase2, in.duty, noise, held2, last2));
        }
        if (in.noise > 0) s = s * (1 - in.noise) + mixNoise.next() * in.noise;
        if (in.ring > 0) s *= static_cast<float>(std::sin(kTwoPi * in.ring * t));

        if (!formants.empty()) {
            float voiced = 0;
            for (std::size_t k = 0; k < formants.size(); ++k) {
                const Formant& f = in.formants[k];
                const float fc = sweep(f.freq, f.freqEnd, t, len) * in.formantScale;
                // The bands work side by side on the same input and are summed. Each has its own
                // filter state, in the same order as in.formants.
                voiced += f.gain * formants[k].step(s, fc, f.q, sampleRate).band;
            }
            s = voiced;
        }
        if (in.filter.type != Filter::Type::None) {
            const float fc = sweep(in.filter.cutoff, in.filter.cutoffEnd, t, sweepTime);
            const auto o = filter.step(s, fc, in.filter.q, sampleRate);
            s = in.filter.type == Filter::Type::LowPass ? o.low : in.filter.type == Filter::Type::HighPass ? o.high : o.band;
        }
        // Dividing by tanh(1 + drive) keeps an input of 1 at 1, while quieter samples are lifted.
        if (in.drive > 0) s = std::tanh(s * (1 + in.drive)) / std::tanh(1 + in.drive);
        if (in.tremoloDepth > 0)
            s *= 1 - in.tremoloDepth * 0.5f * (1 + static_cast<float>(std::sin(kTwoPi * in.tremoloRate * t)));
        // The envelope comes last, so fading a note does not change how hard it drives the
        // saturation. Adding lets notes overlap.
        out[static_cast<std::size_t>(at)] += s * env * in.gain * note.velocity;
    }
}

float noteFrequency(const std::string& name) {
    if (name.size() < 2) return -1;
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kSemitone[letter - 'A'];
    std::size_t pos = 1;
    // Only a lower-case 'b' is a flat, while the letter may be of either case: "bb3" is B flat.
    if (name[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (name[pos] == 'b') {
        --semitone;
        ++pos;
    }
    if (pos >= name.size()) return -1;
    int octave = 0;
    bool negative = false;
    if (name[pos] == '-') {
        negative = true;
        ++pos;
    }
    if (pos >= name.size()) return -1;
    for (; pos < name.size(); ++pos) {
        if (!std::isdigit(static_cast<unsigned char>(name[pos]))) return -1;
        octave = octave * 10 + (name[pos] - '0');
        // Stopping here also keeps a long run of digits from overflowing the int.
        if (octave > 10) return -1;
    }
    if (negative) octave = -octave;
    // "A4" gives 5 * 12 + 9 = 69, hence 440 Hz. Accidentals may cross the octave: "B#4" gives 72,
    // the same as "C5".
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

}  // namespace soundgen
