/*
 * Keeps a stretch of ground and props built around the camera. loadContent turns JSON into the
 * plane fields and the list of modes; setUp, run from awake, picks the mode, copies the fields
 * into a Settings record and creates the terrain manager and the prop placer from it. Content must
 * therefore be loaded before awake, or there are no modes to choose from. After that, update runs
 * timed passes of GenerateTerrain, which extends the ground ahead of the view, places props on it
 * and clears what lies behind.
 */
#include "ride/TerrainDisplayer.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "progress/permanentVariables.h"

using engine::Vector3;

// --- content -------------------------------------------------------------------------------

bool TerrainDisplayer::loadContent(std::string_view text) {
    // The last argument turns parser exceptions off; malformed text comes back as a discarded
    // value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::error("Terrain displayer: content is not a JSON object");
        return false;
    }
    // The planes are read as the builder's settings read them.
    nlohmann::json planesOnly = nlohmann::json::object();
    if (auto p = doc.find("planes"); p != doc.end()) planesOnly["planes"] = *p;
    // FromJson insists on an existing mode, so it is given one empty mode to satisfy mode 0. The
    // real modes are read from the full text by ListFromJson further down.
    planesOnly["modes"] = nlohmann::json::array({nlohmann::json::object()});
    std::optional<Settings> planes = Settings::FromJson(planesOnly.dump(), 0);
    if (!planes) return false;
    float halfWidth = ViewHalfWidth;
    if (auto v = doc.find("view"); v != doc.end()) {
        // A "view" that is not an object takes the same end iterator as one without "halfWidth",
        // so one test rejects both. With no "view" at all the current half width stays.
        auto w = v->is_object() ? v->find("halfWidth") : v->end();
        if (w == v->end() || !w->is_number() || !(w->get<float>() > 0)) {
            engine::log::error("Terrain displayer: \"view\" needs a positive \"halfWidth\"");
            return false;
        }
        halfWidth = w->get<float>();
    }
    std::vector<TrackloomData> modes = TrackloomData::ListFromJson(text);
    if (modes.empty()) return false;

    // Everything that can fail has been read into locals by now. The members change only from here
    // on, so a rejected text leaves the earlier content whole.
    const Settings& s = *planes;
    PhysicsMaterial = s.PhysicsMaterial;
    MainMaterial = s.MainMaterial;
    MainMaterialXTiling = s.MainMaterialXTiling;
    MainMaterialYTiling = s.MainMaterialYTiling;
    MainMaterialRotation = s.MainMaterialRotation;
    MainPlaneHeight = s.MainPlaneHeight;
    MainPlaneFollowTerrainCurve = s.MainPlaneFollowTerrainCurve;
    TopMaterial = s.TopMaterial;
    TopMaterialXTiling = s.TopMaterialXTiling;
    TopMaterialYTiling = s.TopMaterialYTiling;
    TopMaterialRotation = s.TopMaterialRotation;
    DrawTopMeshCollider = s.DrawTopMeshCollider;
    DrawTopMeshRenderer = s.DrawTopMeshRenderer;
    TopPlaneHeight = s.TopPlaneHeight;
    TopColliderMargin = s.TopColliderMargin;
    DetailMaterial = s.DetailMaterial;
    DetailOffset = s.DetailOffset;
    DetailMaterialXTiling = s.DetailMaterialXTiling;
    DetailMaterialYTiling = s.DetailMaterialYTiling;
    DetailMaterialRotation = s.DetailMaterialRotation;
    DrawDetailMeshRenderer = s.DrawDetailMeshRenderer;
    DetailPlaneHeight = s.DetailPlaneHeight;
    DetailPlaneFollowTerrainCurve = s.DetailPlaneFollowTerrainCurve;
    DetailPlaneOffset = s.DetailPlaneOffset;
    CornerMeshWidth = s.CornerMeshWidth;
    ViewHalfWidth = halfWidth;
    Modes = std::move(modes);
    return true;
}

bool TerrainDisplayer::loadContentFromResource(const std::string& path) {
    auto text = engine::World::current().resources().loadText(path);
    if (!text) {
        engine::log::error("Terrain displayer: no resource \"{}\"", path);
        return false;
    }
    return loadContent(*text);
}

