#pragma once
// A decoded sound: samples in [-1, 1], interleaved by channel, at one sample rate. Clips are
// shared (a source keeps the clip it plays alive) and never change once made.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Decodes a sound file (WAV, OGG Vorbis, FLAC). The clip is named `name`, or after the
    // file without its extension. A file that cannot be decoded gives nothing and one warning.
    static std::shared_ptr<AudioClip> load(const std::filesystem::path& file, std::string name = {});
    // Every clip directly in a resource folder ("sounds/SFX/"), in the order the resources
    // list the folder; files that are no sound are skipped.
    static std::vector<std::shared_ptr<AudioClip>> loadFolder(Resources& resources, std::string_view folder);
    // Whether a file name has the extension of a sound file we decode.
    static bool isSoundFileName(std::string_view fileName);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    std::size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency_) : 0.0f; }
    const std::vector<float>& samples() const { return samples_; }

    // A playing device keeps its own copy of the samples (an OpenAL buffer, say) with the
    // clip, one per device, released with the clip or when the device is gone.
    std::shared_ptr<void> deviceData(const std::shared_ptr<void>& deviceToken) const;
    void setDeviceData(const std::shared_ptr<void>& deviceToken, std::shared_ptr<void> data) const;

private:
    struct DeviceCopy {
        std::weak_ptr<void> device;
        std::shared_ptr<void> data;
    };

    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int frequency_;
    mutable std::vector<DeviceCopy> deviceCopies_;
};

}  // namespace engine
