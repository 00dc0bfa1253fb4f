/*
 * Walks the ground points of the terrain and lets each rule place a group of props once enough
 * ground lies behind its last one. PlaceProps() decides when a group is due, PlaceGroup() finds
 * its ground points, filters them and bends nuts into arcs, and PlaceOne() applies the odds and
 * the overlap tests before it asks the pool for the prop. Rules remember their last place between
 * passes, and the pool's entries are what later props are tested against. Posts are gathered into
 * chains on the way, and generateRope() runs after the whole walk.
 */
#include "ride/PropPlacer.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "ride/TerrainManager.h"
#include "ride/TransformHelpers.h"

using engine::GameObject;
using engine::Vector3;

namespace {
// Both are reaches along x to either side of the new prop, so 30 covers a stretch of 60.
constexpr float kOverlapWide = 30;
constexpr float kOverlapObstacle = 20;
// Redraws of an offset that lands on the detail strip before the placer gives up on it.
constexpr int kMaxOffsetRedraws = 64;
}  // namespace

std::unique_ptr<PropPlacer> PropPlacer::Create(const Settings& settings, engine::Random& random) {
    return std::unique_ptr<PropPlacer>(new PropPlacer(settings, random));
}

PropPlacer::PropPlacer(const Settings& s, engine::Random& random)
    : settings(s), pool(std::make_shared<PropPool>()), random_(random) {
    // The nut pickup's own behaviour joins the magnet's list when it is switched on; it is
    // reached by name, so a nut without it is simply switched on and off.
    // The two messages are made once: nuts are switched on and off all ride long.
    pool->activeNuts = [on = engine::Args{engine::Value(true)}, off = engine::Args{engine::Value(false)},
                        name = std::string("activeNuts")](GameObject& nut, bool enable) {
        nut.sendMessage(name, enable ? on : off, false);
    };
    int index = 0;
    for (const auto& rule : settings.PropRules) {
        std::string fault;
        if (!rule)
            fault = "missing";
        else if (rule->ListPropsToClone.empty())
            fault = "no prop to clone";
        else
            fault = rule->Fault();
        if (fault.empty())
            Rules.push_back(rule);
        else
            engine::log::error("Prop rule {} left out: {}", index, fault);
        // Counts the rejected rules too, so the logged number is the position in
        // settings.PropRules.
        ++index;
    }
    // The scene's conductor may not have woken yet when the scene is being built.
    demoScene = DemoScene::instance();
    if (!demoScene) demoScene = engine::World::current().findObjectOfType<DemoScene>();
    if (!demoScene) engine::log::warning("Prop placer: no DemoScene in the scene; props are placed at level 1");
}

int PropPlacer::level() const {
    DemoScene* scene = demoScene.get();
    return scene ? scene->levelDifficulty() : 1;
}

GameObject& PropPlacer::EnsureContainer() {
    if (GameObject* go = PropObject.get()) return *go;
    GameObject& go = engine::World::current().createObject(std::string(containerName));
    if (GameObject* displayer = settings.terrainDisplayer.get()) go.transform().setParent(&displayer->transform(), true);
    PropObject = go;
    return go;
}

// Entries and chains refer to props made for this container, so they are emptied with it. The next
// EnsureContainer() builds a new one.
void PropPlacer::RemovePropObject() {
    if (GameObject* go = PropObject.get()) engine::World::current().destroy(*go);
    PropObject.reset();
    pool->Entries.clear();
    listTotalPost.clear();
}

void PropPlacer::CleanupBefore(float x) { pool->CleanupBefore(x); }

// --- ground queries ------------------------------------------------------------------------

Vector3 PropPlacer::FindLocationAlongTerrain(const std::vector<Vector3>& edge, float x) {
    // The edge has to run in ascending x. Vector3::zero() means that x lies before the first point
    // or past the last, and PlaceGroup() reads it that way.
    const Vector3* before = nullptr;
    for (const Vector3& p : edge) {
        if (p.x == x) return p;
        if (p.x < x) {
            before = &p;
        } else {
            if (!before) return Vector3::zero();
            return TransformHelpers::PointAlongLine(*before, p, x - before->x);
        }
    }
    return Vector3::zero();
}

