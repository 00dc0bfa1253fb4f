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
//   "selected", "disabled": colours, "multiplier": 1, "greyDisabled": false } (greyDisabled:
//   disabled, its graphics are drawn grey).
// LISTENERS: [ { "target": PATH, "operation": "name", "argument": value, "enabled": true } ], the
//   persistent listeners, delivered by sendMessage; "argument" (a number, bool or string) is
//   optional.
// PATH: an object of the layout by names from the root's children down ("Panel/Fill"), "."
//   for the root itself. A listener's target may also be an active scene object found by name
//   or path when the layout has no such object.
//
// Every node gets a RectTransform. Unknown keys, values of the wrong type and paths that lead
// nowhere are errors: the loader logs one line naming the place and builds nothing.
//
// Further keys:
//   "image": { ..., "type": "sliced", "border": 0.25 | [l, b, r, t], "borderSize": 16 | [l, b, r, t] }
//            (see Image: the sprite's border as fractions of it, drawn at borderSize canvas units)
//   "text": { ..., "fit": true }             shrinks the text until it fits (see Text)
//   SELECTABLE: "focusGraphic": PATH          shown while the widget has the focus
//               "tintChildren": true          the state tints every graphic below the widget
//   PATH may start with "./" or "../": from the node that holds the key ("./Focus" is its
//   child, "../.." its grandparent), so that a template can name its own parts.
//
// Templates (the UI kit's widgets): "use": "button" builds the node from the template of that
// name (LayoutTemplates) with the node's own keys laid over it: objects merge key by key,
// other values replace the template's, and a child named as one of the template's children
// merges into that child. A template may declare "params": { "label": "Label.text.text" }, short
// keys of the node that set a value deep inside it ("Child/Grandchild.key.key"; ".key" is the
// node itself), so that
//   { "name": "Play", "use": "button", "label": "Play", "rect": { "sizeDelta": [400, 120] } }
// is a whole button. A template may itself use another one.
//
// Extension keys: the game registers keys of its own (LayoutExtensions), such as the id of a
// translated text; each is handed its value as JSON text, once to check and once to build.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The templates layouts use, by name (a world service). On first use it reads the kit's
// file, the resource kDefaultResource, when the content has one: { "templates": { "button":
// NODE, ... } }.
class LayoutTemplates {
public:
    static constexpr const char* kDefaultResource = "ui/kit";

    LayoutTemplates();
    ~LayoutTemplates();
    static LayoutTemplates& of(World& world);

    // Adds (or replaces) the templates of a text; false, after one error line naming `source`,
    // when it is not such a text (nothing is added then).
    bool load(std::string_view text, std::string_view source);
    bool loadResource(World& world, std::string_view resourcePath);
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;
    // The template's JSON text; false when there is none of that name.
    bool find(std::string_view name, std::string& text) const;

private:
    std::map<std::string, std::string, std::less<>> templates_;
};

// Keys of the game's own in layout nodes (a world service). A handler gets the object (nullptr
// while the layout is only checked) and the key's value as JSON text; it answers false, with
// `error` set, for a value it cannot take.
class LayoutExtensions {
public:
    using Handler = std::function<bool(GameObject* object, const std::string& valueJson, std::string& error)>;

    static LayoutExtensions& of(World& world);
    // The built-in keys cannot be taken over.
    bool add(std::string key, Handler handler);
    bool has(std::string_view key) const { return handlers_.count(key) > 0; }
    bool apply(std::string_view key, GameObject* object, const std::string& valueJson, std::string& error) const;

private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace engine
