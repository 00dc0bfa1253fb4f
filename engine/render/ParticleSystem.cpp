/*
 * Runs each effect as a list of particles aged, moved, spawned and removed on the CPU. update()
 * picks the clock and passes the frame time to advance(), which cuts it into short calls of
 * step(); there particles move first, then bursts and rate go through emit() to emitOne().
 * Playback calls only change the state and the separate `emitting` flag, so a system can go on
 * moving particles after its emission has ended. simulate() uses the same advance() path without
 * asking for the state.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Matrix4x4.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

constexpr float kMaxStep = 1.0f / 30.0f;
// A cycle of zero length would use up no time, and the loop in step() would never end for a
// looping system.
constexpr float kMinDuration = 0.05f;

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void ParticleSystem::awake() {
    // Seeding happens once, so a repeated call does not rewind the random sequence; a clone's
    // fresh Runtime is unseeded and gets its own.
    if (!run_.seeded) {
        std::uint64_t seed = randomSeed ? randomSeed : 0x9e3779b97f4a7c15ull ^ creationIndex();
        run_.random.seed(seed);
        run_.seeded = true;
    }
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play(false);
}

template <class F>
void ParticleSystem::forFamily(bool withChildren, F&& f) {
    if (!withChildren) {
        f(this);
        return;
    }
    gameObject().forEachComponentInChildren<ParticleSystem>(false, f);
}

void ParticleSystem::restartSelf() {
    // The delay is stored as negative time: a startDelay of 0.5 starts at -0.5, and emission
    // begins once it reaches 0.
    run_.time = -std::max(0.0f, startDelay);
    run_.emitCarry = 0;
    run_.burstsDone.assign(bursts.size(), 0);
    run_.emitting = true;
}

void ParticleSystem::play(bool withChildren) {
    forFamily(withChildren, [](ParticleSystem* ps) {
        Runtime& r = ps->run_;
        // Only a pause that interrupted emission resumes in place; a system whose emission has
        // ended restarts its cycle below, keeping the particles still alive.
        if (r.state == State::Paused && r.emitting) {
            r.state = State::Playing;
            return;
        }
        if (r.state == State::Playing && r.emitting) return;
        ps->restartSelf();
        r.state = State::Playing;
    });
}

void ParticleSystem::stop(bool withChildren, ParticleStopBehavior behavior) {
    forFamily(withChildren, [behavior](ParticleSystem* ps) {
        ps->run_.state = State::Stopped;
        ps->run_.emitting = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps->run_.particles.clear();
    });
}

void ParticleSystem::pause(bool withChildren) {
    forFamily(withChildren, [](ParticleSystem* ps) { ps->run_.state = State::Paused; });
}

void ParticleSystem::clear(bool withChildren) {
    forFamily(withChildren, [](ParticleSystem* ps) { ps->run_.particles.clear(); });
}

void ParticleSystem::simulate(float t, bool withChildren, bool restart) {
    forFamily(withChildren, [t, restart](ParticleSystem* ps) {
        if (restart) {
            ps->run_.particles.clear();
            ps->restartSelf();
        }
        ps->advance(std::max(0.0f, t));
        ps->run_.state = State::Paused;
    });
}

// Works in any state: after stop(), update() goes on as long as particles are left.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) emitOne();
}

int ParticleSystem::getParticles(std::vector<Particle>& out) const {
    out = run_.particles;
    return static_cast<int>(out.size());
}

void ParticleSystem::setParticles(const std::vector<Particle>& in, int size) {
    std::size_t n = size < 0 ? in.size() : std::min(in.size(), static_cast<std::size_t>(size));
    run_.particles.clear();
    // Dropped particles count towards `size` but not towards maxParticles.
    for (std::size_t i = 0; i < n && run_.particles.size() < static_cast<std::size_t>(std::max(0, maxParticles)); ++i)
        if (in[i].remainingLifetime > 0) run_.particles.push_back(in[i]);
}

Color ParticleSystem::currentColor(const Particle& p) const {
    if (!colorOverLifetime) return p.startColor;
    return multiply(p.startColor, Color::Lerp(Color::white(), endColor, p.age01()));
}

float ParticleSystem::currentSize(const Particle& p) const {
    // With endSize 2.5, a particle of startSize 1 is 1.75 at half its life.
    return p.startSize * Mathf::Lerp(1.0f, endSize, p.age01());
}

void ParticleSystem::update() {
    if (run_.state == State::Paused) return;
    if (run_.state == State::Stopped && run_.particles.empty()) return;
    advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    // A one-shot system counts as playing until its last particle dies, not just until emission
    // ends.
    if (run_.state == State::Playing && !run_.emitting && run_.particles.empty()) run_.state = State::Stopped;
}

void ParticleSystem::advance(float dt) {
    while (dt > 0) {
        float s = std::min(dt, kMaxStep);
        step(s);
        dt -= s;
    }
}

void ParticleSystem::step(float s) {
    // Age and move what is alive.
    Vector3 gravity(0, -kGravity * gravityModifier, 0);
    // Gravity points down in the world, so local particles need it turned into the object's frame,
    // or a tilted emitter would make them fall sideways.
    if (simulationSpace == ParticleSimulationSpace::Local)
        gravity = Quaternion::Inverse(transform().rotation()) * gravity;
    auto& ps = run_.particles;
    for (Particle& p : ps) {
        p.remainingLifetime -= s;
        p.velocity += gravity * s;
        p.position += p.velocity * s;
    }
    // Removing the dead before emitting frees their places under maxParticles within the same
    // step.
    std::erase_if(ps, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (!run_.emitting) return;
    float remaining = s;
    if (run_.time < 0) {
        // The delay takes only its share of the step: with 0.01 s left of it, a 0.03 s step still
        // emits for 0.02 s.
        float d = std::min(remaining, -run_.time);
        run_.time += d;
        remaining -= d;
        if (run_.time < 0) return;
    }
    float cycle = std::max(duration, kMinDuration);
    // `bursts` may change size while playing; the counters must match it before they are indexed,
    // and all start again from 0.
    if (run_.burstsDone.size() != bursts.size()) run_.burstsDone.assign(bursts.size(), 0);
    while (remaining > 0 && run_.emitting) {
        float d = std::min(remaining, cycle - run_.time);
        float end = run_.time + d;
        // The tolerance keeps float rounding from leaving a tiny sliver of cycle for another pass.
        bool cycleEnds = end >= cycle - 1e-6f;
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            const ParticleBurst& b = bursts[i];
            int& done = run_.burstsDone[i];
            while (done < b.cycles) {
                float at = b.time + static_cast<float>(done) * std::max(b.repeatInterval, 0.0f);
                // A burst due exactly at `end` waits for the next pass, except at the end of the
                // cycle, where no later pass could fire it. `done` prevents repeats; times beyond
                // the cycle never fire.
                if (at > cycle || !(at < end || (cycleEnds && at <= cycle))) break;
                emit(b.count);
                ++done;
            }
        }
        // Fractions carry over: 10 per second at steps of 1/60 s adds about 0.167 each time,
        // giving one particle every sixth step. The small slack below absorbs rounding just short
        // of a whole number.
        run_.emitCarry += static_cast<double>(rateOverTime) * d;
        auto n = static_cast<int>(std::floor(run_.emitCarry + 1e-6));
        if (n > 0) {
            run_.emitCarry = std::max(0.0, run_.emitCarry - n);
            emit(n);
        }
        run_.time = end;
        remaining -= d;
        if (cycleEnds) {
            if (looping) {
                run_.time = 0;
                std::fill(run_.burstsDone.begin(), run_.burstsDone.end(), 0);
            } else {
                run_.time = cycle;
                run_.emitting = false;
            }
        }
    }
}

// A maximum not above the minimum, such as the default -1, means a fixed value and uses no random
// number.
float ParticleSystem::draw(float lo, float hi) { return hi > lo ? run_.random.range(lo, hi) : lo; }

void ParticleSystem::emitOne() {
    const auto most = static_cast<std::size_t>(std::max(0, maxParticles));
    // At the limit new particles are dropped, not postponed; step() has already deducted them from
    // the carry.
    if (run_.particles.size() >= most) return;
    // Room for a burst's worth at once rather than growing particle by particle.
    if (run_.particles.capacity() == 0) run_.particles.reserve(std::min<std::size_t>(most, 32));
    Random& rnd = run_.random;
    Vector3 pos, dir(0, 0, 1);
    switch (shape) {
        case ParticleShape::Point: break;
        case ParticleShape::Sphere: {
            // A uniform direction, a position inside the ball along it.
            float z = rnd.range(-1.0f, 1.0f), a = rnd.range(0.0f, 2 * Mathf::PI);
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            // Volume grows with the cube of the radius, so the cube root spreads positions evenly:
            // a draw of 0.125 lands at half the radius.
            pos = dir * (shapeRadius * std::cbrt(rnd.value()));
            break;
        }
        case ParticleShape::Cone: {
            // From a disc across the axis; the farther out, the more the direction leans out.
            float a = rnd.range(0.0f, 2 * Mathf::PI), k = std::sqrt(rnd.value());
            Vector3 radial(std::cos(a), std::sin(a), 0);
            pos = radial * (shapeRadius * k);
            float lean = shapeAngle * Mathf::Deg2Rad * k;
            dir = radial * std::sin(lean) + Vector3(0, 0, std::cos(lean));
            break;
        }
    }
    Particle p;
    p.velocity = dir * draw(startSpeed, startSpeedMax);
    p.position = pos;
    if (simulationSpace == ParticleSimulationSpace::World) {
        Matrix4x4 m = Matrix4x4::localToWorld(transform());
        p.position = m.multiplyPoint3x4(pos);
        // Velocity is only rotated, so the object's scale does not alter the speed.
        p.velocity = transform().rotation() * p.velocity;
    }
    // The lower bound keeps a zero or negative lifetime from producing a particle that is born
    // dead.
    p.startLifetime = std::max(1e-4f, draw(startLifetime, startLifetimeMax));
    p.remainingLifetime = p.startLifetime;
    p.startSize = draw(startSize, startSizeMax);
    p.startColor = startColor;
    p.randomSeed = rnd.next();
    run_.particles.push_back(p);
}

}  // namespace engine
