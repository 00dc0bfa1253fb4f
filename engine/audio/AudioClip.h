#pragma once
// A sound: samples in [-1, 1], interleaved by channel, at one sample rate. Clips are shared
// (a source keeps the clip it plays alive) and never change once made.
//
// A clip loaded from a file knows its name, channels, rate and length from the file's header
// and decodes its samples the first time they are asked for: a run that plays no sound (the
// silent device only needs the length) decodes nothing.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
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

    // A sound file (WAV, OGG Vorbis, FLAC), decoded when its samples are first asked for.
    // The clip is named `name`, or after the file without its extension. A file that cannot
    // be opened as a sound gives nothing and one warning; one whose sound turns out damaged
    // when decoded keeps what could be read (nothing, at worst) and warns then.
    static std::shared_ptr<AudioClip> load(const std::filesystem::path& file, std::string name = {});
    // Every clip directly in a resource folder ("sounds/SFX/"), in the order the resources
    // list the folder; files that are no sound are skipped.
    static std::vector<std::shared_ptr<AudioClip>> loadFolder(Resources& resources, std::string_view folder);
    // Whether a file name has the extension of a sound file we decode.
    static bool isSoundFileName(std::string_view fileName);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each): as the header says until the clip is
    // decoded, then as many as were read.
    std::size_t frames() const;
    float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency_) : 0.0f; }
    // The samples, decoded now if they were not yet.
    const std::vector<float>& samples() const;
    // Whether the samples are in memory (always, for a clip made from samples).
    bool decoded() const;

    // A playing device keeps its own copy of the samples (an OpenAL buffer, say) with the
    // clip, one per device, released with the clip or when the device is gone.
    std::shared_ptr<void> deviceData(const std::shared_ptr<void>& deviceToken) const;
    void setDeviceData(const std::shared_ptr<void>& deviceToken, std::shared_ptr<void> data) const;

private:
    struct DeviceCopy {
        std::weak_ptr<void> device;
        std::shared_ptr<void> data;
    };

    AudioClip(std::string name, std::filesystem::path file, int channels, int frequency, std::size_t headerFrames);
    void decode() const;

    std::string name_;
    int channels_;
    int frequency_;
    std::filesystem::path file_;  // empty for a clip made from samples
    std::size_t headerFrames_ = 0;
    mutable std::once_flag decodeOnce_;
    mutable bool decoded_ = false;
    mutable std::vector<float> samples_;
    mutable std::vector<DeviceCopy> deviceCopies_;
};

}  // namespace engine
