/*
 * Reads the ground settings of one game mode from JSON text. The helpers fill their output in
 * place and report a bad value by throwing, while a missing key leaves the output as it was.
 * FromJson is the boundary: it fills a local record through readPlanes and readRule and turns an
 * exception into one log line and nullopt, so a half-read record never reaches the caller. Load
 * only fetches the text and hands it to FromJson.
 */
#include "ride/Settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "ride/JsonFields.h"

using nlohmann::json;

namespace {

using json_fields::read;
using json_fields::readVector;

// An absent key is accepted, but a present one must hold exactly two elements; a non-number among
// them throws from get.
void readVector2(const json& j, const char* key, engine::Vector2& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != 2) throw std::runtime_error(std::string(key) + " must be [x, y]");
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Missing and null both leave the output alone. The material is built aside and moved out as the
// last step, so a throw halfway cannot leave a partly read one in the settings.
void readMaterial(const json& j, const char* key, std::shared_ptr<engine::Material>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_object()) throw std::runtime_error(std::string(key) + " must be a material object");
    const json& m = *it;
    auto mat = std::make_shared<engine::Material>();
    read(m, "name", mat->name);
    read(m, "texture", mat->mainTexture);
    if (auto size = m.find("textureSize"); size != m.end()) {
        if (!size->is_array() || size->size() != 2) throw std::runtime_error("textureSize must be [w, h]");
        mat->mainTextureWidth = (*size)[0].get<int>();
        mat->mainTextureHeight = (*size)[1].get<int>();
    }
    readVector2(m, "textureOffset", mat->mainTextureOffset);
    readVector2(m, "textureScale", mat->mainTextureScale);
    if (auto c = m.find("color"); c != m.end()) {
        if (!c->is_array() || (c->size() != 3 && c->size() != 4))
            throw std::runtime_error("color must be [r, g, b] or [r, g, b, a]");
        // Three components mean an opaque colour: [1, 0.5, 0] is read as (1, 0.5, 0, 1).
        mat->color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                      c->size() == 4 ? (*c)[3].get<float>() : 1.0f};
    }
    read(m, "renderQueue", mat->renderQueue);
    out = std::move(mat);
}

// Enums are written by name in content; their numbers are accepted too.
template <class E> void readEnum(const json& j, const char* key, E& out, const char* name0, const char* name1) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Just 0 and 1 pass, since the cast would otherwise make an enum value without a name here. A
    // number written as 1.0 does not count as an integer in the JSON library, so it goes on to the
    // string read below and throws there.
    if (it->is_number_integer()) {
        int v = it->get<int>();
        if (v != 0 && v != 1) throw std::runtime_error(std::string(key) + " out of range");
        out = static_cast<E>(v);
        return;
    }
    const auto text = it->get<std::string>();
    if (text == name0)
        out = static_cast<E>(0);
    else if (text == name1)
        out = static_cast<E>(1);
    else
        throw std::runtime_error(std::string(key) + ": unknown value \"" + text + "\"");
}

// The order of the two names fixes their numbers: the first stands for 0 and the second for 1, so
// "Random" and 1 give the same style. Swapping the arguments would silently change the meaning of
// content. Absent keys keep the defaults of TerrainRule.
TerrainRule readRule(const json& j) {
    if (!j.is_object()) throw std::runtime_error("a terrain rule must be an object");
    TerrainRule r;
    readEnum(j, "SelectedTerrainStyle", r.SelectedTerrainStyle, "Repeated", "Random");
    readEnum(j, "SelectedTerrainLength", r.SelectedTerrainLength, "Infinite", "Fixed");
    read(j, "MinimumKeyVertexHeight", r.MinimumKeyVertexHeight);
    read(j, "MaximumKeyVertexHeight", r.MaximumKeyVertexHeight);
    read(j, "MinimumKeyVertexSpacing", r.MinimumKeyVertexSpacing);
    read(j, "MaximumKeyVertexSpacing", r.MaximumKeyVertexSpacing);
    read(j, "CalculatedVertexSpacing", r.CalculatedVertexSpacing);
    read(j, "RuleLength", r.RuleLength);
    read(j, "MeshLength", r.MeshLength);
    read(j, "Angle", r.Angle);
    return r;
}

