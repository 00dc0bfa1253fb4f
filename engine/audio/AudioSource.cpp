/*
 * Plays one main clip and a small pool of one-shots on voices that are created only when first
 * needed. Setters store the value and pass it on to existing voices, while a voice made later
 * picks up the stored values. Finished one-shot voices stay in the pool and are used again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Device, voices and shot counter keep their defaults, so the copy creates its own voices when it
// first plays.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      playOnAwake_(other.playOnAwake_) {}

// Voices go before the device they came from.
AudioSource::~AudioSource() {
    shots_.clear();
    main_.reset();
}

AudioDevice* AudioSource::device() {
    // Looked up once and then kept, so an audio system installed later does not change this
    // source's device.
    if (!device_) device_ = AudioSystem::deviceFor(gameObject().world());
    return device_.get();
}

AudioVoice* AudioSource::mainVoice() {
    if (!main_) {
        main_ = device()->createVoice();
        main_->setGain(volume_);
        main_->setPitch(pitch_);
        main_->setLoop(loop_);
    }
    return main_.get();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // The voice was started with the old clip and would go on sounding it; the new clip is heard
    // only after another play.
    if (main_) main_->stop();
    clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (main_) main_->setLoop(loop);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (main_) main_->setGain(volume_);
    // A one-shot's own scale survives volume changes: volume 0.5 with scale 0.8 gives gain 0.4.
    for (auto& shot : shots_) shot.voice->setGain(volume_ * shot.scale);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = std::max(pitch, 0.0f);
    if (main_) main_->setPitch(pitch_);
    for (auto& shot : shots_) shot.voice->setPitch(pitch_);
}

void AudioSource::play() {
    if (!clip_) return;
    AudioVoice* v = mainVoice();
    v->setGain(volume_);
    v->setPitch(pitch_);
    v->start(clip_, loop_);
}

void AudioSource::pause() {
    if (main_) main_->pause();
    for (auto& shot : shots_) shot.voice->pause();
}

void AudioSource::unPause() {
    if (main_) main_->resume();
    for (auto& shot : shots_) shot.voice->resume();
}

void AudioSource::stop() {
    if (main_) main_->stop();
    for (auto& shot : shots_) {
        shot.voice->stop();
        // Lets go of the samples but keeps the voice for a later one-shot.
        shot.clip.reset();
    }
}

bool AudioSource::isPlaying() const { return main_ && main_->state() == VoiceState::Playing; }

bool AudioSource::isPaused() const { return main_ && main_->state() == VoiceState::Paused; }

float AudioSource::time() const { return main_ ? main_->time() : 0.0f; }

void AudioSource::setTime(float seconds) {
    // Before the first play there is no voice, so the position is ignored and not remembered.
    if (main_) main_->setTime(seconds);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    OneShot* slot = nullptr;
    // A paused shot is not free, since unPause must still be able to resume it.
    for (auto& shot : shots_)
        if (shot.voice->state() == VoiceState::Stopped) {
            slot = &shot;
            break;
        }
    if (!slot && shots_.size() < static_cast<std::size_t>(kOneShotVoices)) {
        shots_.push_back(OneShot{device()->createVoice(), nullptr, 1, 0});
        slot = &shots_.back();
    }
    // With all eight voices busy, the lowest start number loses its place: after shots 1 to 8, the
    // ninth takes over shot 1's voice and gets number 9.
    if (!slot)
        slot = &*std::min_element(shots_.begin(), shots_.end(),
                                  [](const OneShot& a, const OneShot& b) { return a.startedAt < b.startedAt; });
    slot->clip = std::move(clip);
    slot->scale = std::max(volumeScale, 0.0f);
    slot->startedAt = nextShot_++;
    slot->voice->setGain(volume_ * slot->scale);
    slot->voice->setPitch(pitch_);
    slot->voice->start(slot->clip, false);
}

int AudioSource::oneShotsActive() const {
    return static_cast<int>(std::count_if(shots_.begin(), shots_.end(),
                                          [](const OneShot& s) { return s.voice->state() != VoiceState::Stopped; }));
}

void AudioSource::onEnable() {
    // Runs on every enable, so switching the source off and on starts the clip again from the
    // beginning.
    if (playOnAwake_) play();
}

// A disabled source, or one on an object that goes inactive, falls silent.
void AudioSource::onDisable() { stop(); }

}  // namespace engine
