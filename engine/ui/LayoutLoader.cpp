#include "engine/ui/LayoutLoader.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/data/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr int kMaxDepth = 64;  // deeper trees are refused rather than risking the stack

struct LayoutError {
    std::string message;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw LayoutError{where + ": " + what}; }

// One JSON object whose keys are read by name; any key left unread is an error, which catches
// misspelt settings.
class Fields {
public:
    Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) fail(where_, "expected an object");
    }
    const std::string& where() const { return where_; }
    std::string at(const std::string& key) const { return where_ + "." + key; }

    const json* get(const std::string& key) {
        used_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() || it->is_null() ? nullptr : &*it;
    }
    bool has(const std::string& key) const { return j_.contains(key) && !j_.at(key).is_null(); }

    float number(const std::string& key, float fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_number()) fail(at(key), "expected a number");
        double d = v->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) fail(at(key), "number out of range");
        return static_cast<float>(d);
    }
    int integer(const std::string& key, int fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_number_integer()) fail(at(key), "expected an integer");
        auto i = v->get<long long>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) fail(at(key), "integer out of range");
        return static_cast<int>(i);
    }
    bool boolean(const std::string& key, bool fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_boolean()) fail(at(key), "expected true or false");
        return v->get<bool>();
    }
    std::string string(const std::string& key, std::string fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_string()) fail(at(key), "expected a string");
        return v->get<std::string>();
    }
    std::string requiredString(const std::string& key) {
        if (!has(key)) fail(at(key), "missing");
        std::string s = string(key, {});
        if (s.empty()) fail(at(key), "must not be empty");
        return s;
    }
    Vector2 vec2(const std::string& key, Vector2 fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
            fail(at(key), "expected [x, y]");
        return {(*v)[0].get<float>(), (*v)[1].get<float>()};
    }
    Color color(const std::string& key, Color fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (v->is_string()) return hexColor(at(key), v->get<std::string>());
        if (!v->is_array() || (v->size() != 3 && v->size() != 4)) fail(at(key), "expected [r, g, b] or [r, g, b, a]");
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) fail(at(key), "expected numbers");
            c[i] = (*v)[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    template <class E>
    E choice(const std::string& key, E fallback, std::initializer_list<std::pair<const char*, E>> names) {
        const json* v = get(key);
        if (!v) return fallback;
        if (v->is_string())
            for (const auto& [name, value] : names)
                if (v->get<std::string>() == name) return value;
        std::string list;
        for (const auto& n : names) list += std::string(list.empty() ? "" : ", ") + "\"" + n.first + "\"";
        fail(at(key), "expected one of " + list);
    }
    const json* object(const std::string& key) {
        const json* v = get(key);
        if (v && !v->is_object()) fail(at(key), "expected an object");
        return v;
    }
    const json* array(const std::string& key) {
        const json* v = get(key);
        if (v && !v->is_array()) fail(at(key), "expected an array");
        return v;
    }
    void done() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!used_.count(it.key())) fail(where_, "unknown key \"" + it.key() + "\"");
    }

private:
    static Color hexColor(const std::string& where, const std::string& s) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(where, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int v = 0;
            for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
                char ch = s[k];
                int d = ch >= '0' && ch <= '9' ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
                if (d < 0) fail(where, "bad hex digit");
                v = v * 16 + d;
            }
            c[i] = static_cast<float>(v) / 255.0f;
        }
        return {c[0], c[1], c[2], c[3]};
    }

    const json& j_;
    std::string where_;
    std::set<std::string> used_;
};

struct Node {
    std::string name;
    std::string where;  // the node's path in messages
    const json* j = nullptr;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    GameObject* object = nullptr;  // set while building
};

// Reads the layout twice with the same code: first only to check it (nothing is made), then
// to build it. A layout that passes the check cannot fail half-way through the build.
class Loader {
public:
    Loader(World& world, const json& rootJson) : world_(world) { root_ = parseTree(rootJson, nullptr, 0); }

    void check() {
        building_ = false;
        applyTree(*root_);
    }

