#pragma once
// The prop placer: the half of the terrain generator that decides what stands on the track.
// After each extension of the ground it walks the builder's top edge point by point and,
// for each prop rule of the game mode, places a group when the rule's repeat distance has
// been covered and the ground's slope and the x window allow it. What may stand where
// depends on the difficulty level: obstacles and puddles get likelier, rope chains longer,
// and nuts are laid in arcs over nearby ramps, puddles and ropes.
//
// Placed props come from a pool of re-usable objects cloned from the rules' prefabs, all
// under one container object beside the ground.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/DemoScene.h"
#include "ride/PropPlacerPool.h"
#include "ride/PropPlacerRule.h"
#include "ride/Settings.h"

class Magnetism;
class TerrainManager;
class recollectNuts;

class PropPlacer {
public:
    static constexpr std::string_view containerName = "Props";
    // Props that must not overlap never stand before this x: the start of the run is clear.
    static constexpr float kNoOverlapStartX = 200;
    static constexpr const char* kPostName = "pref_post";
    static constexpr const char* kMudName = "pref_Mud";
    static constexpr const char* kRopeName = "pref_rope";
    static constexpr const char* kRopeCubeName = "cube_rope";

    // A placer for the settings' prop rules. A rule that cannot work (a range upside down,
    // no headway between groups, no variant) is left out with an error line. Every random
    // draw comes from `random`, which must outlive the placer.
    static std::unique_ptr<PropPlacer> Create(const Settings& settings, engine::Random& random);

    PropPlacer(const PropPlacer&) = delete;
    PropPlacer& operator=(const PropPlacer&) = delete;

    Settings settings;
    // The rules in use, in content order.
    std::vector<std::shared_ptr<PropRule>> Rules;
    std::shared_ptr<PropPool> pool;
    // The scene's conductor, found when the placer is made; without it the level is 1.
    engine::Ref<DemoScene> demoScene;
    // The container of every placed prop.
    engine::Ref<engine::GameObject> PropObject;
    // Post chains waiting for their ropes.
    std::vector<std::vector<engine::Ref<engine::GameObject>>> listTotalPost;
    // The next post starts a new chain.
    bool generateArray = true;

    // One placement pass along the builder's top edge, then the ropes between new posts.
    void PlaceProps(TerrainManager& terrain, recollectNuts* nuts, Magnetism* magnet);
    // Releases to the pool every prop left of x.
    void CleanupBefore(float x);
    // Destroys the container with every prop and forgets the pool.
    void RemovePropObject();
    // Strings ropes between the posts of each chain and empties the chain list.
    void generateRope();

    // The ground point at x on a top edge (left to right): the distance from the last point
    // before x is laid along the slanted segment, so on a slope the answer falls short of x.
    // (0, 0, 0) when x is not inside the edge.
    static engine::Vector3 FindLocationAlongTerrain(const std::vector<engine::Vector3>& edge, float x);
    // The slope of the edge at x, in degrees.
    static float FindSlopeAngle(const std::vector<engine::Vector3>& edge, float x);

private:
    struct Candidate {
        engine::Vector3 point;
        float slope = 0;
    };
    // What a nut group is laid along.
    struct NutGroup {
        bool ready = false;
        int variantIndex = -1;
        float height = 0;
        bool ropeMode = false;
        bool arc = false;
        engine::Vector3 p0, p1, p2;
        bool arcZ = false;
        float z = 0;
    };

    PropPlacer(const Settings& settings, engine::Random& random);

    int level() const;
    void PlaceGroup(PropRule& rule, const std::vector<engine::Vector3>& edge, int groupSize, float repeat,
                    recollectNuts* nuts, Magnetism* magnet);
    engine::GameObject* PlaceOne(PropRule& rule, engine::Vector3 point, float angle, int variantIndex,
                                 recollectNuts* nuts, Magnetism* magnet, int level);
    engine::Vector3 DrawOffset(const PropRule& rule);
    void ChainPost(PropRule& rule, bool isChainPost);
    engine::GameObject& EnsureContainer();

    // Nuts (PropPlacerNuts.cpp).
    void SetUpNutGroup(PropRule& rule, NutGroup& group, float x, int count, int level);
    bool ArcOverPost(NutGroup& group, const engine::GameObject& post);
    static engine::Vector3 OnArc(const NutGroup& group, int index, int count, engine::Vector3 ground);
    void RemoveOrphanNuts();
    void LinkNut(engine::GameObject& nut, recollectNuts* nuts, Magnetism* magnet);

    // Overlap rules: spawned no-overlap entries within `distance` in x.
    template <class Pred> bool AnyNear(float x, float distance, Pred pred) const;
    void ReleaseNear(float x, float distance);

    engine::Random& random_;
    bool warnedNoPlayer_ = false;
    std::vector<Candidate> candidates_;                      // PlaceGroup's, kept for its room
    std::vector<std::pair<float, std::size_t>> nutsAhead_;  // RemoveOrphanNuts's, the same
};
