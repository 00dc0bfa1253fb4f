#pragma once
// Everything the terrain builder needs to know about a game mode's ground: the rules of its
// shape, the three planes' materials and sizes, and where the ground starts. A new record
// holds zeros, false and no materials; the terrain displayer fills it from the mode's
// content (FromJson / Load below).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/TerrainRule.h"

// The prop placer's rules; the builder only carries them.
class PropRule;

struct Settings {
    std::shared_ptr<engine::Material> MainMaterial;
    // Name of the surface the top collider is given.
    std::string PhysicsMaterial;
    float MainMaterialXTiling = 0;
    float MainMaterialYTiling = 0;
    float MainMaterialRotation = 0;

    std::shared_ptr<engine::Material> TopMaterial;
    float TopMaterialXTiling = 0;
    float TopMaterialYTiling = 0;
    float TopMaterialRotation = 0;
    bool DrawTopMeshCollider = false;
    bool DrawTopMeshRenderer = false;

    std::shared_ptr<engine::Material> DetailMaterial;
    engine::Vector3 DetailOffset;
    float DetailMaterialXTiling = 0;
    float DetailMaterialYTiling = 0;
    float DetailMaterialRotation = 0;
    bool DrawDetailMeshRenderer = false;

    // Depth of the front face below the ground line.
    float MainPlaneHeight = 0;
    // Depth of the top surface into the screen (z).
    float TopPlaneHeight = 0;
    // How much further the top surface's collider reaches than the drawn surface, towards the
    // viewer and away: the ground stays under a cart whose down direction tilts in depth while
    // it spins high over the ground, even when the drawn edges run close to its line.
    float TopColliderMargin = 0;
    // Depth of the detail strip below the ground line.
    float DetailPlaneHeight = 0;
    bool MainPlaneFollowTerrainCurve = false;
    bool DetailPlaneFollowTerrainCurve = false;

    // Extra gap bridged by a corner piece where two tilts meet.
    float CornerMeshWidth = 0;
    // Offset of the detail strip from a piece's origin.
    engine::Vector3 DetailPlaneOffset;

    // The mode's terrain rules, used in order. Empty means the mode has no ground rules.
    std::vector<TerrainRule> Rules;
    std::vector<std::shared_ptr<PropRule>> PropRules;

    // Where the first piece starts; its z is the z of every ground point.
    engine::Vector3 OriginalStartPoint;
    std::string ParentObjectName;
    // Owner of the ground: the "Terrain Manager" container becomes this object's child
    // (a root object when unset or gone).
    engine::Ref<engine::GameObject> terrainDisplayer;

    // Reads the ground of game mode `mode` from a content file of the form
    //   { "planes": { <settings fields> }, "modes": [ { "name": ..., "rules": [ ... ] } ] }
    // Keys carry the field names above; a missing key keeps its default, unknown keys are
    // ignored. Materials are objects { "name", "texture", "textureSize": [w, h],
    // "textureOffset": [u, v], "textureScale": [u, v], "color": [r, g, b, a] }, vectors are
    // [x, y, z] arrays, the two rule enums are their names or their numbers. Malformed text,
    // a wrong type or a missing mode logs one error line and gives nullopt.
    static std::optional<Settings> FromJson(std::string_view text, std::size_t mode);
    static std::optional<Settings> Load(const std::string& path, std::size_t mode);
};