// The signed angle, in degrees, of the segment around x: from (10, 0) to (14, 4) it is 45, and -45
// when the ground falls as steeply. An x equal to a point takes the segment that ends there.
float PropPlacer::FindSlopeAngle(const std::vector<Vector3>& edge, float x) {
    Vector3 a, b;
    for (const Vector3& p : edge) {
        if (p.x < x) {
            a = p;
        } else {
            b = p;
            break;
        }
    }
    return std::atan2(b.y - a.y, b.x - a.x) * engine::Mathf::Rad2Deg;
}

// --- the pass ------------------------------------------------------------------------------

void PropPlacer::PlaceProps(TerrainManager& terrain, recollectNuts* nuts, Magnetism* magnet) {
    const std::vector<Vector3>& edge = terrain.AllFrontTopVerticies;
    for (const Vector3& v : edge) {
        for (const auto& ruleHandle : Rules) {
            PropRule& rule = *ruleHandle;
            const int groupSize = rule.GroupSize(random_);
            rule.IsParabola = false;
            if (rule.ListPropsToClone.empty()) break;
            rule.propToClone = rule.ListPropsToClone[random_.range(0, static_cast<int>(rule.ListPropsToClone.size()))];
            // A zero location marks a rule that has not started. It is anchored at this ground
            // point, so its first group comes one repeat later and not right here.
            if (rule.LastPropLocation == Vector3::zero()) rule.LastPropLocation = v;
            rule.CurrentLocation = v;
            const float repeat = rule.RepeatDistance(random_);
            // With the last prop at 100 and a repeat of 25, the ground point at 120 is too early;
            // the one at 130 triggers a group, which starts at 125 and not at 130. Points behind
            // the last prop give a negative distance and are passed over.
            const float covered = rule.CurrentLocation.x - rule.LastPropLocation.x;
            if (!(covered > 0 && covered >= repeat)) continue;
            PlaceGroup(rule, edge, groupSize, repeat, nuts, magnet);
        }
    }
    generateRope();
}

void PropPlacer::PlaceGroup(PropRule& rule, const std::vector<Vector3>& edge, int groupSize, float repeat,
                            recollectNuts* nuts, Magnetism* magnet) {
    const float x0 = rule.LastPropLocation.x + repeat;
    std::vector<Candidate>& candidates = candidates_;
    candidates.clear();
    candidates.push_back({FindLocationAlongTerrain(edge, x0), FindSlopeAngle(edge, x0)});
    // Spacings add up: draws of 3 and 4 put the group at x0, x0 + 3 and x0 + 7.
    float along = 0;
    for (int k = 1; k < groupSize; ++k) {
        along += rule.GroupSpacing(random_);
        candidates.push_back({FindLocationAlongTerrain(edge, x0 + along), FindSlopeAngle(edge, x0 + along)});
    }
    // A group reaching past the built ground waits for more ground.
    for (const Candidate& c : candidates)
        if (c.point == Vector3::zero()) return;
    // Steep ground pulls a ground point back behind its x. A repeat shorter than that would
    // keep the rule on one spot, placing there again at every ground point; it moves on.
    if (!(candidates.front().point.x > rule.LastPropLocation.x)) {
        rule.LastPropLocation.x = x0;
        return;
    }

    GameObject* prefab = rule.propToClone.get();
    if (!prefab) {
        engine::log::error("Prop rule: a prop to clone is gone");
        return;
    }
    const bool isNut = PropPool::IsNut(*prefab);
    const bool isPost = prefab->name() == kPostName;
    const int count = static_cast<int>(candidates.size());
    NutGroup group;
    for (int i = 0; i < count; ++i) {
        const Candidate& c = candidates[static_cast<std::size_t>(i)];
        const float x = c.point.x;
        const bool inWindow = !(rule.UseMinDistance && x < rule.MinDistance) && !(rule.UseMaxDistance && x > rule.MaxDistance);
        const bool onSlope = rule.MinSlope <= c.slope && c.slope <= rule.MaxSlope;
        const int lvl = level();
        // A candidate outside the window or the slope range still moves the rule on, while the
        // rest of the group goes ahead.
        if (!inWindow || !onSlope) {
            rule.LastPropLocation = c.point;
            continue;
        }
        Vector3 at = c.point;
        bool place = true;
        rule.IsParabola = false;
        if (isNut) {
            // Set up once, at the first nut that passes the tests, so the whole group shares one
            // arc, height and variant.
            if (!group.ready) SetUpNutGroup(rule, group, x, count, lvl);
            const bool arcAbove = group.arc && group.p0.x > 0 && group.p1.x > 0 && group.p2.x > 0;
            if (group.ropeMode && group.arc) {
                // The nuts hang along the rope; the end one would sit on the next post.
                place = i < count - 1;
                if (place) at = OnArc(group, i, count, c.point);
                rule.IsParabola = place;
            } else if (!group.ropeMode && arcAbove) {
                at = OnArc(group, i, count, c.point);
                rule.IsParabola = true;
            } else {
                at = c.point + Vector3(0, group.height, 0);
            }
        }
        if (place) PlaceOne(rule, at, c.slope, group.variantIndex, nuts, magnet, lvl);
        // The next repeat counts from the last member of the group, on the ground, not from the
        // lifted nut. A skipped prop counts as well.
        rule.LastPropLocation = c.point;
        ChainPost(rule, isPost && lvl >= 2 && rule.isCorrect);
    }
}

