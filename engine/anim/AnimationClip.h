#pragma once
// A clip of a model's animation: its length, whether it loops, events at times that call an
// operation by name on the animated object, and optional keyframed local transforms of named
// children, so that a pose can be seen once something draws the model.
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Value.h"

namespace engine {

class Transform;

// An operation called on the animated object when the clip's time passes `time`. The
// argument is empty, an int or a float.
struct AnimationEvent {
    float time = 0;  // seconds from the clip's start, within [0, length]
    std::string function;
    Value argument;
};

enum class CurveProperty { Position, Rotation, Scale };  // rotation as Euler degrees

struct CurveKey {
    float time = 0;
    Vector3 value;
};

// One local property of one object, interpolated linearly between keys and held before the
// first key and after the last.
struct TransformCurve {
    std::string path;  // below the animated object ("Body/Head"); "" is the object itself
    CurveProperty property = CurveProperty::Position;
    std::vector<CurveKey> keys;  // at least one, times strictly rising

    Vector3 evaluate(float time) const;
    void apply(Transform& target, float time) const;

private:
    // A rotation curve often holds still (flat keys, a clip at its end): the last angles and
    // their rotation, reused when the angles are bit for bit the same.
    mutable Vector3 lastAngles_;
    mutable Quaternion lastRotation_;
    mutable Quaternion lastSet_;  // lastRotation_ as a transform keeps it
    mutable bool hasLast_ = false;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time (stable for equal times)
    std::vector<TransformCurve> curves;
};

}  // namespace engine
