#pragma once
// A player of sound on an object. It plays its own clip (play, pause, stop, looping) and any
// number of overlapping one-shots; the one-shots share the source's volume and pitch, so a
// change of either reaches what is already sounding, and stop cuts them all.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    // One-shots sounding at once per source; a further one replaces the oldest.
    static constexpr int kOneShotVoices = 8;

    AudioSource() = default;
    // A copy (a cloned object) takes the settings and the clip, not what is playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the source's own clip (the one-shots go on).
    void setClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void setPitch(float pitch);  // negative values are taken as 0
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    // The source's own clip from its start; without a clip nothing happens.
    void play();
    // Pauses (and unPause resumes) the clip and the one-shots.
    void pause();
    void unPause();
    // Stops the clip and cuts every one-shot.
    void stop();
    // Whether the source's own clip is sounding (not paused, not finished).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the source's own clip.
    float time() const;
    void setTime(float seconds);

    // Plays `clip` once over whatever the source is playing, at volume × `volumeScale`.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // One-shots still sounding or paused.
    int oneShotsActive() const;

    void onEnable() override;
    void onDisable() override;

private:
    struct OneShot {
        std::unique_ptr<AudioVoice> voice;
        std::shared_ptr<AudioClip> clip;  // kept alive while it sounds
        float scale = 1;
        std::uint64_t startedAt = 0;
    };

    AudioDevice* device();
    AudioVoice* mainVoice();

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool playOnAwake_ = false;

    std::shared_ptr<AudioDevice> device_;
    std::unique_ptr<AudioVoice> main_;
    std::vector<OneShot> shots_;
    std::uint64_t nextShot_ = 1;
};

}  // namespace engine
