#pragma once
// One rule of a game mode's ground: how the key points of the random walk are laid and how
// long the rule lasts. Values come from the mode's content.

// How key heights are drawn.
enum class TerrainStyle { Repeated = 0, Random = 1 };
// Whether the rule hands over to the next one after RuleLength.
enum class TerrainLength { Infinite = 0, Fixed = 1 };

struct TerrainRule {
    TerrainStyle SelectedTerrainStyle = TerrainStyle::Repeated;
    TerrainLength SelectedTerrainLength = TerrainLength::Infinite;
    // Range of the drop from one key point to the next; a positive value goes down.
    float MinimumKeyVertexHeight = 0;
    float MaximumKeyVertexHeight = 0;
    // Range of the x step between key points.
    float MinimumKeyVertexSpacing = 0;
    float MaximumKeyVertexSpacing = 0;
    // Target x spacing of the points filled in between key points.
    float CalculatedVertexSpacing = 0;
    // x distance after which a Fixed rule hands over to the next.
    float RuleLength = 0;
    // x length of one terrain piece.
    float MeshLength = 0;
    // Tilt of every piece made under this rule, degrees about z.
    float Angle = 0;
};
