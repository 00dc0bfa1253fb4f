#pragma once
// Lays the ground's key points by a random walk under the mode's rules, and fills in the
// points between them. One generator serves a whole run: its height and location only grow,
// and its x values count from 0 in its own frame (every piece is moved to its place later).
#include <cstddef>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "ride/Settings.h"
#include "ride/TerrainRule.h"

class VertexGenerator {
public:
    // `settings` and `random` must outlive the generator.
    VertexGenerator(const Settings& settings, engine::Random& random);

    const Settings& settings;
    std::vector<TerrainRule> TerrainRules;
    float ActualKeyVertexHeight = 0;
    float CurrentLocation = 0;
    float RuleStartLocation = 0;
    float TotalDistanceTraveled = 0;
    // Spacing of the filled-in points for the piece being built.
    float CalculatedVertexSpacing = 0;

    // The rule in force; null only for an empty rule list.
    const TerrainRule* CurrentTerrainRule() const;
    std::size_t CurrentRuleIndex() const { return current_; }

    // A Fixed rule that has run its length hands over to the next rule (the list repeats);
    // an Infinite rule stays for good.
    void UpdateRule();

    // The key points of one piece, under the rule current when it starts.
    std::vector<engine::Vector3> GenerateKeyVerticies();
    // The same into `keys`, which keeps its room.
    void GenerateKeyVerticies(std::vector<engine::Vector3>& keys);

    // The key points with cosine-interpolated points between each pair, about
    // CalculatedVertexSpacing apart. Fewer than two key points give an empty list.
    std::vector<engine::Vector3> GenerateCalculatedVertices(const std::vector<engine::Vector3>& keys) const;
    // The same into `out` (not `keys` itself), which keeps its room.
    void GenerateCalculatedVertices(const std::vector<engine::Vector3>& keys, std::vector<engine::Vector3>& out) const;

private:
    float drawStep(const TerrainRule& r);
    float drawDrop(const TerrainRule& r);

    engine::Random& random_;
    std::size_t current_ = 0;
};
