#pragma once
// UI layouts as content: a JSON file that builds a tree of objects with their rectangles and
// widgets (content/ui/layouts/*.json, resource path "ui/layouts/<name>").
//
// A node:
//   { "name": "Play",                       required; no '/'
//     "active": true,
//     "rect": { "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],
//               "anchoredPosition": [x, y], "sizeDelta": [w, h],
//               "offsetMin": [x, y], "offsetMax": [x, y],     applied after the others
//               "stretch": true,                              anchors at the parent's corners
//               "scale": [x, y], "rotation": degrees },
//     "canvas": { "sortingOrder": 0 },
//     "canvasScaler": { "mode": "scaleWithScreenSize" | "constantPixelSize",
//                       "referenceResolution": [1920, 1080], "match": 0.5, "scaleFactor": 1 },
//     "canvasGroup": { "alpha": 1, "interactable": true, "blocksRaycasts": true, "ignoreParentGroups": false },
//     "rectMask": {},
//     "image": { "sprite": "name", "color": [r, g, b, a] or "#rrggbb[aa]", "raycastTarget": true,
//                "enabled": true, "type": "simple" | "filled", "fillMethod": "horizontal" | "vertical",
//                "fillOrigin": 0, "fillAmount": 1 },
//     "text": { "text": "", "font": "", "fontSize": 32, "color": ..., "alignment": "middleCenter",
//               "raycastTarget": true, "enabled": true },
//     "outline": { "color": ..., "distance": [1, -1] },
//     "button": { SELECTABLE, "onClick": LISTENERS },
//     "slider": { SELECTABLE, "min": 0, "max": 1, "value": 0, "wholeNumbers": false,
//                 "direction": "leftToRight" | "rightToLeft" | "bottomToTop" | "topToBottom",
//                 "fillRect": PATH, "handleRect": PATH, "onValueChanged": LISTENERS },
//     "toggle": { SELECTABLE, "isOn": false, "group": PATH, "graphic": PATH, "onValueChanged": LISTENERS },
//     "toggleGroup": { "allowSwitchOff": false },
//     "scrollList": { "axis": "horizontal" | "vertical", "content": PATH, "inertia": true,
//                     "decelerationRate": 0.135, "snap": true, "snapDuration": 0.25,
//                     "clampToItems": true, "onCentered": LISTENERS },
//     "eventTrigger": { "pointerEnter" | "pointerExit" | "pointerDown" | "pointerUp" | "pointerClick" |
//                       "beginDrag" | "drag" | "endDrag": LISTENERS },
//     "children": [ nodes ] }
// SELECTABLE: "interactable": true, "targetGraphic": PATH, "transition": "colorTint" | "none",
//   "navigation": "automatic" | "none", "colors": { "normal", "highlighted", "pressed",
//   "selected", "disabled": colours, "multiplier": 1 }.
// LISTENERS: [ { "target": PATH, "operation": "name", "argument": value, "enabled": true } ], the
//   persistent listeners, delivered by sendMessage; "argument" (a number, bool or string) is
//   optional.
// PATH: an object of the layout by names from the root's children down ("Panel/Fill"), "."
//   for the root itself. A listener's target may also be an active scene object found by name
//   or path when the layout has no such object.
//
// Every node gets a RectTransform. Unknown keys, values of the wrong type and paths that lead
// nowhere are errors: the loader logs one line naming the place and builds nothing.
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class World;

// Builds the layout under `parent` (or as a root object) and returns its root object;
// nullptr (and one error line) when the text is not a valid layout. `source` names the text
// in that line.
GameObject* loadLayout(World& world, std::string_view text, Transform* parent = nullptr,
                       std::string_view source = "layout");
// The same for a content resource ("ui/layouts/main_menu").
GameObject* loadLayoutResource(World& world, std::string_view resourcePath, Transform* parent = nullptr);

}  // namespace engine
