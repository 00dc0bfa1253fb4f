#pragma once
// The rule set of one game mode: the terrain rules that shape its ground and the prop rules
// that put things on it. Read from the terrain content file, whose "modes" list holds one
// entry per game mode:
//   { "name": ..., "rules": [ <terrain rule> ... ], "props": [ <prop rule> ... ] }
// A prop rule carries the PropRule field names; its variants are listed by prefab name in
// "ListPropsToClone", and the scene supplies the prefabs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ride/PropPlacerRule.h"
#include "ride/TerrainRule.h"

class TrackloomData {
public:
    std::string name;
    // Empty when the mode has no usable terrain rule list.
    std::vector<TerrainRule> Rules;
    std::vector<std::shared_ptr<PropRule>> PropRules;

    // Every game mode of a terrain content file, in order. A mode whose terrain rules do not
    // read keeps no terrain rules, a prop rule that does not read is left out; each with one
    // error line. A text that is not a content file gives no modes (and one error line).
    static std::vector<TrackloomData> ListFromJson(std::string_view text);
};
