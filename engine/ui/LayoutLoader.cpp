/*
 * Builds a tree of UI objects from a JSON layout. loadLayout parses the text, and Loader copies it
 * into a tree of Nodes, expanding each node's "use" from the world's LayoutTemplates on the way.
 * The same apply code then walks that tree twice: once with stand-alone components to find errors,
 * once on real objects. References between objects are queued during the build and set when all
 * components exist. Errors travel as LayoutError up to loadLayout, which logs them and returns
 * null. Keys added by the game go to the handlers in the world's LayoutExtensions.
 */
#include "engine/ui/LayoutLoader.h"

#include <array>
#include <cmath>
#include <map>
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

// Thrown by fail() and caught in loadLayout. It does not derive from json::exception, so the
// handlers for broken JSON let it pass with its message intact.
struct LayoutError {
    std::string message;
};

// Being [[noreturn]], it can end a function that returns a value, as choice() does, and code after
// a failed test may rely on the test having passed.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw LayoutError{where + ": " + what}; }

// One JSON object whose keys are read by name; any key left unread is an error, which catches
// misspelt settings.
class Fields {
public:
    // Keeps a reference to `j`, not a copy, so the JSON value must outlive this object. The error
    // uses where_ because the parameter has already been moved from.
    Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) fail(where_, "expected an object");
    }
    const std::string& where() const { return where_; }
    // Extends the path for messages: `where` "Menu/Play" with key "button" gives
    // "Menu/Play.button", which in turn becomes the `where` of the Fields made for that nested
    // object.
    std::string at(const std::string& key) const { return where_ + "." + key; }

    // Each typed reader goes through here, which is what marks a key as known to done(). An
    // explicit null counts as absent, so a node can write null over a template's value to get the
    // fallback, or to leave out a whole component such as "outline".
    const json* get(const std::string& key) {
        used_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() || it->is_null() ? nullptr : &*it;
    }
    // Does not mark the key as read. A key found with has() must still be read through get() or
    // one of the typed readers, or done() refuses it.
    bool has(const std::string& key) const { return j_.contains(key) && !j_.at(key).is_null(); }

    // Reads as double first so that the range can be tested before narrowing: 1e39 fits a double
    // but not a float, and converting it unchecked would be undefined behaviour.
    float number(const std::string& key, float fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (!v->is_number()) fail(at(key), "expected a number");
        double d = v->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) fail(at(key), "number out of range");
        return static_cast<float>(d);
    }
    // Takes only numbers written as integers, so 2 passes and 2.0 does not. The value is read as
    // long long so that 3000000000, for example, is refused instead of being wrapped into an int.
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
    // Tells an absent or null key ("missing") from an empty string, so that the message names the
    // actual mistake.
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
    // Accepts a hex string or an array of three or four numbers. Array components are taken as
    // they are, without clamping to 0..1.
    Color color(const std::string& key, Color fallback) {
        const json* v = get(key);
        if (!v) return fallback;
        if (v->is_string()) return hexColor(at(key), v->get<std::string>());
        if (!v->is_array() || (v->size() != 3 && v->size() != 4)) fail(at(key), "expected [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1 and is replaced only by a fourth component: [1, 0.5, 0] gives an
        // opaque orange.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) fail(at(key), "expected numbers");
            c[i] = (*v)[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    // Maps a string to an enum value by exact, case-sensitive match. A value that is not a string
    // falls through to the same error as an unknown name, and the message lists the accepted names
    // from the same table, so the two cannot drift apart.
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
    // Returns null for an absent key, so callers can test and use the result in a single `if`. A
    // value of another type is an error, not an absence.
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
    // Call this last, after every key that may appear has been read. Forgetting to read an
    // optional key makes layouts that use it fail here.
    void done() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!used_.count(it.key())) fail(where_, "unknown key \"" + it.key() + "\"");
    }

private:
    // Reads two hex digits for each channel, in either case. "#ff8000" gives 255, 128 and 0, each
    // divided by 255, so about (1, 0.5, 0), with alpha left at 1.
    static Color hexColor(const std::string& where, const std::string& s) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(where, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        float c[4] = {0, 0, 0, 1};
        // Channel i has its digits at 1 + 2i and 2 + 2i, after the '#'. With 7 characters the loop
        // runs for i = 0 to 2; with 9 it also reaches i = 3, the alpha.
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

    // Borrowed from the caller; see the constructor.
    const json& j_;
    std::string where_;
    // The keys asked for so far, present or not. Absent ones do no harm, since done() walks the
    // keys of the JSON and looks them up here.
    std::set<std::string> used_;
};

// One object of the layout. Nodes are held by unique_ptr and so never move, which the raw pointers
// to them (`parent`, Loader's current_, the queued references) and the pointer `j` into `own`
// depend on.
struct Node {
    std::string name;
    std::string where;  // the node's path in messages
    json own;           // the node with its template expanded
    // Points at `own` once parseTree has expanded it; the apply code reads the node through this
    // pointer.
    const json* j = nullptr;
    // Not owning; null for the root, which is how a ".." path that climbs past the root ends in
    // "not found".
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    GameObject* object = nullptr;  // set while building
};

// --- templates -------------------------------------------------------------------------

// The keys the loader reads itself: no extension or template parameter may take them.
constexpr std::string_view kBuiltInKeys[] = {"name", "active", "rect", "canvas", "canvasScaler", "canvasGroup",
                                             "rectMask", "image", "text", "outline", "button", "slider", "toggle",
                                             "toggleGroup", "scrollList", "eventTrigger", "children", "use", "params"};

// Guards both LayoutExtensions::add and the parameters of templates. A new key read by applyNode
// belongs in kBuiltInKeys too, or a game handler or a parameter could claim the same name.
bool builtInKey(std::string_view key) {
    for (std::string_view k : kBuiltInKeys)
        if (k == key) return true;
    return false;
}

// Limits chains in which a template itself starts with a "use". A template that uses itself
// directly would otherwise recurse without end.
constexpr int kMaxTemplateDepth = 16;

// Declared ahead because mergeChildren and mergeNode call each other, one level of the tree at a
// time.
json mergeNode(const json& base, const json& over);

// Children of a template and of the node that uses it: a child of the node named as one of
// the template's is merged into it, in the template's place; the others follow.
json mergeChildren(const json& base, const json& over) {
    // Starts from the template's children so that they keep their order. A template with [Icon,
    // Label] and a node with [Label, Badge] give [Icon, Label, Badge], with the node's Label
    // merged into the template's.
    json out = base;
    for (const json& child : over) {
        // The search covers `out`, which includes children appended earlier in this loop, so a
        // second child of the same name is merged into the first instead of being added. Children
        // without a name are appended.
        bool merged = false;
        if (child.is_object() && child.contains("name"))
            for (json& mine : out)
                if (mine.is_object() && mine.value("name", json()) == child["name"]) {
                    mine = mergeNode(mine, child);
                    merged = true;
                    break;
                }
        if (!merged) out.push_back(child);
    }
    return out;
}

// Lays `over` on top of `base`. Objects merge key by key, "children" arrays merge by name, and
// anything else, other arrays included, is replaced. A template's image {"sprite": "a", "type":
// "sliced"} under {"type": "simple"} keeps the sprite and becomes simple. A null in `over`
// replaces the template's value, which get() later reads as absent.
json mergeNode(const json& base, const json& over) {
    if (!base.is_object() || !over.is_object()) return over;
    json out = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        auto mine = out.find(it.key());
        if (mine == out.end()) {
            out[it.key()] = it.value();
        } else if (it.key() == "children" && mine->is_array() && it.value().is_array()) {
            *mine = mergeChildren(*mine, it.value());
        } else if (mine->is_object() && it.value().is_object()) {
            *mine = mergeNode(*mine, it.value());
        } else {
            *mine = it.value();
        }
    }
    return out;
}

