/*
 * Holds a sound either as samples given in memory or as a file that is decoded on first use.
 * `load` opens the file only to check its format and note its length; the first call of `samples`
 * runs `decode` once, which fills the sample buffer. Until then `frames` answers from the header,
 * afterwards from the real data. The clip also keeps one piece of device data per audio device,
 * found by the device's token.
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

// Gives the last extension with its dot in lower case: "Hit.WAV" gives ".wav", and a name without
// a dot gives an empty string. The cast to unsigned char is needed because `tolower` is undefined
// for negative values.
std::string lowerExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(fileName.substr(dot));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// More than two channels are mixed down to one: the game has no use for surround clips.
std::vector<float> downmix(const std::vector<float>& in, int channels) {
    // Samples are interleaved, so frame f starts at f * channels. Twelve samples in six channels
    // make two output samples, each the average of six.
    std::vector<float> out(in.size() / static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += in[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        out[f] = sum / static_cast<float>(channels);
    }
    return out;
}

}  // namespace

// For samples already in memory. `file_` stays empty, which keeps `samples` from ever calling
// `decode`.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), channels_(std::max(channels, 1)), frequency_(frequency), decoded_(true),
      samples_(std::move(samples)) {
    // Drops an incomplete last frame: 7 samples in 2 channels become 6.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

AudioClip::AudioClip(std::string name, std::filesystem::path file, int channels, int frequency, std::size_t headerFrames)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), file_(std::move(file)), headerFrames_(headerFrames) {}

// The count can change once the clip is decoded, when the file holds fewer or more frames than its
// header claimed.
std::size_t AudioClip::frames() const {
    if (!decoded()) return headerFrames_;
    return samples_.size() / static_cast<std::size_t>(channels_);
}

// The first call on a file clip reads the whole file and blocks until that is done; later calls
// return the same buffer.
const std::vector<float>& AudioClip::samples() const {
    if (!file_.empty()) std::call_once(decodeOnce_, [this] { decode(); });
    return samples_;
}

// Clips are played and asked about on the main thread; the flag is set once, when decoded.
bool AudioClip::decoded() const { return file_.empty() || decoded_; }

bool AudioClip::isSoundFileName(std::string_view fileName) {
    const std::string ext = lowerExtension(fileName);
    return ext == ".wav" || ext == ".ogg" || ext == ".oga" || ext == ".flac";
}

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& file, std::string name) {
    if (name.empty()) name = file.stem().string();
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sf) {
        // With a null handle, `sf_strerror` reports why the last open failed.
        log::warning("Sound {} could not be read: {}", file.string(), sf_strerror(nullptr));
        return nullptr;
    }
    sf_close(sf);
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1000 || info.samplerate > 384000) {
        log::warning("Sound {} has an unusable format ({} channels, {} Hz)", file.string(), info.channels, info.samplerate);
        return nullptr;
    }
    // The header's frame count is limited to 0 up to 20 minutes: at 48000 Hz at most 57,600,000
    // frames.
    const sf_count_t frames = std::clamp<sf_count_t>(info.frames, 0, kMaxSeconds * info.samplerate);
    // More than two channels are mixed down to one when decoded.
    const int channels = info.channels > 2 ? 1 : info.channels;
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), file, channels, info.samplerate, static_cast<std::size_t>(frames)));
}

void AudioClip::decode() const {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file_.string().c_str(), SFM_READ, &info);
    // The file may have been replaced since `load`. Rate and channel count were already handed out
    // by the clip, so data that no longer matches is refused and the clip stays empty. It still
    // counts as decoded, so `frames` then gives 0.
    if (!sf || info.samplerate != frequency_ || (info.channels > 2 ? 1 : info.channels) != channels_) {
        if (sf) sf_close(sf);
        log::warning("Sound {} could not be decoded: the file is gone or changed", file_.string());
        decoded_ = true;
        return;
    }
    // Read in blocks rather than trusting the frame count of the header.
    const sf_count_t maxFrames = kMaxSeconds * info.samplerate;
    std::vector<float> samples;
    // `headerFrames_` was limited in `load`, so a wrong header cannot ask for more than 20 minutes
    // of memory. The file's own channel count is used because mixing down comes later.
    samples.reserve(headerFrames_ * static_cast<std::size_t>(info.channels));
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    // The limit is tested between blocks, so the result may exceed it by less than one block of
    // 4096 frames.
    while (total < maxFrames) {
        const sf_count_t got = sf_readf_float(sf, block.data(), 4096);
        if (got <= 0) break;
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
        total += got;
    }
    // Must be read before the handle is closed. Frames read before an error are kept, so a damaged
    // file still plays up to that point.
    const int readError = sf_error(sf);
    sf_close(sf);
    if (readError != SF_ERR_NO_ERROR)
        log::warning("Sound {} could not be decoded{}: {}", file_.string(), samples.empty() ? "" : " to its end",
                     sf_error_number(readError));
    // Float files can hold values beyond full scale. Clamping before `downmix` is enough, since an
    // average of values in [-1, 1] stays in that range.
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    if (info.channels > 2) samples = downmix(samples, info.channels);
    samples_ = std::move(samples);
    decoded_ = true;
}

std::vector<std::shared_ptr<AudioClip>> AudioClip::loadFolder(Resources& resources, std::string_view folder) {
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const std::string& fileName : resources.listFolder(folder)) {
        // Files that are not sounds, cannot be resolved or fail to load are left out, so the
        // result can be shorter than the folder's listing.
        if (!isSoundFileName(fileName)) continue;
        const auto file = resources.resolve(prefix + fileName, {});
        if (!file) continue;
        if (auto clip = load(*file)) clips.push_back(std::move(clip));
    }
    return clips;
}

// Gives null when nothing is stored for this device. The clip holds devices only weakly, so it
// does not keep one alive.
std::shared_ptr<void> AudioClip::deviceData(const std::shared_ptr<void>& deviceToken) const {
    for (const auto& copy : deviceCopies_)
        if (copy.device.lock() == deviceToken) return copy.data;
    return nullptr;
}

void AudioClip::setDeviceData(const std::shared_ptr<void>& deviceToken, std::shared_ptr<void> data) const {
    // Removes this device's previous entry, so there is one per device, and also the entries of
    // devices that no longer exist, releasing the clip's hold on their data.
    std::erase_if(deviceCopies_, [&](const DeviceCopy& c) { return c.device.expired() || c.device.lock() == deviceToken; });
    deviceCopies_.push_back({deviceToken, std::move(data)});
}

}  // namespace engine