// generateArray means that the next post opens a new chain. Any candidate that is no chain post
// and passes the window and slope tests sets it, even from another rule: post, post, nut, post
// gives a chain of two and a chain of one.
void PropPlacer::ChainPost(PropRule& rule, bool isChainPost) {
    if (!isChainPost) {
        generateArray = true;
        return;
    }
    if (generateArray || listTotalPost.empty()) {
        generateArray = false;
        listTotalPost.emplace_back();
    }
    // A post that was skipped leaves the rule's last post as it was: it joins a chain once.
    GameObject* post = rule.postSelected.get();
    auto& chain = listTotalPost.back();
    if (post && (chain.empty() || chain.back().get() != post)) chain.emplace_back(post);
}

// --- one prop ------------------------------------------------------------------------------

Vector3 PropPlacer::DrawOffset(const PropRule& rule) {
    auto draw = [&] {
        return Vector3{random_.range(rule.Offset.x, rule.MaxOffset.x), random_.range(rule.Offset.y, rule.MaxOffset.y),
                       random_.range(rule.Offset.z, rule.MaxOffset.z)};
    };
    Vector3 offset = draw();
    if (rule.Offset.z > 25) {
        // Deep props keep clear of the detail strip's depth.
        int tries = 0;
        while (std::fabs(offset.z - rule.DetailOffset.z) < 0.8f && tries++ < kMaxOffsetRedraws) offset = draw();
        // tries passes the limit only when the last redraw still lies within 0.8 of the strip;
        // that offset is then used all the same.
        if (tries > kMaxOffsetRedraws)
            engine::log::warning("Prop rule: offset z range {}..{} cannot keep clear of the detail strip",
                                 rule.Offset.z, rule.MaxOffset.z);
    }
    return offset;
}

template <class Pred>
bool PropPlacer::AnyNear(float x, float distance, Pred pred) const {
    for (const PropPool::Entry& e : pool->Entries)
        if (e.IsSpawned && e.ForceNotOverlapping && e.Prop &&
            std::fabs(e.Prop->transform().position().x - x) <= distance && pred(e))
            return true;
    return false;
}

// Props on an arc stay. Release() is called while Entries is being walked, so it must not add or
// remove entries.
void PropPlacer::ReleaseNear(float x, float distance) {
    for (PropPool::Entry& e : pool->Entries)
        if (e.IsSpawned && e.ForceNotOverlapping && e.Prop && !e.IsParabola &&
            std::fabs(e.Prop->transform().position().x - x) <= distance)
            pool->Release(e);
}

