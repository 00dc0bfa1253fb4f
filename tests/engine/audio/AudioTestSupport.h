#pragma once
// Tones to play and measurements of what was heard.
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

inline std::vector<float> sine(float freq, float seconds, int rate, float amplitude = 0.5f) {
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * freq * static_cast<double>(i) / rate));
    return s;
}

inline std::shared_ptr<engine::AudioClip> tone(std::string name, float freq, float seconds, int rate = 44100,
                                               float amplitude = 0.5f) {
    return std::make_shared<engine::AudioClip>(std::move(name), sine(freq, seconds, rate, amplitude), 1, rate);
}

// Writes a mono tone as a sound file (WAV unless the name ends in .ogg).
inline void writeTone(const std::filesystem::path& file, float freq, float seconds, int rate = 22050) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = file.extension() == ".ogg" ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!sf) return;
    const auto s = sine(freq, seconds, rate);
    sf_writef_float(sf, s.data(), static_cast<sf_count_t>(s.size()));
    sf_close(sf);
}

inline float rms(std::span<const float> s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The frequency of a pure tone, from its rising zero crossings.
inline float toneFrequency(std::span<const float> s, int rate) {
    int first = -1, last = -1, crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++crossings;
        }
    if (crossings < 2) return 0;
    return static_cast<float>(crossings - 1) * static_cast<float>(rate) / static_cast<float>(last - first);
}

// Amplitude of the component at `freq` (Goertzel), about the sine's amplitude for a pure tone.
inline float amplitudeAt(std::span<const float> s, int rate, float freq) {
    const double w = 6.283185307179586 * freq / rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : s) {
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return static_cast<float>(2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(s.size()));
}

}  // namespace audiotest