// Keeps empty parts: "a..b" split at '.' gives "a", "" and "b", and an empty string gives one
// empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// Writes a parameter's value where the template says: "Child/Grandchild.key.subkey", or
// ".key" for the node itself.
void setParam(json& node, const std::string& name, const std::string& path, const json& value, const std::string& where) {
    // The first dot ends the child path, so a child whose name contains a dot cannot be addressed.
    // With "Label.text.fontSize" the walk goes to the child Label, then sets `fontSize` inside its
    // `text`. A path with nothing after the dot is refused.
    size_t dot = path.find('.');
    if (dot == std::string::npos || dot + 1 >= path.size()) fail(where, "parameter \"" + name + "\" has no key to set");
    json* at = &node;
    if (dot > 0)
        for (const std::string& part : split(path.substr(0, dot), '/')) {
            json* next = nullptr;
            // Looks only at children already in the merged JSON. A child's own "use" is expanded
            // later, by parseTree, so names that exist only inside that inner template are not
            // found here.
            if (auto kids = at->find("children"); kids != at->end() && kids->is_array())
                for (json& k : *kids)
                    if (k.is_object() && k.value("name", json()) == part) next = &k;
            if (!next) fail(where, "parameter \"" + name + "\" names no child \"" + part + "\"");
            at = next;
        }
    // Indexing a missing key creates a null there, which the next round turns into an object. That
    // lets a parameter set `text.fontSize` on a child that has no `text` of its own yet.
    for (const std::string& key : split(path.substr(dot + 1), '.')) {
        if (at->is_null()) *at = json::object();  // a child whose own template fills in the rest
        if (!at->is_object()) fail(where, "parameter \"" + name + "\" leads into a value that is not an object");
        at = &(*at)[key];
    }
    *at = value;
}

