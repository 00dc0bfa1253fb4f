#pragma once
// JSON forms of the engine's small value types, for records that hold them: each is an
// object of its components ({"x":1.0,"y":2.0,"z":0.0}, {"r":..,"g":..,"b":..,"a":..}).
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

template <class V>
void fields(V& v, Vector2& p) {
    v("x", p.x);
    v("y", p.y);
}

template <class V>
void fields(V& v, Vector3& p) {
    v("x", p.x);
    v("y", p.y);
    v("z", p.z);
}

template <class V>
void fields(V& v, Vector4& p) {
    v("x", p.x);
    v("y", p.y);
    v("z", p.z);
    v("w", p.w);
}

template <class V>
void fields(V& v, Quaternion& q) {
    v("x", q.x);
    v("y", q.y);
    v("z", q.z);
    v("w", q.w);
}

template <class V>
void fields(V& v, Color& c) {
    v("r", c.r);
    v("g", c.g);
    v("b", c.b);
    v("a", c.a);
}

template <class V>
void fields(V& v, Color32& c) {
    v("r", c.r);
    v("g", c.g);
    v("b", c.b);
    v("a", c.a);
}

}  // namespace engine
