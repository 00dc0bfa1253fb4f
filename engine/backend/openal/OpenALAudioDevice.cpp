/*
 * Plays audio clips through OpenAL, either on the machine's sound output or through a loopback
 * mixer that renders on request. Each opener fills a shared DeviceState, and the device object
 * hands that state to every voice it creates. A voice wraps one OpenAL source; starting it turns
 * the clip's float samples into a 16-bit buffer, or takes the one already stored with the clip.
 * OpenAL calls act on the current context, so each path makes its own context current before
 * touching sources or buffers. In loopback mode time advances only as frames are rendered, by
 * update or by a direct call to render.
 */
#include "engine/backend/openal/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace openal {

// One OpenAL device with its context. Voices and clip buffers share it, so it closes only
// after the last of them is gone, whatever order the owners die in.
struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int frequency = 0;
    // Fetched by openLoopback and null on a playback device, which is why render checks the
    // loopback flag before calling through it.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::string name;
    std::shared_ptr<void> token = std::make_shared<int>(0);  // names this device to clips

    DeviceState() = default;
    // A copy would destroy the same context and close the same device a second time.
    DeviceState(const DeviceState&) = delete;
    DeviceState& operator=(const DeviceState&) = delete;
    // The order matters: a context must not be current when it is destroyed, and a device cannot
    // be closed while it still has one. Either pointer may be null, since the openers drop a
    // half-built state when a step fails.
    ~DeviceState() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // The context is process-wide state in OpenAL; several devices (tests) take turns.
    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
};

}  // namespace openal

