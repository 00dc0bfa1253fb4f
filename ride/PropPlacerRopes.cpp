// Posts joined by ropes: the nut arc hung along a rope, and the ropes strung at the end of
// each pass.
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "ride/PropPlacer.h"

using engine::GameObject;
using engine::Vector3;

namespace {
// Posts of one chain stand this far apart in x (open interval).
constexpr float kChainNear = 25;
constexpr float kChainFar = 50;
// The first post of a chain stands lower, so the rope starts near the ground.
constexpr float kChainStartDrop = 10;
// A rope's mesh is 11 units long at scale 1.
constexpr float kRopeMeshLength = 11;

Vector3 RopePoint(const GameObject& post) {
    if (engine::Transform* rope = post.transform().find(PropPlacer::kRopeName)) return rope->position();
    engine::log::warning("Prop placer: post without a \"{}\" child", PropPlacer::kRopeName);
    return post.transform().position();
}
}  // namespace

bool PropPlacer::ArcOverPost(NutGroup& group, const GameObject& post) {
    const float h = random_.range(3.0f, 8.0f);
    Vector3 start = RopePoint(post);
    bool behind = false;
    int aheadCount = 0;
    const GameObject* next = nullptr;
    for (const PropPool::Entry& e : pool->Entries) {
        const GameObject* other = e.Prop.get();
        if (!other || !other->activeSelf() || other->name() != kPostName) continue;
        const float ox = other->transform().position().x;
        const float back = start.x - ox, forth = ox - start.x;
        if (back > kChainNear && back < kChainFar) behind = true;
        if (forth > kChainNear && forth < kChainFar) {
            ++aheadCount;
            next = other;
        }
    }
    if (!behind) start.y -= kChainStartDrop;
    if (aheadCount != 1) return false;
    const Vector3 end = RopePoint(*next);
    group.p0 = {start.x, start.y + h, 0};
    group.p2 = {end.x, end.y + h, 0};
    group.p1 = {(group.p0.x + group.p2.x) / 2, (group.p0.y + group.p2.y) / 2 - 5, 0};
    return true;
}

void PropPlacer::generateRope() {
    for (auto& chain : listTotalPost) {
        std::vector<GameObject*> posts;
        for (const auto& ref : chain)
            if (GameObject* p = ref.get()) posts.push_back(p);
        for (std::size_t k = 0; k + 1 < posts.size(); ++k) {
            GameObject& post = *posts[k];
            const GameObject& next = *posts[k + 1];
            engine::Transform* rope = post.transform().find(kRopeName);
            if (!rope) {
                engine::log::warning("Prop placer: post without a \"{}\" child", kRopeName);
                continue;
            }
            rope->gameObject().setActive(true);
            if (k == 0) post.transform().setPosition(post.transform().position() - Vector3(0, kChainStartDrop, 0));
            engine::Transform* cube = rope->find(kRopeCubeName);
            if (cube) {
                // The cart switches the rope's collider on when it reaches it.
                if (auto* c = cube->gameObject().getComponent<engine::MeshCollider>()) c->setEnabled(false);
                if (auto* r = cube->gameObject().getComponent<engine::MeshRenderer>()) r->setEnabled(false);
            }
            const Vector3 diff = next.transform().position() - post.transform().position();
            const float angle = std::atan2(diff.y, diff.x) * engine::Mathf::Rad2Deg;
            rope->setRotation(engine::Quaternion::Euler(0, 0, angle));
            const float length = diff.magnitude();
            rope->setLocalScale({length / kRopeMeshLength, 1, 10});
            // The grind box hangs under the rope and is stretched with it: its own scale
            // stays whole along the rope, or it would be stretched a second time.
            if (cube) cube->setLocalScale({1, 1, 1});
        }
        if (!posts.empty())
            if (engine::Transform* rope = posts.back()->transform().find(kRopeName)) rope->gameObject().setActive(false);
    }
    listTotalPost.clear();
}