    GameObject* build(Transform* parent) {
        building_ = true;
        world_.build([&] {
            create(*root_, parent);
            applyTree(*root_);
            for (auto& f : fixups_) f();
            deactivate(*root_);
        });
        return root_->object;
    }

private:
    std::unique_ptr<Node> parseTree(const json& j, Node* parent, int depth) {
        auto n = std::make_unique<Node>();
        n->parent = parent;
        n->j = &j;
        std::string base = parent ? parent->where + "/" : "";
        if (depth > kMaxDepth) fail(base + "...", "nested too deeply");
        if (!j.is_object()) fail(parent ? base + "(child)" : "root", "expected an object");
        auto name = j.find("name");
        if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
            fail(parent ? base + "(child)" : "root", "\"name\" must be a non-empty string");
        n->name = name->get<std::string>();
        n->where = base + n->name;
        if (n->name.find('/') != std::string::npos) fail(n->where, "a name must not contain '/'");
        if (auto kids = j.find("children"); kids != j.end()) {
            if (!kids->is_array()) fail(n->where + ".children", "expected an array");
            for (const json& k : *kids) n->children.push_back(parseTree(k, n.get(), depth + 1));
        }
        return n;
    }

    void create(Node& n, Transform* parent) {
        n.object = &world_.createObject(n.name, parent);
        for (auto& k : n.children) create(*k, &n.object->transform());
    }

    void deactivate(Node& n) {
        for (auto& k : n.children) deactivate(*k);
        if (!n.j->value("active", true)) n.object->setActive(false);
    }

    void applyTree(Node& n) {
        applyNode(n);
        for (auto& k : n.children) applyTree(*k);
    }

