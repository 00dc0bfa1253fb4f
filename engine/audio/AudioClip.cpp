/*
 * Decodes sound files through libsndfile into float clips and remembers what each playback device
 * has made of them. A file goes through a format check, block-wise decoding, clamping and, above
 * two channels, a mix to mono before the clip is built. Loading a folder filters its listing by
 * extension and sends each file down the same path. Failures give null and a logged warning, so
 * callers must test the result.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace engine {
namespace {

// A damaged header may claim any length; longer sounds than this are no game clip.
constexpr sf_count_t kMaxSeconds = 20 * 60;
constexpr int kMaxChannels = 8;

// Keeps the dot, so "Boom.OGG" gives ".ogg"; a name without a dot gives an empty string. The cast
// to unsigned char is needed because tolower is undefined for negative char values.
std::string lowerExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(fileName.substr(dot));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// More than two channels are mixed down to one: the game has no use for surround clips.
std::vector<float> downmix(const std::vector<float>& in, int channels) {
    std::vector<float> out(in.size() / static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        // Samples are interleaved: with 6 channels, frame 2 channel 3 is at index 2 * 6 + 3 = 15.
        // Averaging rather than summing keeps the result within [-1, 1].
        for (int c = 0; c < channels; ++c) sum += in[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        out[f] = sum / static_cast<float>(channels);
    }
    return out;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(std::max(channels, 1)), frequency_(frequency) {
    // Drops an incomplete last frame: 7 stereo samples become 6. It uses the member, already
    // raised to at least 1, so the modulo never divides by zero.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

bool AudioClip::isSoundFileName(std::string_view fileName) {
    const std::string ext = lowerExtension(fileName);
    return ext == ".wav" || ext == ".ogg" || ext == ".oga" || ext == ".flac";
}

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& file, std::string name) {
    if (name.empty()) name = file.stem().string();
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sf) {
        // With no handle to ask, a null argument makes libsndfile report why the last open failed.
        log::warning("Sound {} could not be read: {}", file.string(), sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1000 || info.samplerate > 384000) {
        log::warning("Sound {} has an unusable format ({} channels, {} Hz)", file.string(), info.channels, info.samplerate);
        sf_close(sf);
        return nullptr;
    }
    // Read in blocks rather than trusting the frame count of the header.
    const sf_count_t maxFrames = kMaxSeconds * info.samplerate;
    std::vector<float> samples;
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    // The limit is tested between blocks, so at 44100 Hz reading ends at 52,920,320 frames, 320
    // past the 52,920,000 allowed.
    while (total < maxFrames) {
        const sf_count_t got = sf_readf_float(sf, block.data(), 4096);
        if (got <= 0) break;
        // The last block is usually partly filled, so only the frames actually read are copied.
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
        total += got;
    }
    // The error has to be fetched before closing, which frees the handle.
    const int readError = sf_error(sf);
    sf_close(sf);
    // An error after some sound was decoded keeps that part as a shorter clip.
    if (readError != SF_ERR_NO_ERROR && samples.empty()) {
        log::warning("Sound {} could not be decoded: {}", file.string(), sf_error_number(readError));
        return nullptr;
    }
    // Float files may hold samples beyond full scale.
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    int channels = info.channels;
    if (channels > 2) {
        samples = downmix(samples, channels);
        channels = 1;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, info.samplerate);
}

std::vector<std::shared_ptr<AudioClip>> AudioClip::loadFolder(Resources& resources, std::string_view folder) {
    std::string prefix(folder);
    // Lets the folder be given with or without its final slash.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const std::string& fileName : resources.listFolder(folder)) {
        if (!isSoundFileName(fileName)) continue;
        const auto file = resources.resolve(prefix + fileName, {});
        if (!file) continue;
        if (auto clip = load(*file)) clips.push_back(std::move(clip));
    }
    return clips;
}

std::shared_ptr<void> AudioClip::deviceData(const std::shared_ptr<void>& deviceToken) const {
    for (const auto& copy : deviceCopies_)
        if (copy.device.lock() == deviceToken) return copy.data;
    return nullptr;
}

void AudioClip::setDeviceData(const std::shared_ptr<void>& deviceToken, std::shared_ptr<void> data) const {
    // Besides replacing this device's earlier copy, this discards copies whose device is gone, so
    // their data is not held until the clip dies.
    std::erase_if(deviceCopies_, [&](const DeviceCopy& c) { return c.device.expired() || c.device.lock() == deviceToken; });
    deviceCopies_.push_back({deviceToken, std::move(data)});
}

}  // namespace engine
