// Nut groups: the arc over a nearby ramp, puddle or rope, the row at one random height, and
// the removal of short runs of nuts left stranded by the overlap rules.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/CoinPickup.h"
#include "ride/PropPlacer.h"

using engine::GameObject;
using engine::Vector3;

namespace {
// How far from the group a ramp, puddle or post may stand to have nuts laid over it.
constexpr float kArcReach = 100;
// Runs of fewer nuts than this, with wider gaps around them, are stranded.
constexpr std::size_t kMinNutRun = 5;
constexpr float kNutRunGap = 10;

Vector3 Bezier(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t);
}
}  // namespace

void PropPlacer::SetUpNutGroup(PropRule& rule, NutGroup& group, float x, int count, int lvl) {
    group.ready = true;
    group.variantIndex = random_.range(0, lvl == 1 ? 3 : 4);
    group.height = random_.range(0.0f, 8.0f);
    const int choice = random_.range(0, 5);
    const float span = static_cast<float>(count - 1);

    auto nearFree = [&](auto matches) -> PropPool::Entry* {
        for (PropPool::Entry& e : pool->Entries)
            if (e.IsSpawned && e.Prop && e.FreeToPutCoins && matches(*e.Prop) &&
                std::fabs(e.Prop->transform().position().x - x) <= kArcReach)
                return &e;
        return nullptr;
    };

    if (choice == 0) {
        if (PropPool::Entry* ramp = nearFree([](const GameObject& go) { return go.compareTag("ramps"); })) {
            ramp->FreeToPutCoins = false;
            const Vector3 r = ramp->Prop->transform().position();
            group.p0 = {r.x + 15, r.y + 5, 0};
            group.p2 = {group.p0.x + rule.GroupSpacing(random_) * span * 1.5f, group.p0.y, 0};
            group.p1 = {(group.p0.x + group.p2.x) / 2, group.p0.y + 2, 0};
            group.arc = true;
        }
    } else if (choice == 1) {
        if (PropPool::Entry* mud = nearFree([](const GameObject& go) { return go.name() == kMudName; })) {
            mud->FreeToPutCoins = false;
            const Vector3 m = mud->Prop->transform().position();
            group.p0 = {m.x + rule.GroupSpacing(random_) * span * -0.8f, m.y + 5, 0};
            group.p2 = {group.p0.x + rule.GroupSpacing(random_) * span * 1.5f, group.p0.y, 0};
            group.p1 = {(group.p0.x + group.p2.x) / 2, group.p0.y + 7, 0};
            group.arc = true;
            group.arcZ = true;
            group.z = m.z - 5;
        }
    } else if (lvl >= 2) {
        if (PropPool::Entry* post = nearFree([](const GameObject& go) { return go.name() == kPostName; })) {
            post->FreeToPutCoins = false;
            group.ropeMode = true;
            group.arc = ArcOverPost(group, *post->Prop);
        }
    }
}

Vector3 PropPlacer::OnArc(const NutGroup& group, int index, int count, Vector3 ground) {
    // A group of one sits at the start of the arc.
    const float t = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    const Vector3 p = Bezier(group.p0, group.p1, group.p2, t);
    return {p.x, p.y, group.arcZ ? group.z : ground.z};
}

void PropPlacer::LinkNut(GameObject& nut, recollectNuts* nuts, Magnetism* magnet) {
    if (auto* pickup = nut.getComponentInChildren<CoinPickup>(true)) pickup->setMagnetismAndNuts(nuts, magnet);
}

void PropPlacer::RemoveOrphanNuts() {
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player) {
        if (!warnedNoPlayer_) engine::log::warning("Prop placer: no object tagged \"Player\"; stranded nuts stay");
        warnedNoPlayer_ = true;
        return;
    }
    const float ahead = player->transform().position().x;
    std::vector<std::pair<float, std::size_t>>& nuts = nutsAhead_;
    nuts.clear();
    for (std::size_t i = 0; i < pool->Entries.size(); ++i) {
        const PropPool::Entry& e = pool->Entries[i];
        if (!e.IsSpawned || !e.Prop || e.IsParabola || !PropPool::IsNut(*e.Prop) || !e.Prop->activeInHierarchy())
            continue;
        const float x = e.Prop->transform().position().x;
        if (x > ahead) nuts.emplace_back(x, i);
    }
    // Stable, by insertion (a stable sort of the library asks the heap for room); the nuts
    // are nearly in order of x already.
    for (std::size_t i = 1; i < nuts.size(); ++i)
        for (std::size_t j = i; j > 0 && nuts[j].first < nuts[j - 1].first; --j) std::swap(nuts[j], nuts[j - 1]);
    std::size_t runStart = 0;
    for (std::size_t j = 0; j + 1 < nuts.size(); ++j) {
        if (nuts[j + 1].first - nuts[j].first <= kNutRunGap) continue;
        if (j + 1 - runStart < kMinNutRun)
            for (std::size_t k = runStart; k <= j; ++k) pool->Release(pool->Entries[nuts[k].second]);
        runStart = j + 1;
    }
}
