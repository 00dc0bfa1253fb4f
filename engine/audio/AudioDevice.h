#pragma once
// What the engine's audio sources play through. A device hands out voices: one voice plays
// one clip at a time with its own gain and pitch. Back-ends: OpenAL (a sound card, or the
// offline loopback mixer that tests measure) and a silent one that only keeps time, so that
// the game behaves the same with no sound card at all.
#include <memory>
#include <string_view>

namespace engine {

class AudioClip;

enum class VoiceState { Stopped, Playing, Paused };

class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    // Plays `clip` from its start; an empty clip leaves the voice stopped.
    virtual void start(const std::shared_ptr<const AudioClip>& clip, bool loop) = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;   // only a playing voice pauses
    virtual void resume() = 0;  // only a paused voice resumes
    virtual void setGain(float gain) = 0;
    // Playback speed; a change applies at once to what is sounding.
    virtual void setPitch(float pitch) = 0;
    virtual void setLoop(bool loop) = 0;
    virtual VoiceState state() const = 0;
    // Seconds into the clip (0 when stopped).
    virtual float time() const = 0;
    virtual void setTime(float seconds) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::unique_ptr<AudioVoice> createVoice() = 0;
    // Once per frame with the real frame time (the offline mixer mixes that much sound).
    virtual void update(float /*realDelta*/) {}
    virtual std::string_view name() const = 0;
};

}  // namespace engine
