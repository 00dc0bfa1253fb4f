#pragma once
// Position, rotation and scale of an object in its parent's space, and the hierarchy.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);  // copies the local pose, not the hierarchy

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    Transform* root();
    bool isChildOf(const Transform& other) const;
    // Child by relative path ("Canvas/MessageBox"), inactive children included.
    Transform* find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        touched();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        touched();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        touched();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        touched();
    }

    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    // Self space: rotation <- rotation * Euler(eulers). World space: Euler(eulers) * rotation.
    void rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void translate(Vector3 delta, Space relativeTo = Space::Self);
    void lookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());

    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(Vector3 world) const;
    Vector3 transformVector(Vector3 local) const;

    // Change tracking for caches of world poses (render bounds, physics placement). The
    // world's transform clock advances whenever any transform's local pose or parent
    // changes; a stamp read from poseClock() stays valid for this transform while
    // poseUnchangedSince(stamp) holds, i.e. while neither it nor any ancestor changed.
    // A transform outside a world has no clock (0) and never reads as unchanged.
    std::uint64_t poseClock() const { return clock_ ? *clock_ : 0; }
    bool poseUnchangedSince(std::uint64_t stamp) const {
        if (stamp == 0) return false;
        for (const Transform* t = this; t; t = t->parent_)
            if (t->changedAt_ > stamp) return false;
        return true;
    }

    // The transform clock at the last change of this transform's own local pose (not its
    // ancestors'); 0 outside a world, where nothing is tracked.
    std::uint64_t localPoseStamp() const { return clock_ ? changedAt_ : 0; }

private:
    friend class GameObject;
    friend class World;
    friend struct Matrix4x4;
    void detachFromParent();
    void touched() {
        if (clock_) changedAt_ = ++*clock_;
    }
    // Whether a world value cached at `stamp` is still current (then `stamp` moves to now).
    bool cacheCurrent(std::uint64_t& stamp) const {
        std::uint64_t now = poseClock();
        if (stamp == now) return now != 0;
        if (!poseUnchangedSince(stamp)) return false;
        stamp = now;
        return true;
    }

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t* clock_ = nullptr;  // the world's transform clock
    std::uint64_t changedAt_ = 0;     // the clock at the last change
    // World values computed from the hierarchy, kept while the chain is unchanged.
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable std::array<float, 16> worldMatrix_{};  // Matrix4x4::localToWorld
    mutable std::uint64_t worldPositionAt_ = 0, worldRotationAt_ = 0, worldMatrixAt_ = 0;
};

}  // namespace engine