// --- set-up --------------------------------------------------------------------------------

void TerrainDisplayer::awake() { setUp(); }

// The list is rebuilt in the order of PropNames, and the first prefab with a matching name wins.
// An unknown name is logged and skipped, so the result can be shorter than PropNames and its
// indexes need not match.
void TerrainDisplayer::resolvePrefabs(PropRule& rule) const {
    rule.ListPropsToClone.clear();
    for (const std::string& name : rule.PropNames) {
        engine::GameObject* found = nullptr;
        for (const auto& prefab : PropPrefabs)
            if (prefab && prefab->name() == name) {
                found = prefab.get();
                break;
            }
        if (found)
            rule.ListPropsToClone.emplace_back(found);
        else
            engine::log::error("Terrain displayer: no prop prefab \"{}\"", name);
    }
}

void TerrainDisplayer::setUp() {
    if (Modes.empty()) {
        engine::log::error("Terrain displayer: no game modes; no ground is made");
        return;
    }
    int mode = permanentVariables::GetInstance()->m_gameMode;
    // The sign is tested before the cast, because a negative mode would become a huge index. With
    // three modes, both -1 and 3 fall back to mode 0.
    if (mode < 0 || static_cast<std::size_t>(mode) >= Modes.size()) {
        engine::log::error("Terrain displayer: no rule set for game mode {}; mode 0 is used", mode);
        mode = 0;
    }
    const TrackloomData& chosen = Modes[static_cast<std::size_t>(mode)];
    Rules = chosen.Rules;
    PropRules = chosen.PropRules;
    // The rules are held by pointer, so what is written here also reaches the copies of the list
    // in Modes and in the settings below. Prefabs already present in a rule are kept; names are
    // looked up just for an empty list.
    for (const auto& rule : PropRules) {
        if (!rule) continue;
        rule->DetailOffset = DetailOffset;
        if (rule->ListPropsToClone.empty()) resolvePrefabs(*rule);
    }
    if (Rules.empty()) {
        engine::log::error("Terrain displayer: game mode {} has no terrain rules; no ground is made", mode);
        return;
    }

    Settings s;
    s.Rules = Rules;
    s.PropRules = PropRules;
    s.PhysicsMaterial = PhysicsMaterial;
    s.MainMaterial = MainMaterial;
    s.MainMaterialXTiling = MainMaterialXTiling;
    s.MainMaterialYTiling = MainMaterialYTiling;
    s.MainMaterialRotation = MainMaterialRotation;
    s.TopMaterial = TopMaterial;
    s.TopMaterialXTiling = TopMaterialXTiling;
    s.TopMaterialYTiling = TopMaterialYTiling;
    s.TopMaterialRotation = TopMaterialRotation;
    s.DrawTopMeshCollider = DrawTopMeshCollider;
    s.DrawTopMeshRenderer = DrawTopMeshRenderer;
    s.DetailMaterial = DetailMaterial;
    s.DetailOffset = DetailOffset;
    s.DetailMaterialXTiling = DetailMaterialXTiling;
    s.DetailMaterialYTiling = DetailMaterialYTiling;
    s.DetailMaterialRotation = DetailMaterialRotation;
    s.DrawDetailMeshRenderer = DrawDetailMeshRenderer;
    s.MainPlaneHeight = MainPlaneHeight;
    s.TopPlaneHeight = TopPlaneHeight;
    s.TopColliderMargin = TopColliderMargin;
    s.DetailPlaneHeight = DetailPlaneHeight;
    s.MainPlaneFollowTerrainCurve = MainPlaneFollowTerrainCurve;
    s.DetailPlaneFollowTerrainCurve = DetailPlaneFollowTerrainCurve;
    s.CornerMeshWidth = CornerMeshWidth;
    s.DetailPlaneOffset = kDetailPlaneOffset;
    // The ground starts at this object's world position, so the object must be in place before
    // awake.
    s.OriginalStartPoint = transform().position();
    s.ParentObjectName = gameObject().name();
    s.terrainDisplayer = gameObject();

    engine::Random& random = engine::World::current().random();
    // The member of the same name hides the class here, hence the leading ::.
    TerrainManager = ::TerrainManager::Create(s, random);
    propPlacer = PropPlacer::Create(s, random);

    if (TerrainManager) TerrainManager->RemoveTerrainObject();
    propPlacer->RemovePropObject();
    // The rule objects outlive a set-up because Modes shares them, so locations left from earlier
    // use are put back to zero before props are placed.
    for (const auto& rule : PropRules) {
        if (!rule) continue;
        rule->CurrentLocation = Vector3::zero();
        rule->LastPropLocation = Vector3::zero();
    }
}

