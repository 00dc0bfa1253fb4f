/*
 * Stands in for a sound card by working out from a clock where each voice would be. The device
 * shares one clock with the voices it creates, so a voice can still be asked after its device is
 * gone. A position is `base_` plus the time since `since_` times the pitch, and a change of pitch
 * or loop mode, or a pause, first folds the elapsed part into `base_`.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// Position is kept as (position at `since_`, clock at `since_`) and worked out when asked,
// so nothing needs to tick the voice each frame.
class SilentVoice final : public AudioVoice {
public:
    explicit SilentVoice(std::shared_ptr<SilentAudioDevice::Clock> clock) : clock_(std::move(clock)) {}

    void start(const std::shared_ptr<const AudioClip>& clip, bool loop) override {
        clip_ = clip;
        loop_ = loop;
        running_ = clip_ && clip_->frames() > 0;
        paused_ = false;
        base_ = 0;
        since_ = now();
    }
    void stop() override {
        running_ = false;
        paused_ = false;
        base_ = 0;
    }
    void pause() override {
        if (state() != VoiceState::Playing) return;
        fold();
        paused_ = true;
    }
    void resume() override {
        if (state() != VoiceState::Paused) return;
        // Moving `since_` up to now leaves out the time spent paused; `base_` has held the
        // position since pause folded it.
        since_ = now();
        paused_ = false;
    }
    void setGain(float) override {}
    void setPitch(float pitch) override {
        // After 2 s at pitch 1, a change to 0.5 gives 2.5 s one second later; without the fold it
        // would give 1.5.
        fold();
        pitch_ = pitch;
    }
    void setLoop(bool loop) override {
        // Folds under the old mode: 7 s into a looping clip of 3 s becomes 1 s, so switching the
        // loop off lets the last 2 s play instead of ending at once.
        fold();
        loop_ = loop;
    }
    VoiceState state() const override {
        if (!running_) return VoiceState::Stopped;
        // The end of a clip is noticed by asking; `running_` stays true until a fold, stop or
        // start.
        if (!loop_ && rawPosition() >= clip_->length()) return VoiceState::Stopped;
        return paused_ ? VoiceState::Paused : VoiceState::Playing;
    }
    float time() const override {
        if (state() == VoiceState::Stopped) return 0;
        return static_cast<float>(wrapped(rawPosition()));
    }
    void setTime(float seconds) override {
        if (!clip_) return;
        base_ = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip_->length()));
        since_ = now();
    }

private:
    double now() const { return (*clock_)(); }
    double rawPosition() const {
        if (paused_) return base_;
        return base_ + std::max(0.0, now() - since_) * pitch_;
    }
    double wrapped(double position) const {
        const double length = clip_->length();
        if (loop_ && length > 0) return std::fmod(position, length);
        return std::min(position, length);
    }
    // Restarts the bookkeeping from the present position, before the rate or mode changes.
    void fold() {
        if (!running_) return;
        if (state() == VoiceState::Stopped) {
            running_ = false;
            base_ = 0;
            return;
        }
        base_ = wrapped(rawPosition());
        since_ = now();
    }

    std::shared_ptr<SilentAudioDevice::Clock> clock_;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    bool running_ = false;
    bool paused_ = false;
    double pitch_ = 1;
    double base_ = 0;
    double since_ = 0;
};

}  // namespace

SilentAudioDevice::SilentAudioDevice(Clock clock) : clock_(std::make_shared<Clock>(std::move(clock))) {}

std::unique_ptr<AudioVoice> SilentAudioDevice::createVoice() { return std::make_unique<SilentVoice>(clock_); }

}  // namespace engine