// The node with its "use" (and its template's, and so on) expanded.
json expandTemplates(const json& j, LayoutTemplates& templates, const std::string& where, int depth) {
    // Only this node's "use" is handled. Its children keep theirs until parseTree reaches them,
    // after the merge, so a user of the template can still override what a child passes to its own
    // template.
    if (!j.is_object() || !j.contains("use")) return j;
    if (depth > kMaxTemplateDepth) fail(where, "templates used inside each other too deeply");
    const json& use = j["use"];
    if (!use.is_string()) fail(where + ".use", "expected a template name");
    const std::string name = use.get<std::string>();
    std::string text;
    if (!templates.find(name, text))
        fail(where + ".use", "no template \"" + name + "\"" +
                                 (templates.names().empty() ? " (no templates are loaded)" : ""));
    json base;
    try {
        // The template is expanded before it is merged, so when templates build on each other the
        // innermost one is the base and each outer one overrides it. The longer `where` shows that
        // chain in messages.
        base = expandTemplates(json::parse(text), templates, where + " (template " + name + ")", depth + 1);
    } catch (const json::exception& e) {
        fail(where + ".use", "template \"" + name + "\" is not valid JSON");
    }
    // Works on a copy, since the source is const. "use" is dropped because it has been dealt with
    // here; left in, it would be an unknown key for applyNode.
    json own = j;
    own.erase("use");
    // Values the node gives for the template's parameters. They are taken out of `own` before the
    // merge because they are not settings of a node, and done() would refuse them.
    std::vector<std::pair<std::string, json>> values;
    if (auto params = base.find("params"); params != base.end() && params->is_object())
        for (auto it = params->begin(); it != params->end(); ++it) {
            if (!it.value().is_string()) fail(where + ".use", "template \"" + name + "\" has a parameter that is not a path");
            // A parameter called "text", for instance, would swallow the node's ordinary "text"
            // setting, so such a template is refused even if the node does not use that key.
            if (builtInKey(it.key()))
                fail(where + ".use", "template \"" + name + "\" names a parameter \"" + it.key() + "\" as a key of nodes");
            if (auto v = own.find(it.key()); v != own.end()) {
                values.emplace_back(it.key(), *v);
                own.erase(v);
            }
        }
    // "params" stays in the result on purpose: when this result is the base of another template,
    // that template's users can set the inner parameters as well. parseTree removes it at the end.
    json merged = mergeNode(base, own);
    // Written after the merge, so a parameter wins over both the template's and the node's
    // ordinary setting at that place, and its path may lead to a child the node added. Parameters
    // that were not given leave the template's own value.
    for (const auto& [key, value] : values)
        setParam(merged, key, merged["params"][key].get<std::string>(), value, where);
    return merged;
}

// Reads the layout twice with the same code: first only to check it (nothing is made), then
// to build it. A layout that passes the check cannot fail half-way through the build.
class Loader {
public:
    // Parsing needs world_ for the templates, and it can throw; loadLayout therefore constructs
    // the Loader inside its try block.
    Loader(World& world, const json& rootJson) : world_(world) { root_ = parseTree(rootJson, nullptr, 0); }

    // Runs the apply code with building_ off: make() hands out scratch components, later() drops
    // its work, and node objects stay null, so the apply methods must not touch `n.object` in this
    // pass.
    void check() {
        building_ = false;
        applyTree(*root_);
    }

    // Creates all objects first, then their components, then sets the references, which may point
    // to nodes further on in the tree. Deactivation comes last, when the tree is complete. Call it
    // once, after check(): fixups_ is not cleared, so a second build would run the first one's
    // entries again.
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
    // Copies the JSON into Nodes and checks only what the tree itself needs: depth, object type,
    // names and the "children" array. Settings are left to applyNode.
    std::unique_ptr<Node> parseTree(const json& source, Node* parent, int depth) {
        auto n = std::make_unique<Node>();
        n->parent = parent;
        std::string base = parent ? parent->where + "/" : "";
        // The root is at depth 0, so 65 levels pass. Since the children of templates are expanded
        // on the way down, this also stops a template that contains a child using the same
        // template.
        if (depth > kMaxDepth) fail(base + "...", "nested too deeply");
        if (!source.is_object()) fail(parent ? base + "(child)" : "root", "expected an object");
        // A provisional name for messages. The real one can come from the template, so a missing
        // name is an error only after the expansion.
        std::string named = source.contains("name") && source["name"].is_string() ? source["name"].get<std::string>()
                                                                                  : "(child)";
        n->own = expandTemplates(source, LayoutTemplates::of(world_), base + named, 0);
        n->own.erase("params");
        n->j = &n->own;
        const json& j = n->own;
        auto name = j.find("name");
        if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
            fail(parent ? base + "(child)" : "root", "\"name\" must be a non-empty string");
        n->name = name->get<std::string>();
        // Must be set before the children are parsed, since their paths start with it:
        // "Menu/Panel/Title".
        n->where = base + n->name;
        // findNode splits paths at '/', so such a name could never be reached.
        if (n->name.find('/') != std::string::npos) fail(n->where, "a name must not contain '/'");
        if (auto kids = j.find("children"); kids != j.end()) {
            if (!kids->is_array()) fail(n->where + ".children", "expected an array");
            for (const json& k : *kids) n->children.push_back(parseTree(k, n.get(), depth + 1));
        }
        return n;
    }