// Both lookups happen once, and later passes hand the results to PlaceProps; an object that
// appears after this is not picked up.
void TerrainDisplayer::start() {
    // Shaders are compiled by the renderer when it first meets them; nothing to warm up here.
    nuts = engine::World::current().findObjectOfType<recollectNuts>();
    magnetismNuts = engine::World::current().findObjectOfType<Magnetism>();
}

// --- streaming -----------------------------------------------------------------------------

// A pass extends the ground, then waits out kRecheckSeconds of scaled time before the next
// one may start; the wait ends in the frame its time is up, and the next pass runs in the
// frame after, as a sequence waiting on the same time would. (It is kept by hand: a sequence
// would ask the heap for its frame at every pass.)
void TerrainDisplayer::update() {
    const double now = engine::World::current().timeState().time;
    if (passRunning) {
        // The small tolerance absorbs rounding in the sum stored in passDue_; without it a time
        // short by a hair would cost one more frame.
        if (now + 1e-9 >= passDue_) passRunning = false;
        return;
    }
    passRunning = true;
    GenerateTerrain(kLead);
    // The wait counts from this pass, not from the previous due time, so a long frame delays the
    // next pass instead of causing several to catch up.
    passDue_ = now + kRecheckSeconds;
}

void TerrainDisplayer::onDisable() {
    // Deactivation ends the pass's wait; the next activation starts a fresh pass.
    passRunning = false;
}

// The camera is searched by tag only while the reference is empty, then remembered. With the
// camera at x 100 and a half width of 12 the edges are 88 and 112. The missing camera is logged
// once, though the search goes on at later passes.
std::optional<TerrainDisplayer::ViewEdges> TerrainDisplayer::viewEdges() {
    engine::GameObject* camera = cameraObject.get();
    if (!camera) {
        camera = engine::GameObject::FindWithTag("MainCamera");
        cameraObject = camera;
    }
    if (!camera) {
        if (!warnedNoView_) engine::log::error("Terrain displayer: no camera; the ground is not streamed");
        warnedNoView_ = true;
        return std::nullopt;
    }
    const float x = camera->transform().position().x;
    return ViewEdges{x - ViewHalfWidth, x + ViewHalfWidth};
}

// Builds until the ground reaches lead beyond the right edge, and clears what lies more than lead
// behind the left one. With edges 88 and 112 and a lead of 20, it aims for 132 and cleans up
// before 68. Props are placed after Generate, since they need the new ground, and before the
// cleanup.
void TerrainDisplayer::GenerateTerrain(float lead) {
    if (!TerrainManager || !propPlacer) return;
    const std::optional<ViewEdges> view = viewEdges();
    if (!view) return;
    // Where the built ground ends; without ground, nowhere yet.
    auto reach = [&] {
        // Minus infinity makes the first piece count as headway wherever it starts, even at a
        // negative x.
        return TerrainManager->Pool.Empty() ? -std::numeric_limits<float>::infinity() : TerrainManager->GetFarthestX();
    };
    while (view->right + lead > TerrainManager->GetFarthestX()) {
        const float before = reach();
        TerrainManager->Generate(view->right + lead);
        const float after = reach();
        propPlacer->PlaceProps(*TerrainManager, nuts.get(), magnetismNuts.get());
        TerrainManager->Cleanup(view->left - lead);
        propPlacer->CleanupBefore(view->left - lead);
        // Without this way out, rules that add no length would keep the loop running within one
        // frame. The negated test also catches ground that stayed empty, where both values are
        // minus infinity.
        if (!(after > before)) {
            // The rules made no ground this time; the next pass tries again.
            engine::log::error("Terrain displayer: the ground made no headway at x {}", before);
            break;
        }
    }
}
