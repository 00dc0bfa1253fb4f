/*
 * Turns the text of a terrain content file into one TrackloomData per entry of its mode list.
 * Terrain rules go through Settings::FromJson, one mode at a time, while prop rules are read here
 * field by field. Errors are contained at the smallest level: a bad prop rule costs only itself,
 * and a bad mode still takes up its place in the result.
 */
#include "ride/TrackloomData.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "ride/JsonFields.h"
#include "ride/Settings.h"

using nlohmann::json;

namespace {

using json_fields::read;
using json_fields::readVector;

// Reports a wrong shape by throwing; ListFromJson catches it per rule, so a half-filled rule never
// reaches the mode.
std::shared_ptr<PropRule> readPropRule(const json& j) {
    if (!j.is_object()) throw std::runtime_error("a prop rule must be an object");
    auto r = std::make_shared<PropRule>();
    readVector(j, "Offset", r->Offset);
    readVector(j, "MaxOffset", r->MaxOffset);
    read(j, "MinRepeatDistance", r->MinRepeatDistance);
    read(j, "MaxRepeatDistance", r->MaxRepeatDistance);
    read(j, "MinGroupSize", r->MinGroupSize);
    read(j, "MaxGroupSize", r->MaxGroupSize);
    read(j, "MinGroupSpacing", r->MinGroupSpacing);
    read(j, "MaxGroupSpacing", r->MaxGroupSpacing);
    read(j, "MinSlope", r->MinSlope);
    read(j, "MaxSlope", r->MaxSlope);
    read(j, "minDistanceSlope", r->minDistanceSlope);
    read(j, "MatchGroundAngle", r->MatchGroundAngle);
    read(j, "PlaceInTheBack", r->PlaceInTheBack);
    read(j, "ForceNotOverlapping", r->ForceNotOverlapping);
    read(j, "UseMinDistance", r->UseMinDistance);
    read(j, "MinDistance", r->MinDistance);
    read(j, "UseMaxDistance", r->UseMaxDistance);
    read(j, "MaxDistance", r->MaxDistance);
    read(j, "isCorrect", r->isCorrect);
    if (auto it = j.find("ListPropsToClone"); it != j.end()) {
        if (!it->is_array()) throw std::runtime_error("ListPropsToClone must be a list of prefab names");
        // A name that is not a string throws here too, which drops the whole rule and not just
        // that name.
        for (const json& name : *it) r->PropNames.push_back(name.get<std::string>());
    }
    return r;
}

}  // namespace

std::vector<TrackloomData> TrackloomData::ListFromJson(std::string_view text) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which is not an object and so fails the test below.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    auto modes = doc.is_object() ? doc.find("modes") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || modes == doc.end() || !modes->is_array()) {
        engine::log::error("Terrain modes not loaded: no \"modes\" list");
        return {};
    }
    std::vector<TrackloomData> out;
    for (std::size_t i = 0; i < modes->size(); ++i) {
        const json& m = (*modes)[i];
        TrackloomData data;
        if (!m.is_object()) {
            engine::log::error("Terrain mode {} is not an object", i);
            // An empty entry holds the place, because modes are picked by index: in a list of A,
            // 5, C, mode C must stay at index 2.
            out.push_back(std::move(data));
            continue;
        }
        if (auto n = m.find("name"); n != m.end() && n->is_string()) data.name = n->get<std::string>();
        // The terrain rules are read as the builder's settings read them.
        json alone = json::object();
        // Wrapped as a file with a single mode, so index 0 is right whatever i is, and a mode that
        // fails leaves the others alone.
        alone["modes"] = json::array({m});
        if (auto settings = Settings::FromJson(alone.dump(), 0)) data.Rules = std::move(settings->Rules);
        if (auto props = m.find("props"); props != m.end()) {
            if (!props->is_array()) {
                engine::log::error("Terrain mode {}: \"props\" must be a list", i);
            } else {
                for (std::size_t k = 0; k < props->size(); ++k) {
                    try {
                        // With the second of three rules bad, the first and third are kept as
                        // entries 0 and 1; the log gives the position in the file, 1.
                        data.PropRules.push_back(readPropRule((*props)[k]));
                    } catch (const std::exception& e) {
                        engine::log::error("Terrain mode {}: prop rule {} left out: {}", i, k, e.what());
                    }
                }
            }
        }
        out.push_back(std::move(data));
    }
    return out;
}