    // --- paths -------------------------------------------------------------------------
    Node* findNode(const std::string& path) const {
        if (path == ".") return root_.get();
        Node* at = root_.get();
        size_t start = 0;
        while (at && start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Node* next = nullptr;
            for (auto& k : at->children)
                if (k->name == part) {
                    next = k.get();
                    break;
                }
            at = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at;
    }

    // A node of the layout that has `component` (a key of its JSON).
    Node& reference(Fields& f, const std::string& key, const char* component) {
        std::string path = f.string(key, {});
        Node* n = findNode(path);
        if (!n) fail(f.at(key), "no object \"" + path + "\" in the layout");
        if (component && !n->j->contains(component)) fail(f.at(key), "\"" + path + "\" has no " + component);
        return *n;
    }

    bool wantsReference(Fields& f, const std::string& key) const { return f.has(key); }

    template <class... A>
    void listeners(Fields& owner, const std::string& key, UiEvent<A...>* event) {
        const json* list = owner.array(key);
        if (!list) return;
        int index = 0;
        for (const json& entry : *list) {
            Fields f(entry, owner.at(key) + "[" + std::to_string(index++) + "]");
            std::string path = f.requiredString("target");
            std::string op = f.requiredString("operation");
            bool enabled = f.boolean("enabled", true);
            std::optional<Value> arg;
            if (const json* a = f.get("argument")) {
                if (a->is_boolean())
                    arg = Value(a->get<bool>());
                else if (a->is_number_integer()) {
                    auto i = a->get<long long>();
                    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                        fail(f.at("argument"), "integer out of range");
                    arg = Value(static_cast<int>(i));
                } else if (a->is_number())
                    arg = Value(a->get<float>());
                else if (a->is_string())
                    arg = Value(a->get<std::string>());
                else
                    fail(f.at("argument"), "expected a number, true, false or a string");
            }
            f.done();
            Node* inLayout = findNode(path);
            GameObject* outside = inLayout ? nullptr : world_.find(path);
            if (!inLayout && !outside) fail(f.at("target"), "no object \"" + path + "\" in the layout or the scene");
            if (!building_) continue;
            fixups_.push_back([event, inLayout, outside, op, arg, enabled] {
                GameObject& target = inLayout ? *inLayout->object : *outside;
                event->addPersistentListener(target, op, arg);
                if (!enabled) event->setPersistentListenerEnabled(event->persistentListenerCount() - 1, false);
            });
        }
    }

    // --- components --------------------------------------------------------------------
    template <class T>
    T* add(Node& n) {
        return building_ ? &n.object->addComponent<T>() : nullptr;
    }

    void applyNode(Node& n) {
        Fields f(*n.j, n.where);
        f.get("name");
        f.get("children");
        f.boolean("active", true);

        RectTransform* rt = add<RectTransform>(n);
        if (const json* r = f.object("rect")) applyRect(Fields(*r, f.at("rect")), rt, n);
        if (const json* c = f.object("canvas")) {
            Fields g(*c, f.at("canvas"));
            int order = g.integer("sortingOrder", 0);
            g.done();
            if (auto* canvas = add<Canvas>(n)) canvas->sortingOrder = order;
        }
        if (const json* c = f.object("canvasScaler")) applyScaler(Fields(*c, f.at("canvasScaler")), n);
        if (const json* c = f.object("canvasGroup")) {
            Fields g(*c, f.at("canvasGroup"));
            CanvasGroup v;
            v.alpha = g.number("alpha", 1);
            v.interactable = g.boolean("interactable", true);
            v.blocksRaycasts = g.boolean("blocksRaycasts", true);
            v.ignoreParentGroups = g.boolean("ignoreParentGroups", false);
            g.done();
            if (auto* group = add<CanvasGroup>(n)) {
                group->alpha = v.alpha;
                group->interactable = v.interactable;
                group->blocksRaycasts = v.blocksRaycasts;
                group->ignoreParentGroups = v.ignoreParentGroups;
            }
        }
        if (const json* c = f.object("rectMask")) {
            Fields(*c, f.at("rectMask")).done();
            add<RectMask2D>(n);
        }
        if (const json* c = f.object("image")) applyImage(Fields(*c, f.at("image")), n);
        if (const json* c = f.object("text")) applyText(Fields(*c, f.at("text")), n);
        if (const json* c = f.object("outline")) {
            Fields g(*c, f.at("outline"));
            Color color = g.color("color", Outline{}.effectColor);
            Vector2 distance = g.vec2("distance", Outline{}.effectDistance);
            g.done();
            if (auto* o = add<Outline>(n)) {
                o->effectColor = color;
                o->effectDistance = distance;
            }
        }
        if (const json* c = f.object("toggleGroup")) {
            Fields g(*c, f.at("toggleGroup"));
            bool allow = g.boolean("allowSwitchOff", false);
            g.done();
            if (auto* tg = add<ToggleGroup>(n)) tg->allowSwitchOff = allow;
        }
        int selectables = f.has("button") + f.has("slider") + f.has("toggle");
        if (selectables > 1) fail(n.where, "an object takes only one of button, slider and toggle");
        if (const json* c = f.object("button")) applyButton(Fields(*c, f.at("button")), n);
        if (const json* c = f.object("slider")) applySlider(Fields(*c, f.at("slider")), n);
        if (const json* c = f.object("toggle")) applyToggle(Fields(*c, f.at("toggle")), n);
        if (const json* c = f.object("scrollList")) applyScrollList(Fields(*c, f.at("scrollList")), n);
        if (const json* c = f.object("eventTrigger")) applyEventTrigger(Fields(*c, f.at("eventTrigger")), n);
        f.done();
    }

    void applyRect(Fields f, RectTransform* rt, Node& n) {
        RectTransform v;
        if (f.boolean("stretch", false)) v.stretchToParent();
        v.anchorMin = f.vec2("anchorMin", v.anchorMin);
        v.anchorMax = f.vec2("anchorMax", v.anchorMax);
        v.pivot = f.vec2("pivot", v.pivot);
        v.anchoredPosition = f.vec2("anchoredPosition", v.anchoredPosition);
        v.sizeDelta = f.vec2("sizeDelta", v.sizeDelta);
        std::optional<Vector2> offsetMin, offsetMax;
        if (f.has("offsetMin")) offsetMin = f.vec2("offsetMin", {});
        if (f.has("offsetMax")) offsetMax = f.vec2("offsetMax", {});
        Vector2 scale = f.vec2("scale", {1, 1});
        float rotation = f.number("rotation", 0);
        f.done();
        if (!rt) return;
        rt->anchorMin = v.anchorMin;
        rt->anchorMax = v.anchorMax;
        rt->pivot = v.pivot;
        rt->anchoredPosition = v.anchoredPosition;
        rt->sizeDelta = v.sizeDelta;
        if (offsetMin) rt->setOffsetMin(*offsetMin);
        if (offsetMax) rt->setOffsetMax(*offsetMax);
        Transform& t = n.object->transform();
        t.setLocalScale({scale.x, scale.y, 1});
        if (rotation != 0) t.setLocalEulerAngles({0, 0, rotation});
    }

    void applyScaler(Fields f, Node& n) {
        CanvasScaler v;
        v.uiScaleMode = f.choice("mode", v.uiScaleMode,
                                 {{"scaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
                                  {"constantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize}});
        v.referenceResolution = f.vec2("referenceResolution", v.referenceResolution);
        v.matchWidthOrHeight = Mathf::Clamp01(f.number("match", 0));
        v.scaleFactor = f.number("scaleFactor", 1);
        f.done();
        if (auto* s = add<CanvasScaler>(n)) {
            s->uiScaleMode = v.uiScaleMode;
            s->referenceResolution = v.referenceResolution;
            s->matchWidthOrHeight = v.matchWidthOrHeight;
            s->scaleFactor = v.scaleFactor;
        }
    }

    void applyGraphic(Fields& f, Graphic* g) {
        Color color = f.color("color", Color::white());
        bool raycast = f.boolean("raycastTarget", true);
        bool enabled = f.boolean("enabled", true);
        if (!g) return;
        g->setColor(color);
        g->raycastTarget = raycast;
        if (!enabled) g->setEnabled(false);
    }

    void applyImage(Fields f, Node& n) {
        std::string sprite = f.string("sprite", {});
        auto type = f.choice("type", Image::Type::Simple, {{"simple", Image::Type::Simple}, {"filled", Image::Type::Filled}});
        auto method = f.choice("fillMethod", Image::FillMethod::Horizontal,
                               {{"horizontal", Image::FillMethod::Horizontal}, {"vertical", Image::FillMethod::Vertical}});
        int origin = f.integer("fillOrigin", 0);
        if (origin != 0 && origin != 1) fail(f.at("fillOrigin"), "expected 0 or 1");
        float amount = f.number("fillAmount", 1);
        Image* image = add<Image>(n);
        applyGraphic(f, image);
        f.done();
        if (!image) return;
        image->setSprite(sprite);
        image->type = type;
        image->fillMethod = method;
        image->fillOrigin = origin;
        image->setFillAmount(amount);
    }

    void applyText(Fields f, Node& n) {
        std::string text = f.string("text", {});
        std::string font = f.string("font", {});
        float size = f.number("fontSize", 32);
        auto align = f.choice("alignment", TextAlign::UpperLeft,
                              {{"upperLeft", TextAlign::UpperLeft},
                               {"upperCenter", TextAlign::UpperCenter},
                               {"upperRight", TextAlign::UpperRight},
                               {"middleLeft", TextAlign::MiddleLeft},
                               {"middleCenter", TextAlign::MiddleCenter},
                               {"middleRight", TextAlign::MiddleRight},
                               {"lowerLeft", TextAlign::LowerLeft},
                               {"lowerCenter", TextAlign::LowerCenter},
                               {"lowerRight", TextAlign::LowerRight}});
        Text* t = add<Text>(n);
        applyGraphic(f, t);
        f.done();
        if (!t) return;
        t->setText(text);
        t->setFont(font);
        t->setFontSize(size);
        t->setAlignment(align);
    }

    void applySelectable(Fields& f, Selectable* s) {
        bool interactable = f.boolean("interactable", true);
        auto transition = f.choice("transition", Selectable::Transition::ColorTint,
                                   {{"colorTint", Selectable::Transition::ColorTint}, {"none", Selectable::Transition::None}});
        auto navigation = f.choice("navigation", Selectable::Navigation::Automatic,
                                   {{"automatic", Selectable::Navigation::Automatic}, {"none", Selectable::Navigation::None}});
        ColorBlock colors;
        if (const json* c = f.object("colors")) {
            Fields g(*c, f.at("colors"));
            colors.normalColor = g.color("normal", colors.normalColor);
            colors.highlightedColor = g.color("highlighted", colors.highlightedColor);
            colors.pressedColor = g.color("pressed", colors.pressedColor);
            colors.selectedColor = g.color("selected", colors.selectedColor);
            colors.disabledColor = g.color("disabled", colors.disabledColor);
            colors.colorMultiplier = g.number("multiplier", colors.colorMultiplier);
            g.done();
        }
        Node* target = wantsReference(f, "targetGraphic") ? &graphicReference(f, "targetGraphic") : nullptr;
        if (!s) return;
        s->setInteractable(interactable);
        s->transition = transition;
        s->navigation = navigation;
        s->colors = colors;
        if (target) fixups_.push_back([s, target] { s->targetGraphic.reset(target->object->getComponent<Graphic>()); });
    }

    Node& graphicReference(Fields& f, const std::string& key) {
        Node& n = reference(f, key, nullptr);
        if (!n.j->contains("image") && !n.j->contains("text")) fail(f.at(key), "\"" + n.where + "\" has no image or text");
        return n;
    }

    void applyButton(Fields f, Node& n) {
        Button* b = add<Button>(n);
        applySelectable(f, b);
        listeners(f, "onClick", b ? &b->onClick : nullptr);
        f.done();
    }

    void applySlider(Fields f, Node& n) {
        float lo = f.number("min", 0), hi = f.number("max", 1), value = f.number("value", lo);
        bool whole = f.boolean("wholeNumbers", false);
        auto direction = f.choice("direction", Slider::Direction::LeftToRight,
                                  {{"leftToRight", Slider::Direction::LeftToRight},
                                   {"rightToLeft", Slider::Direction::RightToLeft},
                                   {"bottomToTop", Slider::Direction::BottomToTop},
                                   {"topToBottom", Slider::Direction::TopToBottom}});
        Node* fill = wantsReference(f, "fillRect") ? &reference(f, "fillRect", nullptr) : nullptr;
        Node* handle = wantsReference(f, "handleRect") ? &reference(f, "handleRect", nullptr) : nullptr;
        Slider* s = add<Slider>(n);
        applySelectable(f, s);
        if (s) {
            s->direction = direction;
            s->setWholeNumbers(whole);
            s->setMinValue(lo);
            s->setMaxValue(hi);
            s->setValueWithoutNotify(value);
            fixups_.push_back([s, fill, handle] {
                if (fill) s->fillRect.reset(fill->object->getComponent<RectTransform>());
                if (handle) s->handleRect.reset(handle->object->getComponent<RectTransform>());
            });
        }
        listeners(f, "onValueChanged", s ? &s->onValueChanged : nullptr);
        f.done();
    }

    void applyToggle(Fields f, Node& n) {
        bool on = f.boolean("isOn", false);
        Node* group = wantsReference(f, "group") ? &reference(f, "group", "toggleGroup") : nullptr;
        Node* graphic = wantsReference(f, "graphic") ? &graphicReference(f, "graphic") : nullptr;
        Toggle* t = add<Toggle>(n);
        applySelectable(f, t);
        if (t) {
            t->setIsOnWithoutNotify(on);
            fixups_.push_back([t, group, graphic] {
                if (graphic) t->graphic.reset(graphic->object->getComponent<Graphic>());
                if (group) t->setGroup(group->object->getComponent<ToggleGroup>());
            });
        }
        listeners(f, "onValueChanged", t ? &t->onValueChanged : nullptr);
        f.done();
    }

    void applyScrollList(Fields f, Node& n) {
        ScrollList v;
        v.axis = f.choice("axis", ScrollList::Axis::Horizontal,
                          {{"horizontal", ScrollList::Axis::Horizontal}, {"vertical", ScrollList::Axis::Vertical}});
        Node* content = wantsReference(f, "content") ? &reference(f, "content", nullptr) : nullptr;
        v.inertia = f.boolean("inertia", v.inertia);
        v.decelerationRate = f.number("decelerationRate", v.decelerationRate);
        v.snapToItem = f.boolean("snap", v.snapToItem);
        v.snapDuration = f.number("snapDuration", v.snapDuration);
        v.clampToItems = f.boolean("clampToItems", v.clampToItems);
        ScrollList* s = add<ScrollList>(n);
        if (s) {
            s->axis = v.axis;
            s->inertia = v.inertia;
            s->decelerationRate = v.decelerationRate;
            s->snapToItem = v.snapToItem;
            s->snapDuration = v.snapDuration;
            s->clampToItems = v.clampToItems;
            if (content) fixups_.push_back([s, content] { s->content.reset(content->object->getComponent<RectTransform>()); });
        }
        listeners(f, "onCentered", s ? &s->onCentered : nullptr);
        f.done();
    }

    void applyEventTrigger(Fields f, Node& n) {
        static constexpr std::pair<const char*, PointerEventType> kinds[] = {
            {"pointerEnter", PointerEventType::PointerEnter}, {"pointerExit", PointerEventType::PointerExit},
            {"pointerDown", PointerEventType::PointerDown},   {"pointerUp", PointerEventType::PointerUp},
            {"pointerClick", PointerEventType::PointerClick}, {"beginDrag", PointerEventType::BeginDrag},
            {"drag", PointerEventType::Drag},                 {"endDrag", PointerEventType::EndDrag},
        };
        EventTrigger* t = add<EventTrigger>(n);
        for (const auto& [key, type] : kinds)
            if (f.has(key)) listeners(f, key, t ? &t->entry(type) : nullptr);
        f.done();
    }

    World& world_;
    std::unique_ptr<Node> root_;
    bool building_ = false;
    std::vector<std::function<void()>> fixups_;
};

}  // namespace

GameObject* loadLayout(World& world, std::string_view text, Transform* parent, std::string_view source) {
    try {
        json j = json::parse(text);
        Loader loader(world, j);
        loader.check();
        return loader.build(parent);
    } catch (const LayoutError& e) {
        log::error("Layout {}: {}", source, e.message);
    } catch (const json::exception& e) {
        log::error("Layout {}: not valid JSON: {}", source, e.what());
    }
    return nullptr;
}

GameObject* loadLayoutResource(World& world, std::string_view resourcePath, Transform* parent) {
    auto text = world.resources().loadText(resourcePath);
    if (!text) {
        log::error("Layout {} not found", resourcePath);
        return nullptr;
    }
    return loadLayout(world, *text, parent, resourcePath);
}

}  // namespace engine
