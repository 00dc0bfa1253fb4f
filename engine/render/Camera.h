#pragma once
// A camera: what the renderer looks through, and the conversions between the world, the
// viewport and the screen. Left-handed: an unrotated camera looks along +z, so a camera at
// z = -10 sees the z = 0 plane at depth 10.
//
// Viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right; screen points
// are viewport points in pixels (y up from the bottom edge, as touches report it); in both the
// z component is the depth along the camera's forward axis, in world units. (The 2D draw list
// uses pixels from the top-left instead.)
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Matrix4x4.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    float fieldOfView = 60;        // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1};  // the clear colour
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    bool orthographic = false;
    float orthographicSize = 5;    // half the view height, for orthographic cameras
    float depth = 0;               // cameras draw in increasing depth order
    unsigned cullingMask = ~0u;    // one bit per layer

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null when
    // the scene has none.
    static Camera* main();

    // Width over height: the screen's (engine::Device), unless set.
    float aspect() const;
    void setAspect(float aspect) { aspect_ = aspect; }
    void resetAspect() { aspect_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 worldToCameraMatrix() const;  // camera space: x right, y up, +z ahead
    Matrix4x4 projectionMatrix() const;     // camera space to GL clip space

    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;

    void awake() override;

private:
    float aspect_ = 0;
};

}  // namespace engine
