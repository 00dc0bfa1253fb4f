/*
 * Finds the main camera and converts points between world, viewport and screen. The conversions
 * share one chain: world to viewport goes through the view matrix and the half extents of the view
 * at the point's depth, and screen is viewport scaled by the pixel size; the reverse path undoes
 * the same steps. Screen size is read from the world's Device at each call, so nothing here needs
 * updating after a resize.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <memory>

#include "engine/core/Mathf.h"
#include "engine/platform/Device.h"
#include "engine/render/VisibilitySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

bool usable(const Camera* c) { return c && c->isActiveAndEnabled(); }

}  // namespace

Camera* Camera::main() {
    if (!World::hasCurrent()) return nullptr;
    World& w = World::current();
    // Once a camera has woken up, the visibility system knows every camera of the world.
    if (auto* visibility = w.system<VisibilitySystem>()) return visibility->mainCamera();
    // Reached only while the world has no VisibilitySystem, for instance before a camera's awake
    // has run.
    for (GameObject* o : w.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (usable(c)) return c;
    for (Camera* c : w.findObjectsOfType<Camera>())
        if (usable(c)) return c;
    return nullptr;
}

void Camera::awake() {
    // Visibility callbacks are part of the scene's behaviour, with or without a window.
    World& w = gameObject().world();
    if (!w.system<VisibilitySystem>()) w.addSystem(std::make_unique<VisibilitySystem>(w));
}

float Camera::aspect() const {
    // Zero or less means no override. An 800 x 600 screen then gives 1.333, and a screen of height
    // 0 gives 1 instead of a division by zero.
    if (aspect_ > 0) return aspect_;
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

int Camera::pixelWidth() const { return gameObject().world().service<Device>().screenWidth(); }
int Camera::pixelHeight() const { return gameObject().world().service<Device>().screenHeight(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The transform's scale is left out, so a scaled camera object does not distort the view and
    // viewportToWorldPoint can invert this with position and rotation alone.
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) return Matrix4x4::orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane);
    return Matrix4x4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::viewportToWorldPoint(Vector3 viewport) const {
    // Half the view height at that depth: at 60 degrees and z = 10 it is 10 * tan(30°) = 5.77, so
    // viewport y = 1 lies 5.77 above the axis.
    float halfH = orthographic ? orthographicSize : viewport.z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float halfW = halfH * aspect();
    Vector3 local((viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH, viewport.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    Vector3 local = worldToCameraMatrix().multiplyPoint3x4(world);
    float halfH = orthographic ? orthographicSize : local.z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float halfW = halfH * aspect();
    // A perspective camera has no extent at its own plane (depth 0); the viewport centre stands in
    // for a division by zero.
    if (halfH == 0) return {0.5f, 0.5f, local.z};
    // A point behind the camera comes out mirrored, as a projection does.
    return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::screenToViewportPoint(Vector3 s) const {
    float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    return {w > 0 ? s.x / w : 0, h > 0 ? s.y / h : 0, s.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

}  // namespace engine
