#pragma once
// Drives the terrain generator of the play scene: when the scene is created it takes the
// rule set of the current game mode, fills the generator's settings and makes the terrain
// builder and the prop placer. During the run it keeps ground and props built 100 units
// beyond the right edge of the view and releases them behind its left edge, looking again
// every 0.2 s of game time (so not at all while the game is paused).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/Magnetism.h"
#include "ride/PropPlacer.h"
#include "ride/TerrainManager.h"
#include "ride/TerrainRule.h"
#include "ride/TrackloomData.h"
#include "ride/recollectNuts.h"

class TerrainDisplayer : public engine::Behaviour {
public:
    // Ground and props are kept this far beyond the view on both sides.
    static constexpr float kLead = 100;
    static constexpr float kRecheckSeconds = 0.2f;
    static constexpr const char* kContentResource = "terrain/modes";

    // One rule set per game mode, indexed by permanentVariables.m_gameMode.
    std::vector<TrackloomData> Modes;
    // Used only when editing content.
    float PreviewLength = 0;
    std::string PhysicsMaterial;
    // Taken from the chosen mode at set-up.
    std::vector<TerrainRule> Rules;
    std::vector<std::shared_ptr<PropRule>> PropRules;

    std::shared_ptr<engine::Material> MainMaterial;
    float MainMaterialXTiling = 0;
    float MainMaterialYTiling = 0;
    float MainMaterialRotation = 0;
    float MainPlaneHeight = 0;
    bool MainPlaneFollowTerrainCurve = false;

    std::shared_ptr<engine::Material> TopMaterial;
    float TopMaterialXTiling = 0;
    float TopMaterialYTiling = 0;
    float TopMaterialRotation = 0;
    bool DrawTopMeshCollider = false;
    bool DrawTopMeshRenderer = false;
    float TopPlaneHeight = 0;
    float TopColliderMargin = 0;

    std::shared_ptr<engine::Material> DetailMaterial;
    engine::Vector3 DetailOffset;
    float DetailMaterialXTiling = 0;
    float DetailMaterialYTiling = 0;
    float DetailMaterialRotation = 0;
    bool DrawDetailMeshRenderer = false;
    float DetailPlaneHeight = 0;
    bool DetailPlaneFollowTerrainCurve = false;
    // Not handed on: the detail strip always sits at kDetailPlaneOffset.
    engine::Vector3 DetailPlaneOffset;
    static constexpr engine::Vector3 kDetailPlaneOffset{0, 0.1f, -0.2f};

    float CornerMeshWidth = 0;

    // A streaming pass is in progress or waiting out its 0.2 s.
    bool passRunning = false;
    std::unique_ptr<::TerrainManager> TerrainManager;
    std::unique_ptr<PropPlacer> propPlacer;
    // Found before the first frame.
    engine::Ref<recollectNuts> nuts;
    engine::Ref<Magnetism> magnetismNuts;

    // The prop prefabs of the scene; the prop rules name theirs.
    std::vector<engine::Ref<engine::GameObject>> PropPrefabs;

    // The view. Its edges are the camera object's x plus and minus ViewHalfWidth (the half
    // width of the view at the track's depth); without a camera object set, the object
    // tagged "MainCamera" is used.
    engine::Ref<engine::GameObject> cameraObject;
    float ViewHalfWidth = 50;

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    // Extends ground and props until they reach `lead` beyond the right edge of the view,
    // releasing what lies `lead` behind its left edge.
    void GenerateTerrain(float lead);

    struct ViewEdges {
        float left = 0;
        float right = 0;
    };
    // The world x of the view's bottom corners at the track's depth; nothing without a view.
    std::optional<ViewEdges> viewEdges();

    // Fills the planes, the view width and Modes from a terrain content file
    // { "planes": {...}, "view": { "halfWidth": ... }, "modes": [...] }. A text that does not
    // read changes nothing and logs one error line.
    bool loadContent(std::string_view text);
    bool loadContentFromResource(const std::string& path = kContentResource);

private:
    void setUp();
    void resolvePrefabs(PropRule& rule) const;

    bool warnedNoView_ = false;
    double passDue_ = 0;  // scaled time when the running pass's wait is over
};
