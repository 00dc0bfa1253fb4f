#pragma once
// A particle effect simulated on the CPU (so it runs the same with or without a window); the
// renderer draws each live particle as a quad facing the camera.
//
// A system emits while it plays: `rateOverTime` particles per second plus the bursts of each
// cycle of `duration` seconds, looping or not. Particles age with scaled time (or real time
// with `useUnscaledTime`), fall with `gravityModifier` times the world's gravity and die when
// their remaining lifetime runs out. stop() ends the emission and lets the live particles
// finish; clear() removes them. simulate() fast-forwards by a given time and leaves the system
// paused, for effects driven by hand.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

struct Particle {
    Vector3 position;             // in the system's simulation space
    Vector3 velocity;
    float startLifetime = 1;
    float remainingLifetime = 1;  // the particle dies when this reaches 0
    float startSize = 1;
    Color startColor = Color::white();
    float rotation = 0;           // degrees about the view axis
    std::uint32_t randomSeed = 0;

    float age01() const { return startLifetime > 0 ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Point, Cone, Sphere };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    float time = 0;        // seconds into each cycle
    int count = 10;
    int cycles = 1;        // how many times per cycle of the system
    float repeatInterval = 0.01f;
};

class ParticleSystem final : public Component {
public:
    static constexpr float kGravity = 9.81f;

    // Main settings.
    float duration = 5;
    bool looping = true;
    float startDelay = 0;
    float startLifetime = 5;
    float startLifetimeMax = -1;  // > startLifetime: each particle draws its lifetime between the two
    float startSpeed = 5;
    float startSpeedMax = -1;
    float startSize = 1;
    float startSizeMax = -1;
    Color startColor = Color::white();
    float gravityModifier = 0;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool playOnAwake = true;       // starts playing whenever the component is enabled
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    std::uint32_t randomSeed = 0;  // 0: derived from the component's creation order

    // Emission.
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;

    // Shape of the emitter, about the object's local +z axis.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;   // cone half-angle, degrees
    float shapeRadius = 1;

    // Over each particle's lifetime.
    bool colorOverLifetime = false;
    Color endColor = Color::clear();  // the colour is multiplied towards this one
    float endSize = 1;                // size factor reached at the end of the lifetime

    // The renderer's material (its main texture and colour); null: a soft round dot.
    std::shared_ptr<Material> material;

    // Playback. `withChildren` reaches every particle system below this object as well.
    void play(bool withChildren = true);
    void stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);
    // Advances by `t` seconds (in steps of at most 1/30 s) and leaves the system paused;
    // `restart` starts it from the beginning first, with no particles.
    void simulate(float t, bool withChildren = true, bool restart = true);
    void emit(int count);

    bool isPlaying() const { return run_.state == State::Playing; }
    bool isPaused() const { return run_.state == State::Paused; }
    bool isStopped() const { return run_.state == State::Stopped && run_.particles.empty(); }
    bool isEmitting() const { return run_.state == State::Playing && run_.emitting; }
    int particleCount() const { return static_cast<int>(run_.particles.size()); }
    float time() const { return run_.time < 0 ? 0 : run_.time; }  // seconds into the current cycle

    // The live particles (copied into `out`, which is resized); returns their number.
    int getParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first `size` of `in` (all for -1); particles whose
    // remaining lifetime is 0 or less are dropped.
    void setParticles(const std::vector<Particle>& in, int size = -1);
    const std::vector<Particle>& particles() const { return run_.particles; }
    // What the renderer shows of a particle now.
    Color currentColor(const Particle& p) const;
    float currentSize(const Particle& p) const;

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    enum class State { Stopped, Playing, Paused };
    // What the system is doing now. A copy of the component (a clone of its object) starts
    // afresh with the same settings instead of inheriting the particles.
    struct Runtime {
        State state = State::Stopped;
        bool emitting = false;
        float time = 0;          // in the current cycle; negative while the start delay runs
        double emitCarry = 0;    // fraction of a particle owed by the rate
        std::vector<int> burstsDone;
        std::vector<Particle> particles;
        Random random;
        bool seeded = false;

        Runtime() = default;
        Runtime(const Runtime&) : Runtime() {}
        Runtime& operator=(const Runtime&) = delete;
    };

    // Calls f on this system, or on every active one at and below its object.
    template <class F> void forFamily(bool withChildren, F&& f);
    void restartSelf();
    void advance(float dt);
    void step(float dt);
    void emitOne();
    float draw(float lo, float hi);

    Runtime run_;
};

}  // namespace engine