namespace {

using openal::DeviceState;

// Must run before the library's first call: it reads its settings once per process.
void quietLibrary() { ::setenv("ALSOFT_LOGLEVEL", "0", 0); }

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool present(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

// The library's output drivers worth trying on this machine. Opening a driver with nothing
// behind it fills the terminal with the sound system's complaints, so look first.
std::string outputDrivers() {
    std::vector<std::string> drivers;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Covers a session where XDG_RUNTIME_DIR is not set: user id 1000 gives
    // /run/user/1000/pulse/native.
    const std::filesystem::path userRuntime = std::filesystem::path("/run/user") / std::to_string(::getuid());
    if (std::getenv("PULSE_SERVER") || (runtime && present(std::filesystem::path(runtime) / "pulse/native")) ||
        present(userRuntime / "pulse/native"))
        drivers.push_back("pulse");
    std::error_code ec;
    // If /dev/snd cannot be opened, ec is set and the loop body never runs; increment(ec) likewise
    // ends the scan on an error instead of throwing.
    for (std::filesystem::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string node = it->path().filename().string();
        // ALSA names its PCM nodes by card, device and direction: pcmC0D0p is a playback node and
        // passes, while pcmC0D0c, a capture node, does not.
        if (node.rfind("pcmC", 0) == 0 && !node.empty() && node.back() == 'p') {
            drivers.push_back("alsa");
            break;
        }
    }
    if (present("/dev/dsp")) drivers.push_back("oss");
    std::string list;
    // The order of the checks becomes the order of preference: PulseAudio and ALSA together give
    // "pulse,alsa".
    for (const auto& d : drivers) list += (list.empty() ? "" : ",") + d;
    return list;
}

// OpenAL holds an error until it is read, so a leftover one would be blamed on the next call
// checked. A context must be current here, because without one alGetError itself keeps reporting
// an error.
void clearErrors() {
    while (alGetError() != AL_NO_ERROR) {
    }
}

// The clip's samples as an OpenAL buffer of this device, made on first use and kept with
// the clip.
struct Buffer {
    // Keeps the context alive until the destructor body has deleted the buffer.
    std::shared_ptr<DeviceState> state;
    ALuint id = 0;

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    explicit Buffer(std::shared_ptr<DeviceState> s) : state(std::move(s)) {}
    ~Buffer() {
        if (!id) return;
        state->makeCurrent();
        alDeleteBuffers(1, &id);
    }
};

// Returns null after a warning when OpenAL refuses, and the voice then stays silent. Nothing is
// stored with the clip in that case, so the next start tries again.
std::shared_ptr<Buffer> bufferFor(const std::shared_ptr<DeviceState>& state, const AudioClip& clip) {
    if (auto cached = clip.deviceData(state->token)) return std::static_pointer_cast<Buffer>(cached);
    state->makeCurrent();
    clearErrors();
    auto buffer = std::make_shared<Buffer>(state);
    alGenBuffers(1, &buffer->id);
    if (alGetError() != AL_NO_ERROR) {
        // An id of 0 tells the destructor that there is nothing to delete.
        buffer->id = 0;
        log::warning("No OpenAL buffer for clip {}", clip.name());
        return nullptr;
    }
    std::vector<ALshort> pcm(clip.samples().size());
    // Clamping comes first because a sample of 1.5 would scale to about 49150, beyond what 16 bits
    // hold; clamped it gives 32767. A sample of 0.5 gives 16383.5, rounded to 16384.
    std::transform(clip.samples().begin(), clip.samples().end(), pcm.begin(), [](float s) {
        return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes, two per sample. OpenAL copies the data, so pcm may go when the
    // function returns.
    alBufferData(buffer->id, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        log::warning("OpenAL refused the samples of clip {}", clip.name());
        return nullptr;
    }
    clip.setDeviceData(state->token, buffer);
    return buffer;
}

// When no source could be made, source_ stays 0 and the methods do nothing to OpenAL: the voice
// reports Stopped at time 0, so callers need no special case.
class ALVoice final : public AudioVoice {
public:
    explicit ALVoice(std::shared_ptr<DeviceState> state) : state_(std::move(state)) {
        state_->makeCurrent();
        clearErrors();
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) {
            source_ = 0;
            log::warning("No more OpenAL sources: a sound stays silent");
            return;
        }
        // Game sound is flat: heard at full level wherever the object stands.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    }
    ALVoice(const ALVoice&) = delete;
    ALVoice& operator=(const ALVoice&) = delete;
    // Detaching the buffer matters because OpenAL will not delete one still attached to a source.
    // The body runs before buffer_ is released, so the source is gone by then.
    ~ALVoice() override {
        if (!source_) return;
        state_->makeCurrent();
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }

    // The source is stopped and detached first, since OpenAL refuses to change the buffer of a
    // playing source. A null or empty clip, or a failed buffer, therefore leaves the voice stopped
    // with nothing attached.
    void start(const std::shared_ptr<const AudioClip>& clip, bool loop) override {
        if (!source_) return;
        state_->makeCurrent();
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        buffer_.reset();
        loop_ = loop;
        if (!clip || clip->frames() == 0) return;
        buffer_ = bufferFor(state_, *clip);
        if (!buffer_) return;
        length_ = clip->length();
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_->id));
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(source_);
    }
    void stop() override {
        if (!source_) return;
        state_->makeCurrent();
        alSourceStop(source_);
    }
    void pause() override {
        // Calling state() also covers a missing source and makes the context current, so neither
        // is repeated here.
        if (state() == VoiceState::Playing) alSourcePause(source_);
    }
    void resume() override {
        // Limited to Paused because playing a stopped source would start it again from the
        // beginning.
        if (state() == VoiceState::Paused) alSourcePlay(source_);
    }
    void setGain(float gain) override {
        if (!source_) return;
        state_->makeCurrent();
        alSourcef(source_, AL_GAIN, gain);
    }
    void setPitch(float pitch) override {
        if (!source_) return;
        state_->makeCurrent();
        // OpenAL rejects a negative pitch, so it is raised to 0.
        alSourcef(source_, AL_PITCH, std::max(pitch, 0.0f));
    }
    void setLoop(bool loop) override {
        loop_ = loop;
        if (!source_) return;
        state_->makeCurrent();
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    // A source that has never played is in OpenAL's initial state, which is reported as Stopped
    // too.
    VoiceState state() const override {
        if (!source_) return VoiceState::Stopped;
        state_->makeCurrent();
        ALint s = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &s);
        if (s == AL_PLAYING) return VoiceState::Playing;
        if (s == AL_PAUSED) return VoiceState::Paused;
        return VoiceState::Stopped;
    }
    float time() const override {
        if (state() == VoiceState::Stopped) return 0;
        ALfloat seconds = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    void setTime(float seconds) override {
        if (!source_ || !buffer_) return;
        state_->makeCurrent();
        // An offset at or past the end is refused by the library: stop just short of it.
        const float latest = std::max(0.0f, length_ - 1e-4f);
        // With a 2 s clip, a request for 5 s lands at 1.9999 s. For a clip shorter than 0.0001 s,
        // latest is 0, which keeps the clamp's bounds in order.
        alSourcef(source_, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, latest));
    }

private:
    std::shared_ptr<DeviceState> state_;
    ALuint source_ = 0;
    std::shared_ptr<Buffer> buffer_;  // attached to the source, so freed only after it
    float length_ = 0;
    bool loop_ = false;
};

}  // namespace

OpenALAudioDevice::OpenALAudioDevice(std::shared_ptr<openal::DeviceState> state) : state_(std::move(state)) {}

OpenALAudioDevice::~OpenALAudioDevice() = default;

// An ALSOFT_DRIVERS already in the environment wins, even over finding no output. That also makes
// a second call cheap: it sees the list set by the first and skips the search.
bool OpenALAudioDevice::prepareEnvironment() {
    quietLibrary();
    if (std::getenv("ALSOFT_DRIVERS")) return true;
    const std::string drivers = outputDrivers();
    if (drivers.empty()) return false;
    ::setenv("ALSOFT_DRIVERS", drivers.c_str(), 0);
    return true;
}

std::shared_ptr<OpenALAudioDevice> OpenALAudioDevice::openPlayback() {
    // Without sound the game still plays, so these say why at warning level: a player who
    // hears nothing then finds one line telling them so, even when the log is quiet.
    if (!prepareEnvironment()) {
        log::warning("No sound output found (no PulseAudio server, no ALSA playback device, no /dev/dsp): "
                     "the game is silent");
        return nullptr;
    }
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // Owns whatever gets opened from here on, so each early return below closes it again.
    auto state = std::make_shared<DeviceState>();
    state->device = alcOpenDevice(nullptr);
    if (!state->device) {
        log::warning("The sound output could not be opened through {} (OpenAL error {:#x}): the game is silent",
                     drivers && *drivers ? drivers : "OpenAL's default driver",
                     static_cast<unsigned>(alcGetError(nullptr)));
        return nullptr;
    }
    state->context = alcCreateContext(state->device, nullptr);
    if (!state->context) {
        log::warning("The sound output opened but refused a mixing context (OpenAL error {:#x}): the game is silent",
                     static_cast<unsigned>(alcGetError(state->device)));
        return nullptr;
    }
    ALCint frequency = 0;
    // The device chooses its own mixing rate, so it is asked for once the context exists.
    alcGetIntegerv(state->device, ALC_FREQUENCY, 1, &frequency);
    state->frequency = frequency;
    const ALCchar* name = alcGetString(state->device, ALC_DEVICE_SPECIFIER);
    state->name = std::string("openal: ") + (name ? name : "default");
    state->makeCurrent();
    log::info("Sound plays through {}", state->name);
    return std::make_shared<OpenALAudioDevice>(std::move(state));
}

std::shared_ptr<OpenALAudioDevice> OpenALAudioDevice::openLoopback(int frequency) {
    quietLibrary();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        log::warning("OpenAL has no loopback device");
        return nullptr;
    }
    // Extension functions are looked up by name at run time, and any of them may come back null;
    // the combined check below handles that before a context is made.
    auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto state = std::make_shared<DeviceState>();
    state->loopback = true;
    state->frequency = frequency;
    state->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    state->device = openDevice ? openDevice(nullptr) : nullptr;
    if (!state->device || !state->renderSamples || !formatSupported ||
        !formatSupported(state->device, frequency, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
        log::warning("OpenAL loopback device at {} Hz unavailable", frequency);
        return nullptr;
    }
    // No limiter: what is rendered is the plain sum of the sources, so it can be measured.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, frequency, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    // The attributes ask for the same mono float format that was checked above, and render relies
    // on it: one float per frame.
    state->context = alcCreateContext(state->device, attributes);
    if (!state->context) {
        log::warning("OpenAL loopback context refused");
        return nullptr;
    }
    state->name = "openal loopback";
    state->makeCurrent();
    return std::make_shared<OpenALAudioDevice>(std::move(state));
}

// The voice shares the state, so it may outlive this object.
std::unique_ptr<AudioVoice> OpenALAudioDevice::createVoice() { return std::make_unique<ALVoice>(state_); }

std::string_view OpenALAudioDevice::name() const { return state_->name; }

bool OpenALAudioDevice::isLoopback() const { return state_->loopback; }

int OpenALAudioDevice::frequency() const { return state_->frequency; }

// A playback device gets the requested number of zeros back, not an empty list.
std::vector<float> OpenALAudioDevice::render(std::size_t frames) {
    std::vector<float> out(frames);
    if (!state_->loopback || frames == 0) return out;
    state_->makeCurrent();
    constexpr std::size_t kChunk = 4096;
    // Renders in pieces of at most 4096 frames: 10000 frames go as 4096, 4096 and 1808. With one
    // channel, the frame count is also the offset into out.
    for (std::size_t done = 0; done < frames; done += kChunk) {
        const std::size_t n = std::min(kChunk, frames - done);
        state_->renderSamples(state_->device, out.data() + done, static_cast<ALCsizei>(n));
    }
    return out;
}

void OpenALAudioDevice::update(float realDelta) {
    if (!state_->loopback || realDelta <= 0) return;
    // The fraction of a frame is carried over so that rounding never adds up to drift. At 44100
    // Hz, steps of 0.0125 s are worth 551.25 frames: three calls mix 551 and the fourth 552.
    pendingFrames_ += static_cast<double>(realDelta) * state_->frequency;
    const auto frames = static_cast<std::size_t>(pendingFrames_);
    pendingFrames_ -= static_cast<double>(frames);
    // Mixed even when not capturing, because rendering is what moves the voices forward and lets
    // them reach their end.
    std::vector<float> mixed = render(frames);
    if (capture_) captured_.insert(captured_.end(), mixed.begin(), mixed.end());
}

// Switching capture off keeps the frames collected so far; clearCaptured drops them.
void OpenALAudioDevice::setCapture(bool on) { capture_ = on; }

}  // namespace engine