    // Makes the objects parent first, because a child needs its parent's transform. No components
    // or settings yet.
    void create(Node& n, Transform* parent) {
        n.object = &world_.createObject(n.name, parent);
        for (auto& k : n.children) create(*k, &n.object->transform());
    }

    // Works from the leaves up, so a child is switched off before its parent.
    void deactivate(Node& n) {
        for (auto& k : n.children) deactivate(*k);
        if (!n.j->value("active", true)) n.object->setActive(false);
    }

    // Parent before children, in layout order, in both passes.
    void applyTree(Node& n) {
        applyNode(n);
        for (auto& k : n.children) applyTree(*k);
    }

    // --- paths -------------------------------------------------------------------------
    // A path from the root's children down; one starting with "./" or "../" starts at the
    // node being read instead, and ".." steps up to a parent.
    Node* findNode(const std::string& path) const {
        // "." alone is the layout's root, whereas "./Title" starts at the node being read. The
        // root's own name is not part of a path: "Panel/Title" is a child of the root's child
        // Panel.
        if (path == ".") return root_.get();
        Node* at = root_.get();
        size_t start = 0;
        bool relative = path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "..";
        // current_ is right only while applyNode runs, so paths must be resolved there and the
        // Node captured. Inside a queued function current_ would be the last node applied.
        if (relative) at = current_;
        // Each round takes one part. For "../Title" read at Menu/Panel/Icon, ".." gives Panel and
        // "Title" its child. A part without a match makes `at` null and ends the walk. An empty
        // path or a trailing slash yields an empty part, which matches no child, because names are
        // not empty. Of siblings with the same name the first is taken.
        while (at && start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Node* next = nullptr;
            if (relative && part == ".")
                next = at;
            else if (relative && part == "..")
                next = at->parent;
            else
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
        // An absent key gives an empty path, which findNode does not find, so the error comes from
        // the next test. Passing null for `component` skips the test for a particular key.
        std::string path = f.string(key, {});
        Node* n = findNode(path);
        if (!n) fail(f.at(key), "no object \"" + path + "\" in the layout");
        if (component && !n->j->contains(component)) fail(f.at(key), "\"" + path + "\" has no " + component);
        return *n;
    }

    // Reads an array of {target, operation, argument, enabled} and queues one persistent listener
    // for each entry. Targets are looked up in the layout first and then in the world, so a name
    // in the layout hides the same path in the scene. Both passes do the lookup, and a target that
    // is in neither place is an error.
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
                    // Integers are tested before general numbers because is_number() is true for
                    // both: 3 becomes an int argument, 3.0 a float.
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
            // Captures the Node, not its object. `event` points into the component from make() and
            // has to stay valid until the queue runs at the end of build().
            later([event, inLayout, outside, op, arg, enabled] {
                GameObject& target = inLayout ? *inLayout->object : *outside;
                event->addPersistentListener(target, op, arg);
                // The listener just added is addressed as the last one, so nothing may add another
                // to this event between the two calls.
                if (!enabled) event->setPersistentListenerEnabled(event->persistentListenerCount() - 1, false);
            });
        }
    }

    // --- components --------------------------------------------------------------------
    // The component to fill: a new one on the node's object when building, a stand-alone
    // one (owned by nobody, dropped with the loader) when only checking.
    template <class T>
    T& make(Node& n) {
        if (building_) return n.object->addComponent<T>();
        // Held through the base class, because scratch_ keeps components of all kinds. When the
        // vector grows only the pointers move, so references handed out earlier stay valid for the
        // rest of the pass.
        scratch_.push_back(std::make_unique<T>());
        return static_cast<T&>(*scratch_.back());
    }
    // Queues work that needs other nodes' components. While checking it is dropped: there are no
    // objects, and the lookups that can fail have been done before the call.
    void later(std::function<void()> fixup) {
        if (building_) fixups_.push_back(std::move(fixup));
    }

    void applyNode(Node& n) {
        // Set before anything is read, since "./" and "../" paths below start from it.
        current_ = &n;
        Fields f(*n.j, n.where);
        // Both were handled by parseTree; reading them here only marks them as known for done().
        f.get("name");
        f.get("children");
        f.boolean("active", true);
        // Comes before the loader's own components: a handler that gets the object finds none of
        // them on it yet, though all objects of the layout exist by then.
        applyExtensions(f, n);

        // Made for each node, with or without "rect".
        RectTransform& rt = make<RectTransform>(n);
        if (const json* r = f.object("rect")) applyRect(Fields(*r, f.at("rect")), rt, n);
        if (const json* c = f.object("canvas")) {
            Fields g(*c, f.at("canvas"));
            make<Canvas>(n).sortingOrder = g.integer("sortingOrder", 0);
            g.done();
        }
        if (const json* c = f.object("canvasScaler")) {
            Fields g(*c, f.at("canvasScaler"));
            auto& s = make<CanvasScaler>(n);
            s.uiScaleMode = g.choice("mode", s.uiScaleMode,
                                     {{"scaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
                                      {"constantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize}});
            s.referenceResolution = g.vec2("referenceResolution", s.referenceResolution);
            s.matchWidthOrHeight = Mathf::Clamp01(g.number("match", 0));
            s.scaleFactor = g.number("scaleFactor", 1);
            g.done();
        }
        if (const json* c = f.object("canvasGroup")) {
            Fields g(*c, f.at("canvasGroup"));
            auto& group = make<CanvasGroup>(n);
            group.alpha = g.number("alpha", 1);
            group.interactable = g.boolean("interactable", true);
            group.blocksRaycasts = g.boolean("blocksRaycasts", true);
            group.ignoreParentGroups = g.boolean("ignoreParentGroups", false);
            g.done();
        }
        if (const json* c = f.object("rectMask")) {
            // Has no settings, so an empty object is the only accepted content, and any key in it
            // is an error.
            Fields(*c, f.at("rectMask")).done();
            make<RectMask2D>(n);
        }
        if (const json* c = f.object("image")) applyImage(Fields(*c, f.at("image")), n);
        if (const json* c = f.object("text")) applyText(Fields(*c, f.at("text")), n);
        if (const json* c = f.object("outline")) {
            Fields g(*c, f.at("outline"));
            auto& o = make<Outline>(n);
            o.effectColor = g.color("color", o.effectColor);
            o.effectDistance = g.vec2("distance", o.effectDistance);
            g.done();
        }
        if (const json* c = f.object("toggleGroup")) {
            Fields g(*c, f.at("toggleGroup"));
            make<ToggleGroup>(n).allowSwitchOff = g.boolean("allowSwitchOff", false);
            g.done();
        }
        // Adds up three bools, so the sum is the number of these keys present and not null.
        int selectables = f.has("button") + f.has("slider") + f.has("toggle");
        if (selectables > 1) fail(n.where, "an object takes only one of button, slider and toggle");
        if (const json* c = f.object("button")) applyButton(Fields(*c, f.at("button")), n);
        if (const json* c = f.object("slider")) applySlider(Fields(*c, f.at("slider")), n);
        if (const json* c = f.object("toggle")) applyToggle(Fields(*c, f.at("toggle")), n);
        if (const json* c = f.object("scrollList")) applyScrollList(Fields(*c, f.at("scrollList")), n);
        if (const json* c = f.object("eventTrigger")) applyEventTrigger(Fields(*c, f.at("eventTrigger")), n);
        f.done();
    }

    // Keys the game added: each is checked when checking and applied when building.
    void applyExtensions(Fields& f, Node& n) {
        // Calls the handler in both passes, with a null object while checking. A handler must
        // therefore judge the value without an object and must give the same answer both times: a
        // refusal in the second pass would stop the build half-way.
        const LayoutExtensions& ext = LayoutExtensions::of(world_);
        for (auto it = n.j->begin(); it != n.j->end(); ++it) {
            if (!ext.has(it.key())) continue;
            f.get(it.key());
            std::string error;
            // The value is passed as JSON text, so handlers need not share the loader's JSON type.
            // `error` may stay empty on failure, in which case a general message is used.
            if (!ext.apply(it.key(), building_ ? n.object : nullptr, it.value().dump(), error))
                fail(f.at(it.key()), error.empty() ? "not accepted" : error);
        }
    }

    void applyRect(Fields f, RectTransform& rt, Node& n) {
        // Applied first, so that it serves as a starting point: anchors, position or size given
        // explicitly still override it.
        if (f.boolean("stretch", false)) rt.stretchToParent();
        rt.anchorMin = f.vec2("anchorMin", rt.anchorMin);
        rt.anchorMax = f.vec2("anchorMax", rt.anchorMax);
        rt.pivot = f.vec2("pivot", rt.pivot);
        rt.anchoredPosition = f.vec2("anchoredPosition", rt.anchoredPosition);
        rt.sizeDelta = f.vec2("sizeDelta", rt.sizeDelta);
        // After the plain fields, so that offsets have the last word when a layout gives both.
        // They are applied only when present, as there is no fallback to pass.
        if (f.has("offsetMin")) rt.setOffsetMin(f.vec2("offsetMin", {}));
        if (f.has("offsetMax")) rt.setOffsetMax(f.vec2("offsetMax", {}));
        Vector2 scale = f.vec2("scale", {1, 1});
        float rotation = f.number("rotation", 0);
        f.done();
        // Scale and rotation live on the object's Transform, which exists only when building. They
        // are read above this line so that the check covers them too.
        if (!building_) return;
        Transform& t = n.object->transform();
        t.setLocalScale({scale.x, scale.y, 1});
        if (rotation != 0) t.setLocalEulerAngles({0, 0, rotation});
    }

    // The settings shared by image and text. It leaves done() to the caller, which still has its
    // own keys to read.
    void applyGraphic(Fields& f, Graphic& g) {
        g.setColor(f.color("color", Color::white()));
        g.raycastTarget = f.boolean("raycastTarget", true);
        if (!f.boolean("enabled", true)) g.setEnabled(false);
    }

    void applyImage(Fields f, Node& n) {
        Image& image = make<Image>(n);
        applyGraphic(f, image);
        image.setSprite(f.string("sprite", {}));
        image.type = f.choice("type", Image::Type::Simple,
                              {{"simple", Image::Type::Simple}, {"filled", Image::Type::Filled}, {"sliced", Image::Type::Sliced}});
        // Border and fill settings are read whatever the type is, so a simple image may carry them
        // without an error.
        image.sliceBorder = sides(f, "border", image.sliceBorder);
        image.sliceSize = sides(f, "borderSize", image.sliceSize);
        image.fillMethod = f.choice("fillMethod", Image::FillMethod::Horizontal,
                                    {{"horizontal", Image::FillMethod::Horizontal}, {"vertical", Image::FillMethod::Vertical}});
        image.fillOrigin = f.integer("fillOrigin", 0);
        if (image.fillOrigin != 0 && image.fillOrigin != 1) fail(f.at("fillOrigin"), "expected 0 or 1");
        // Image clamps this to 0..1, so 1.3 is accepted and shows the full image.
        image.setFillAmount(f.number("fillAmount", 1));
        f.done();
    }

    // One number for all four sides, or [left, bottom, right, top].
    static std::array<float, 4> sides(Fields& f, const std::string& key, std::array<float, 4> fallback) {
        const json* v = f.get(key);
        if (!v) return fallback;
        if (v->is_number()) {
            float x = v->get<float>();
            return {x, x, x, x};
        }
        if (!v->is_array() || v->size() != 4) fail(f.at(key), "expected a number or [left, bottom, right, top]");
        std::array<float, 4> out{};
        for (size_t i = 0; i < 4; ++i) {
            if (!(*v)[i].is_number()) fail(f.at(key), "expected numbers");
            out[i] = (*v)[i].get<float>();
        }
        return out;
    }

    void applyText(Fields f, Node& n) {
        Text& t = make<Text>(n);
        applyGraphic(f, t);
        t.setText(f.string("text", {}));
        t.setFont(f.string("font", {}));
        t.setFontSize(f.number("fontSize", t.fontSize()));
        t.setBestFit(f.boolean("fit", false));
        t.setAlignment(f.choice("alignment", TextAlign::UpperLeft,
                                {{"upperLeft", TextAlign::UpperLeft},
                                 {"upperCenter", TextAlign::UpperCenter},
                                 {"upperRight", TextAlign::UpperRight},
                                 {"middleLeft", TextAlign::MiddleLeft},
                                 {"middleCenter", TextAlign::MiddleCenter},
                                 {"middleRight", TextAlign::MiddleRight},
                                 {"lowerLeft", TextAlign::LowerLeft},
                                 {"lowerCenter", TextAlign::LowerCenter},
                                 {"lowerRight", TextAlign::LowerRight}}));
        f.done();
    }

    // Passes null to reference() because either of two keys will do, and then tests for both
    // itself.
    Node& graphicReference(Fields& f, const std::string& key) {
        Node& n = reference(f, key, nullptr);
        if (!n.j->contains("image") && !n.j->contains("text")) fail(f.at(key), "\"" + n.where + "\" has no image or text");
        return n;
    }

    // Reads the settings common to button, slider and toggle. `s` is captured by reference in the
    // queued functions, so it has to be the component from make(). Like applyGraphic, it leaves
    // done() to the caller.
    void applySelectable(Fields& f, Selectable& s) {
        s.setInteractable(f.boolean("interactable", true));
        s.transition = f.choice("transition", Selectable::Transition::ColorTint,
                                {{"colorTint", Selectable::Transition::ColorTint}, {"none", Selectable::Transition::None}});
        s.navigation = f.choice("navigation", Selectable::Navigation::Automatic,
                                {{"automatic", Selectable::Navigation::Automatic}, {"none", Selectable::Navigation::None}});
        // Starts from the component's own colours, so a layout can change one state and keep the
        // others.
        if (const json* c = f.object("colors")) {
            Fields g(*c, f.at("colors"));
            ColorBlock& colors = s.colors;
            colors.normalColor = g.color("normal", colors.normalColor);
            colors.highlightedColor = g.color("highlighted", colors.highlightedColor);
            colors.pressedColor = g.color("pressed", colors.pressedColor);
            colors.selectedColor = g.color("selected", colors.selectedColor);
            colors.disabledColor = g.color("disabled", colors.disabledColor);
            colors.colorMultiplier = g.number("multiplier", colors.colorMultiplier);
            colors.greyWhenDisabled = g.boolean("greyDisabled", colors.greyWhenDisabled);
            g.done();
        }
        if (f.has("targetGraphic")) {
            Node* target = &graphicReference(f, "targetGraphic");
            later([&s, target] { s.targetGraphic.reset(target->object->getComponent<Graphic>()); });
        }
        if (f.has("focusGraphic")) {
            Node* focus = &graphicReference(f, "focusGraphic");
            later([&s, focus] {
                s.focusGraphic.reset(focus->object->getComponent<Graphic>());
                // Sets the starting state: the focus graphic is shown only if the selectable is
                // selected at this moment, whatever "enabled" its own node gave.
                if (Graphic* g = s.focusGraphic.get()) g->setEnabled(s.isSelected());
            });
        }
        s.tintChildren = f.boolean("tintChildren", false);
    }

    // A reference to an object of the layout, set once every object has its components.
    template <class T>
    void refer(Fields& f, const std::string& key, Ref<T>& slot, const char* component = nullptr) {
        // The reference is optional: with an absent or null key the slot is left as it is. A path
        // that leads nowhere is still an error.
        if (!f.has(key)) return;
        Node* target = &reference(f, key, component);
        later([&slot, target] { slot.reset(target->object->getComponent<T>()); });
    }

    void applyButton(Fields f, Node& n) {
        Button& b = make<Button>(n);
        applySelectable(f, b);
        listeners(f, "onClick", &b.onClick);
        f.done();
    }

    void applySlider(Fields f, Node& n) {
        Slider& s = make<Slider>(n);
        applySelectable(f, s);
        // "value" falls back to the minimum, so a slider from 10 to 20 without a value starts at
        // 10.
        float lo = f.number("min", 0), hi = f.number("max", 1);
        s.setWholeNumbers(f.boolean("wholeNumbers", false));
        s.setMinValue(lo);
        s.setMaxValue(hi);
        // Comes after whole numbers and range, so the value is given to a slider that already has
        // its final limits, and without notifying, since loading is not a change made by the user.
        s.setValueWithoutNotify(f.number("value", lo));
        s.direction = f.choice("direction", Slider::Direction::LeftToRight,
                               {{"leftToRight", Slider::Direction::LeftToRight},
                                {"rightToLeft", Slider::Direction::RightToLeft},
                                {"bottomToTop", Slider::Direction::BottomToTop},
                                {"topToBottom", Slider::Direction::TopToBottom}});
        refer(f, "fillRect", s.fillRect);
        refer(f, "handleRect", s.handleRect);
        listeners(f, "onValueChanged", &s.onValueChanged);
        f.done();
    }

    void applyToggle(Fields f, Node& n) {
        Toggle& t = make<Toggle>(n);
        applySelectable(f, t);
        // Set without notifying; the group is joined later, in the queue, when its component
        // exists and this state is already in place.
        t.setIsOnWithoutNotify(f.boolean("isOn", false));
        if (f.has("graphic")) {
            Node* graphic = &graphicReference(f, "graphic");
            later([&t, graphic] { t.graphic.reset(graphic->object->getComponent<Graphic>()); });
        }
        if (f.has("group")) {
            // Requires the "toggleGroup" key on the target, so a wrong path is reported while
            // checking instead of giving a null group in the build.
            Node* group = &reference(f, "group", "toggleGroup");
            later([&t, group] { t.setGroup(group->object->getComponent<ToggleGroup>()); });
        }
        listeners(f, "onValueChanged", &t.onValueChanged);
        f.done();
    }

    void applyScrollList(Fields f, Node& n) {
        ScrollList& s = make<ScrollList>(n);
        s.axis = f.choice("axis", ScrollList::Axis::Horizontal,
                          {{"horizontal", ScrollList::Axis::Horizontal}, {"vertical", ScrollList::Axis::Vertical}});
        // Fallbacks below are mostly the component's own values, so a change of default in
        // ScrollList carries over to layouts that leave the key out.
        refer(f, "content", s.content);
        s.inertia = f.boolean("inertia", s.inertia);
        s.decelerationRate = f.number("decelerationRate", s.decelerationRate);
        s.snapToItem = f.boolean("snap", s.snapToItem);
        s.snapDuration = f.number("snapDuration", s.snapDuration);
        s.clampToItems = f.boolean("clampToItems", s.clampToItems);
        listeners(f, "onCentered", &s.onCentered);
        f.done();
    }

    void applyEventTrigger(Fields f, Node& n) {
        static constexpr std::pair<const char*, PointerEventType> kinds[] = {
            {"pointerEnter", PointerEventType::PointerEnter}, {"pointerExit", PointerEventType::PointerExit},
            {"pointerDown", PointerEventType::PointerDown},   {"pointerUp", PointerEventType::PointerUp},
            {"pointerClick", PointerEventType::PointerClick}, {"beginDrag", PointerEventType::BeginDrag},
            {"drag", PointerEventType::Drag},                 {"endDrag", PointerEventType::EndDrag},
        };
        EventTrigger& t = make<EventTrigger>(n);
        for (const auto& [key, type] : kinds)
            if (f.has(key)) listeners(f, key, &t.entry(type));
        f.done();
    }

    World& world_;
    std::unique_ptr<Node> root_;
    Node* current_ = nullptr;  // the node being read, for "./" paths
    bool building_ = false;
    std::vector<std::function<void()>> fixups_;
    // Components of the checking pass. They stay until the loader goes, because apply methods hold
    // references into them.
    std::vector<std::unique_ptr<Component>> scratch_;
};

}  // namespace

// The whole check runs before the build starts, so an error in the layout is found before any of
// its objects is made. Returns the root object, or null after logging; `source` only names the
// layout in the log.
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

// The resource path doubles as the source name in messages.
GameObject* loadLayoutResource(World& world, std::string_view resourcePath, Transform* parent) {
    auto text = world.resources().loadText(resourcePath);
    if (!text) {
        log::error("Layout {} not found", resourcePath);
        return nullptr;
    }
    return loadLayout(world, *text, parent, resourcePath);
}

LayoutTemplates::LayoutTemplates() = default;
LayoutTemplates::~LayoutTemplates() = default;

// Made on first use, together with the default resource if there is one. The service is registered
// before loading, so a default that fails to load is logged once and not tried again on later
// calls.
LayoutTemplates& LayoutTemplates::of(World& world) {
    if (auto* t = world.findService<LayoutTemplates>()) return *t;
    auto& t = world.setService(std::make_unique<LayoutTemplates>());
    if (world.resources().exists(kDefaultResource)) t.loadResource(world, kDefaultResource);
    return t;
}

// Adds to the templates already loaded; a name that exists is replaced.
bool LayoutTemplates::load(std::string_view text, std::string_view source) {
    try {
        json j = json::parse(text);
        auto list = j.find("templates");
        if (!j.is_object() || list == j.end() || !list->is_object()) {
            log::error("Layout templates {}: expected {{\"templates\": {{...}}}}", source);
            return false;
        }
        // All entries are tested before the first is stored, so a bad file adds nothing. What is
        // inside a template is looked at only when a layout uses it.
        for (auto it = list->begin(); it != list->end(); ++it)
            if (!it.value().is_object()) {
                log::error("Layout templates {}: template \"{}\" is not an object", source, it.key());
                return false;
            }
        // Kept as text, which expandTemplates parses again at each use.
        for (auto it = list->begin(); it != list->end(); ++it) templates_[it.key()] = it.value().dump();
        return true;
    } catch (const json::exception& e) {
        log::error("Layout templates {}: not valid JSON: {}", source, e.what());
    }
    return false;
}

bool LayoutTemplates::loadResource(World& world, std::string_view resourcePath) {
    auto text = world.resources().loadText(resourcePath);
    if (!text) {
        log::error("Layout templates {} not found", resourcePath);
        return false;
    }
    return load(*text, resourcePath);
}

bool LayoutTemplates::has(std::string_view name) const { return templates_.find(name) != templates_.end(); }

std::vector<std::string> LayoutTemplates::names() const {
    std::vector<std::string> out;
    for (const auto& [name, text] : templates_) out.push_back(name);
    return out;
}

// Copies the text out; `text` is left untouched when there is no such template.
bool LayoutTemplates::find(std::string_view name, std::string& text) const {
    auto it = templates_.find(name);
    if (it == templates_.end()) return false;
    text = it->second;
    return true;
}

LayoutExtensions& LayoutExtensions::of(World& world) { return world.service<LayoutExtensions>(); }

// Adding a key a second time replaces its handler.
bool LayoutExtensions::add(std::string key, Handler handler) {
    if (builtInKey(key)) {
        log::error("Layout key \"{}\" is the loader's own", key);
        return false;
    }
    handlers_[std::move(key)] = std::move(handler);
    return true;
}

// Returns false without a message when the key has no handler. An exception from the handler
// becomes an ordinary refusal with its text, which applyExtensions reports with the node's path.
bool LayoutExtensions::apply(std::string_view key, GameObject* object, const std::string& valueJson,
                             std::string& error) const {
    auto it = handlers_.find(key);
    if (it == handlers_.end() || !it->second) return false;
    try {
        return it->second(object, valueJson, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

}  // namespace engine