GameObject* PropPlacer::PlaceOne(PropRule& rule, Vector3 point, float angle, int variantIndex, recollectNuts* nuts,
                                 Magnetism* magnet, int lvl) {
    GameObject* prefab = rule.propToClone.get();
    if (!prefab) return nullptr;
    const Vector3 offset = DrawOffset(rule);
    const float x = point.x + offset.x;
    const bool noOverlap = rule.ForceNotOverlapping;
    // A refused spot is remembered too. With minDistanceSlope 10 and the last position at 100, a
    // try at 105 fails and becomes the new reference, so 112 fails as well.
    auto skip = [&]() -> GameObject* {
        if (noOverlap) rule.LastPosition = x;
        return nullptr;
    };
    if (rule.minDistanceSlope != 0 && std::fabs(x - rule.LastPosition) <= rule.minDistanceSlope) return skip();

    // A draw from 0 up to this bound has to come out 0, so a smaller bound means more props.
    const int obstacleOdds = lvl == 1 ? 5 : lvl == 2 ? 3 : 0;
    const int mudOdds = lvl == 1 ? 4 : lvl == 2 ? 1 : 0;
    const std::string& name = prefab->name();
    const bool isNut = PropPool::IsNut(*prefab);
    auto isMud = [](const PropPool::Entry& e) { return e.Prop->name() == kMudName; };

    bool allowed = true;
    if (name == kPostName) {
        allowed = lvl != 1;
        if (lvl == 3) {
            // Takes effect from the next group, since PlaceProps() has already drawn the size of
            // this one.
            rule.MinGroupSize = 6;
            rule.MaxGroupSize = 8;
        } else if (lvl == 2) {
            rule.MinGroupSize = 4;
            rule.MaxGroupSize = 6;
        }
    }
    // Mud ranks above ramps and ramps above obstacles: mud clears both around it, a ramp gives way
    // to mud but clears obstacles, and an obstacle gives way to both.
    if (name == kMudName) {
        allowed = allowed && random_.range(0, mudOdds) == 0;
        if (allowed) ReleaseNear(x, kOverlapWide);
    }
    if (prefab->compareTag("obstacle")) {
        allowed = allowed && random_.range(0, obstacleOdds) == 0 &&
                  !AnyNear(x, kOverlapWide, [&](const PropPool::Entry& e) {
                      return isMud(e) || e.Prop->compareTag("ramps");
                  });
        if (allowed) ReleaseNear(x, kOverlapObstacle);
    }
    if (prefab->compareTag("ramps")) {
        allowed = allowed && random_.range(0, 3) == 0 && !AnyNear(x, kOverlapWide, isMud);
        if (allowed) ReleaseNear(x, kOverlapWide);
    }
    // Nuts in a row give way to other props nearby; nuts on an arc skip this test.
    if (isNut && !rule.IsParabola) {
        if (AnyNear(x, kOverlapWide, [](const PropPool::Entry& e) { return !PropPool::IsNut(*e.Prop) && !e.IsParabola; }))
            allowed = false;
    }

    if (isNut) angle = 0;
    const bool place = noOverlap ? allowed && point.x >= kNoOverlapStartX : allowed;
    if (!place) return skip();

    rule.pool = pool;
    GameObject& go = pool->Add(*prefab, point, angle, name, rule.MatchGroundAngle, noOverlap, rule.IsParabola,
                               &EnsureContainer().transform());
    if (noOverlap) RemoveOrphanNuts();
    if (variantIndex >= 0 && nuts && magnet) LinkNut(go, nuts, magnet);

    // Moves along the prop's own axes, so on sloping ground the offset tilts with it.
    go.transform().translate(offset, engine::Space::Self);
    if (rule.PlaceInTheBack) {
        // Only z is kept from the move above. x and y are set again in world terms: ground at 10,
        // a detail offset of 2 and a drawn offset of 1 give y = 13.
        const Vector3 moved = go.transform().position();
        go.transform().setPosition({x + rule.DetailOffset.x, point.y + rule.DetailOffset.y + offset.y, moved.z});
    }
    // ChainPost() reads this right after the call, so it has to be set before returning.
    if (name == kPostName) rule.postSelected = go;
    if (noOverlap) rule.LastPosition = x;
    return &go;
}