// The keys are matched to the fields by hand, so a new field in Settings stays at its default
// until it gets a line here. A single value of a wrong type makes the whole load fail, as nothing
// is caught at this level.
void readPlanes(const json& p, Settings& s) {
    if (!p.is_object()) throw std::runtime_error("planes must be an object");
    readMaterial(p, "MainMaterial", s.MainMaterial);
    read(p, "PhysicsMaterial", s.PhysicsMaterial);
    read(p, "MainMaterialXTiling", s.MainMaterialXTiling);
    read(p, "MainMaterialYTiling", s.MainMaterialYTiling);
    read(p, "MainMaterialRotation", s.MainMaterialRotation);
    readMaterial(p, "TopMaterial", s.TopMaterial);
    read(p, "TopMaterialXTiling", s.TopMaterialXTiling);
    read(p, "TopMaterialYTiling", s.TopMaterialYTiling);
    read(p, "TopMaterialRotation", s.TopMaterialRotation);
    read(p, "DrawTopMeshCollider", s.DrawTopMeshCollider);
    read(p, "DrawTopMeshRenderer", s.DrawTopMeshRenderer);
    readMaterial(p, "DetailMaterial", s.DetailMaterial);
    readVector(p, "DetailOffset", s.DetailOffset);
    read(p, "DetailMaterialXTiling", s.DetailMaterialXTiling);
    read(p, "DetailMaterialYTiling", s.DetailMaterialYTiling);
    read(p, "DetailMaterialRotation", s.DetailMaterialRotation);
    read(p, "DrawDetailMeshRenderer", s.DrawDetailMeshRenderer);
    read(p, "MainPlaneHeight", s.MainPlaneHeight);
    read(p, "TopPlaneHeight", s.TopPlaneHeight);
    read(p, "TopColliderMargin", s.TopColliderMargin);
    read(p, "DetailPlaneHeight", s.DetailPlaneHeight);
    read(p, "MainPlaneFollowTerrainCurve", s.MainPlaneFollowTerrainCurve);
    read(p, "DetailPlaneFollowTerrainCurve", s.DetailPlaneFollowTerrainCurve);
    read(p, "CornerMeshWidth", s.CornerMeshWidth);
    readVector(p, "DetailPlaneOffset", s.DetailPlaneOffset);
    readVector(p, "OriginalStartPoint", s.OriginalStartPoint);
    read(p, "ParentObjectName", s.ParentObjectName);
}

}  // namespace

std::optional<Settings> Settings::FromJson(std::string_view text, std::size_t mode) {
    try {
        const json doc = json::parse(text.begin(), text.end());
        if (!doc.is_object()) throw std::runtime_error("the document must be an object");
        Settings s;
        // The planes may be left out, but the modes may not: the index must lie inside the list,
        // so with two modes, mode 2 fails because 2 >= 2.
        if (auto planes = doc.find("planes"); planes != doc.end()) readPlanes(*planes, s);
        auto modes = doc.find("modes");
        if (modes == doc.end() || !modes->is_array() || mode >= modes->size())
            throw std::runtime_error("no game mode " + std::to_string(mode));
        const json& m = (*modes)[mode];
        if (!m.is_object()) throw std::runtime_error("game mode " + std::to_string(mode) + " must be an object");
        // A mode without rules still loads and gives an empty list; the caller has to check for
        // that.
        if (auto rules = m.find("rules"); rules != m.end()) {
            if (!rules->is_array()) throw std::runtime_error("rules must be a list");
            for (const json& r : *rules) s.Rules.push_back(readRule(r));
        }
        return s;
    } catch (const std::exception& e) {
        engine::log::error("Terrain settings not loaded: {}", e.what());
        return std::nullopt;
    }
}

// The whole file is read before parsing, in binary so that the bytes reach the parser without
// newline translation. An unopened file ends like malformed text: one log line and nullopt.
std::optional<Settings> Settings::Load(const std::string& path, std::size_t mode) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::log::error("Terrain settings not loaded: cannot open {}", path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), mode);
}
