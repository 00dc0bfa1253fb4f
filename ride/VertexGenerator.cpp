#include "ride/VertexGenerator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "ride/TransformHelpers.h"

using engine::Vector3;

VertexGenerator::VertexGenerator(const Settings& s, engine::Random& random)
    : settings(s), TerrainRules(s.Rules), random_(random) {}

const TerrainRule* VertexGenerator::CurrentTerrainRule() const {
    return current_ < TerrainRules.size() ? &TerrainRules[current_] : nullptr;
}

void VertexGenerator::UpdateRule() {
    const TerrainRule* r = CurrentTerrainRule();
    if (!r || r->SelectedTerrainLength != TerrainLength::Fixed) return;
    if (TotalDistanceTraveled - RuleStartLocation > r->RuleLength) {
        current_ = (current_ + 1) % TerrainRules.size();
        RuleStartLocation = CurrentLocation;
    }
}

float VertexGenerator::drawStep(const TerrainRule& r) {
    // Even spacing must not consume a draw: the rest of the run's stream depends on it.
    if (r.MinimumKeyVertexSpacing == r.MaximumKeyVertexSpacing) return r.MinimumKeyVertexSpacing;
    return random_.range(r.MinimumKeyVertexSpacing, r.MaximumKeyVertexSpacing);
}

float VertexGenerator::drawDrop(const TerrainRule& r) {
    if (r.SelectedTerrainStyle == TerrainStyle::Repeated) return r.MinimumKeyVertexHeight;
    // A Random rule takes one draw per key point even when its range is a single value, so
    // tuning a rule's heights never shifts the draws of everything after it.
    if (r.MinimumKeyVertexHeight == r.MaximumKeyVertexHeight) {
        (void)random_.value();
        return r.MinimumKeyVertexHeight;
    }
    return random_.range(r.MinimumKeyVertexHeight, r.MaximumKeyVertexHeight);
}

std::vector<Vector3> VertexGenerator::GenerateKeyVerticies() {
    std::vector<Vector3> keys;
    GenerateKeyVerticies(keys);
    return keys;
}

void VertexGenerator::GenerateKeyVerticies(std::vector<Vector3>& keys) {
    keys.clear();
    UpdateRule();
    const TerrainRule* current = CurrentTerrainRule();
    if (!current) return;
    // The rule in force at the start serves the whole piece, even if it runs out midway.
    const TerrainRule r = *current;
    const float z = settings.OriginalStartPoint.z;
    const float end = CurrentLocation + r.MeshLength;
    while (CurrentLocation < end) {
        if (r.SelectedTerrainLength == TerrainLength::Fixed &&
            TotalDistanceTraveled - RuleStartLocation > r.RuleLength)
            break;
        float step = drawStep(r);
        if (!(step > 0)) {
            // A zero or negative step would never reach the end of the piece.
            engine::log::error("Terrain rule key spacing must be positive, got {}", step);
            break;
        }
        ActualKeyVertexHeight -= drawDrop(r);
        keys.emplace_back(CurrentLocation + step, ActualKeyVertexHeight, z);
        CurrentLocation += step;
        TotalDistanceTraveled += step;
    }
    CalculatedVertexSpacing = r.CalculatedVertexSpacing;
    UpdateRule();
}

std::vector<Vector3> VertexGenerator::GenerateCalculatedVertices(const std::vector<Vector3>& keys) const {
    std::vector<Vector3> out;
    GenerateCalculatedVertices(keys, out);
    return out;
}

void VertexGenerator::GenerateCalculatedVertices(const std::vector<Vector3>& keys, std::vector<Vector3>& out) const {
    out.clear();
    if (keys.size() < 2) return;
    const float z = settings.OriginalStartPoint.z;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Vector3 a = keys[i];
        const Vector3 b = keys[i + 1];
        out.push_back(a);
        const float span = b.x - a.x;
        // Without a positive spacing there is nothing to fill in.
        if (!(CalculatedVertexSpacing > 0)) continue;
        const int n = static_cast<int>(std::ceil(std::ceil(span) / CalculatedVertexSpacing));
        for (int j = 1; j < n; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(n);
            out.emplace_back(a.x + static_cast<float>(j) * span / static_cast<float>(n),
                             TransformHelpers::CosineInterpolate(a.y, b.y, t), z);
        }
    }
    out.push_back(keys.back());
}
