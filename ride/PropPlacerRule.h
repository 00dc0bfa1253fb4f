#pragma once
// One kind of prop in a game mode's rule set: how often groups of it stand on the track,
// how many, how far apart, on what slope and in what x window, and the variants it is
// cloned from. Values are content; the rest is the placer's bookkeeping along the ground.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class PropPool;

namespace engine {
class Random;
}

class PropRule {
public:
    // Per-axis range of the random offset added to a placed prop, in the prop's own axes.
    engine::Vector3 Offset;
    engine::Vector3 MaxOffset;
    // Range of the x distance between two groups.
    float MinRepeatDistance = 0;
    float MaxRepeatDistance = 0;
    // Range of the number of props in a group (upper bound excluded when they differ).
    int MinGroupSize = 1;
    int MaxGroupSize = 1;
    // Range of the x distance between props of a group.
    float MinGroupSpacing = 0;
    float MaxGroupSpacing = 0;
    // Allowed ground slope at a prop, degrees.
    float MinSlope = -90;
    float MaxSlope = 90;
    // When not 0: a prop closer than this in x to the rule's last no-overlap prop is skipped.
    float minDistanceSlope = 0;
    bool MatchGroundAngle = false;
    // Shift the prop by DetailOffset after placing it.
    bool PlaceInTheBack = false;
    // The prop takes part in the overlap rules and never stands before x 200.
    bool ForceNotOverlapping = false;
    // Set while the prop is being placed on an arc.
    bool IsParabola = false;
    // The variant drawn for the current group.
    engine::Ref<engine::GameObject> propToClone;
    // Set from the terrain displayer.
    engine::Vector3 DetailOffset;
    engine::Vector3 StartLocation;
    // The ground point being examined.
    engine::Vector3 CurrentLocation;
    // The last place where this rule placed or skipped a prop.
    engine::Vector3 LastPropLocation;
    // Optional x window in which the rule may place props.
    bool UseMinDistance = false;
    float MinDistance = 0;
    bool UseMaxDistance = false;
    float MaxDistance = 0;
    // Content names the variants by prefab name; the scene supplies the prefabs.
    std::vector<std::string> PropNames;
    // The variants of this prop; one is drawn per group.
    std::vector<engine::Ref<engine::GameObject>> ListPropsToClone;
    // x of the last prop placed (or skipped) with ForceNotOverlapping.
    float LastPosition = 0;
    // Posts of this rule may form rope chains.
    bool isCorrect = true;
    // The placer's pool, remembered at each placement.
    std::weak_ptr<PropPool> pool;
    // The last post placed by this rule.
    engine::Ref<engine::GameObject> postSelected;

    // Each drawn anew at every use; equal ends draw nothing.
    int GroupSize(engine::Random& random) const;
    float GroupSpacing(engine::Random& random) const;
    float RepeatDistance(engine::Random& random) const;

    // Why the rule cannot be used (a range upside down, no headway between groups), or empty.
    std::string Fault() const;
};
