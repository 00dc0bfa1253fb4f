/*
 * Turns a JSON description of a model into a tree of game objects. Reader walks the JSON
 * recursively, checks keys, types and ranges, and fills ModelPart values; a problem is thrown as
 * Invalid and fromJson turns it into one error text, so a bad description yields no model at all.
 * ModelBuilder then walks the parts depth first and creates one object per part under its parent.
 * Meshes and materials are cached under a key string made from their description, so equal
 * descriptions share one. Parse results are kept per resource path, failures included.
 */
#include "engine/render/ModelBuilder.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

using nlohmann::json;

namespace {

// Thrown inside the reader only; fromJson turns it into the error text.
struct Invalid {
    // Path of the offending value, grown on the way down, such as
    // "parts[0](arm).children[1].name".
    std::string where;
    std::string what;
};

class Reader {
public:
    // The counter belongs to the caller and must outlive the reader.
    explicit Reader(int& partCount) : parts_(partCount) {}

    // The limit is tested on the double, before narrowing to float; 1e7 itself still passes.
    static float number(const json& v, const std::string& where) {
        if (!v.is_number()) throw Invalid{where, "expected a number"};
        double d = v.get<double>();
        if (!std::isfinite(d) || std::abs(d) > 1e7) throw Invalid{where, "number out of range"};
        return static_cast<float>(d);
    }
    // A value written as 3.0 is refused, since the JSON library stores it as a float. The range is
    // tested in long long before narrowing, so 4294967299 is rejected rather than wrapping to 3.
    // Both bounds are inclusive.
    static int integer(const json& v, const std::string& where, int lo, int hi) {
        if (!v.is_number_integer()) throw Invalid{where, "expected an integer"};
        long long i = v.get<long long>();
        if (i < lo || i > hi) throw Invalid{where, fmt::format("expected {} to {}", lo, hi)};
        return static_cast<int>(i);
    }
    static bool boolean(const json& v, const std::string& where) {
        if (!v.is_boolean()) throw Invalid{where, "expected true or false"};
        return v.get<bool>();
    }
    static std::string text(const json& v, const std::string& where) {
        if (!v.is_string()) throw Invalid{where, "expected a string"};
        return v.get<std::string>();
    }
    // [x, y] or [x, y, z]; the missing z is `z`.
    static Vector3 vector(const json& v, const std::string& where, bool allowTwo, float z = 0) {
        if (!v.is_array() || v.size() < (allowTwo ? 2u : 3u) || v.size() > 3)
            throw Invalid{where, allowTwo ? "expected [x, y] or [x, y, z]" : "expected [x, y, z]"};
        return {number(v[0], where + "[0]"), number(v[1], where + "[1]"), v.size() > 2 ? number(v[2], where + "[2]") : z};
    }
    // Exactly two elements; unlike vector(), nothing is filled in.
    static Vector2 pair(const json& v, const std::string& where) {
        if (!v.is_array() || v.size() != 2) throw Invalid{where, "expected [x, y]"};
        return {number(v[0], where + "[0]"), number(v[1], where + "[1]")};
    }
    // A list of three channels gets alpha 1. Anything that isn't a list must be a hex string, so a
    // plain number fails in text() with "expected a string". A bad channel is reported under the
    // colour's own path, without its index.
    static Color color(const json& v, const std::string& where) {
        if (v.is_array()) {
            if (v.size() < 3 || v.size() > 4) throw Invalid{where, "expected [r, g, b] or [r, g, b, a]"};
            Color c(number(v[0], where), number(v[1], where), number(v[2], where), v.size() > 3 ? number(v[3], where) : 1);
            for (float ch : {c.r, c.g, c.b, c.a})
                if (ch < 0 || ch > 1) throw Invalid{where, "colour channels lie in 0..1"};
            return c;
        }
        std::optional<Color> c = Color::fromHex(text(v, where));
        if (!c) throw Invalid{where, "expected \"#rrggbb\" or \"#rrggbbaa\""};
        return *c;
    }

    // Reads one part and, through parts(), its whole subtree. Optional keys that are absent leave
    // the default of the ModelPart, ShapeDescription or ModelMaterial field in place.
    ModelPart part(const json& p, const std::string& where, int depth) {
        if (!p.is_object()) throw Invalid{where, "expected an object"};
        // Top-level parts have depth 1, and depth kMaxDepth is still allowed. The limit also
        // bounds the recursion of flattenInto() and buildPart() for models that came from JSON.
        if (depth > ModelDescription::kMaxDepth) throw Invalid{where, "parts nested too deep"};
        // One count runs over all nesting levels. It is raised before the test, so exactly
        // kMaxParts parts pass.
        if (++parts_ > ModelDescription::kMaxParts) throw Invalid{where, "too many parts"};
        // A misspelt key becomes an error instead of a silently used default. A new key must be
        // added here, and also to the list for shapeless parts below if it concerns the surface.
        static const std::set<std::string, std::less<>> known = {
            "name", "shape", "size", "segments", "rings", "inner", "arc", "position", "rotation", "scale",
            "color", "texture", "textureSize", "tiling", "offset", "material", "lit", "queue", "shadows",
            "visible", "active", "children"};
        for (const auto& [key, value] : p.items())
            if (!known.count(key)) throw Invalid{where + "." + key, "unknown key"};

        ModelPart out;
        // The JSON value is const here, and operator[] with a missing key is undefined on a const
        // object, so each optional or required key is tested with contains() first.
        if (!p.contains("name")) throw Invalid{where + ".name", "missing"};
        out.name = text(p["name"], where + ".name");
        // Paths are joined with "/", so a part named "a/b" would read the same as a part "b" under
        // "a".
        if (out.name.empty() || out.name.find('/') != std::string::npos)
            throw Invalid{where + ".name", "a part needs a name without \"/\""};
        // From here on errors carry the part's name as well as its index.
        std::string at = where + "(" + out.name + ")";

        if (p.contains("shape")) {
            std::string kind = text(p["shape"], at + ".shape");
            auto k = primitiveKindFromName(kind);
            if (!k) throw Invalid{at + ".shape", "unknown shape \"" + kind + "\""};
            ShapeDescription desc;
            desc.kind = *k;
            // Only a quad may leave out the third size: [2, 3] becomes (2, 3, 0).
            if (p.contains("size")) desc.size = vector(p["size"], at + ".size", *k == PrimitiveKind::Quad);
            if (p.contains("segments")) desc.segments = integer(p["segments"], at + ".segments", 3, 256);
            if (p.contains("rings")) desc.rings = integer(p["rings"], at + ".rings", 2, 256);
            if (p.contains("inner")) desc.inner = number(p["inner"], at + ".inner");
            if (p.contains("arc")) desc.arc = number(p["arc"], at + ".arc");
            // The checks above look at one value at a time; this one sees the finished description
            // with its defaults, so its error names the part and not a key.
            if (auto why = checkPrimitive(desc)) throw Invalid{at, *why};
            out.shape = desc;
        } else {
            // buildPart() gives a shapeless part no mesh and no renderer, so these settings would
            // have no effect; they are refused rather than dropped.
            for (const char* key : {"size", "segments", "rings", "inner", "arc", "color", "texture", "textureSize",
                                    "tiling", "offset", "material", "lit", "queue", "shadows", "visible"})
                if (p.contains(key)) throw Invalid{at + "." + key, "a joint without a shape has no surface"};
        }
        if (p.contains("position")) out.position = vector(p["position"], at + ".position", false);
        if (p.contains("rotation")) out.rotation = vector(p["rotation"], at + ".rotation", false);
        if (p.contains("scale")) {
            const json& s = p["scale"];
            // A single number scales all three axes alike.
            if (s.is_number()) {
                float f = number(s, at + ".scale");
                out.scale = {f, f, f};
            } else {
                out.scale = vector(s, at + ".scale", false);
            }
        }
        ModelMaterial& m = out.material;
        if (p.contains("color")) m.color = color(p["color"], at + ".color");
        if (p.contains("texture")) {
            m.texture = text(p["texture"], at + ".texture");
            // An empty name means "no texture" in Material, which is expressed here by leaving the
            // key out.
            if (m.texture.empty()) throw Invalid{at + ".texture", "empty texture name"};
        }
        if (p.contains("textureSize")) {
            const json& ts = p["textureSize"];
            if (!ts.is_array() || ts.size() != 2) throw Invalid{at + ".textureSize", "expected [width, height]"};
            m.textureWidth = integer(ts[0], at + ".textureSize[0]", 1, 8192);
            m.textureHeight = integer(ts[1], at + ".textureSize[1]", 1, 8192);
        }
        if (p.contains("tiling")) m.tiling = pair(p["tiling"], at + ".tiling");
        if (p.contains("offset")) m.offset = pair(p["offset"], at + ".offset");
        if (p.contains("material")) {
            m.name = text(p["material"], at + ".material");
            if (m.name.empty()) throw Invalid{at + ".material", "empty material name"};
        }
        if (p.contains("lit")) m.lit = boolean(p["lit"], at + ".lit");
        // Values from Material::kTransparentQueue (3000) up make the surface count as transparent.
        if (p.contains("queue")) m.queue = integer(p["queue"], at + ".queue", 0, 5000);
        if (p.contains("shadows")) out.castShadows = boolean(p["shadows"], at + ".shadows");
        if (p.contains("visible")) out.visible = boolean(p["visible"], at + ".visible");
        if (p.contains("active")) out.active = boolean(p["active"], at + ".active");
        if (p.contains("children")) out.children = parts(p["children"], at + ".children", depth + 1);
        return out;
    }

    // Names must differ among siblings only: "arm/hand" and "leg/hand" can coexist, because the
    // set is new for each list. An empty list is accepted here; fromJson() refuses it at the top
    // level.
    std::vector<ModelPart> parts(const json& list, const std::string& where, int depth) {
        if (!list.is_array()) throw Invalid{where, "expected a list of parts"};
        std::vector<ModelPart> out;
        std::set<std::string, std::less<>> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            ModelPart p = part(list[i], fmt::format("{}[{}]", where, i), depth);
            // Animation curves and the scene find parts by path, so a path must name one part.
            if (!names.insert(p.name).second) throw Invalid{fmt::format("{}[{}]", where, i), "\"" + p.name + "\" twice"};
            out.push_back(std::move(p));
        }
        return out;
    }

private:
    int& parts_;
};

// Lists a parent before its children, with paths such as "body/arm/hand". The pointers refer into
// the given vectors, so they hold only while the model lives and its part lists are unchanged.
void flattenInto(const std::vector<ModelPart>& parts, const std::string& prefix,
                 std::vector<std::pair<std::string, const ModelPart*>>& out) {
    for (const ModelPart& p : parts) {
        std::string path = prefix.empty() ? p.name : prefix + "/" + p.name;
        out.emplace_back(path, &p);
        flattenInto(p.children, path, out);
    }
}

}  // namespace

// Must contain each field that ModelBuilder::material() copies; a field left out would make
// differing descriptions share one material. Unnamed, white, untextured, size 0x0, tiling 1,1,
// offset 0,0, lit, queue 2000 gives "|1,1,1,1||0x0|1,1|0,0|true|2000". Shadows and visibility are
// absent because they are set on the renderer.
std::string ModelMaterial::key() const {
    return fmt::format("{}|{},{},{},{}|{}|{}x{}|{},{}|{},{}|{}|{}", name, color.r, color.g, color.b, color.a, texture,
                       textureWidth, textureHeight, tiling.x, tiling.y, offset.x, offset.y, lit, queue);
}

// A label, not an identity: materials that differ only in tiling get the same one. Colour bytes
// 255, 128, 0 give "#ff8000", and alpha is appended only when it isn't 255, as in "#ff800040" for
// 64.
std::string ModelMaterial::displayName() const {
    if (!name.empty()) return name;
    Color32 c = color.toColor32();
    std::string hex = fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
    if (c.a != 255) hex += fmt::format("{:02x}", c.a);
    return texture.empty() ? hex : texture + " " + hex;
}

// `source` only serves the message. `error` may be null and is written only on failure.
std::optional<ModelDescription> ModelDescription::fromJson(std::string_view text, std::string_view source,
                                                           std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<ModelDescription> {
        if (error) *error = fmt::format("model {}: {}", source, why);
        return std::nullopt;
    };
    // With exceptions switched off, a syntax error comes back as a discarded value.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object()) return fail("expected an object");
    try {
        for (const auto& [key, value] : root.items())
            if (key != "version" && key != "name" && key != "notes" && key != "parts")
                throw Invalid{key, "unknown key"};
        if (!root.contains("version") || Reader::integer(root["version"], "version", 0, 1 << 20) != kVersion)
            throw Invalid{"version", fmt::format("expected version {}", kVersion)};
        ModelDescription out;
        if (!root.contains("name")) throw Invalid{"name", "missing"};
        out.name = Reader::text(root["name"], "name");
        if (out.name.empty()) throw Invalid{"name", "empty name"};
        // Checked to be a string, then discarded; notes don't reach the model.
        if (root.contains("notes")) Reader::text(root["notes"], "notes");
        if (!root.contains("parts")) throw Invalid{"parts", "missing"};
        int count = 0;
        Reader reader(count);
        out.parts = reader.parts(root["parts"], "parts", 1);
        if (out.parts.empty()) throw Invalid{"parts", "a model needs at least one part"};
        return out;
    } catch (const Invalid& bad) {
        return fail(bad.where + ": " + bad.what);
    }
}

std::vector<std::pair<std::string, const ModelPart*>> ModelDescription::flatten() const {
    std::vector<std::pair<std::string, const ModelPart*>> out;
    flattenInto(parts, "", out);
    return out;
}

ModelBuilder& ModelBuilder::of(World& world) { return world.service<ModelBuilder>(world); }

// The returned mesh is shared by all parts with an equal shape, so changing its lists changes them
// all, including parts built later from the cache.
std::shared_ptr<Mesh> ModelBuilder::mesh(const ShapeDescription& desc) {
    std::string key = desc.key();
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    auto made = std::make_shared<Mesh>(makePrimitive(desc));
    meshes_.emplace(std::move(key), made);
    return made;
}

// Shared like the meshes: a change to the returned material shows on all parts with the same key
// and stays in the cache under the old key. MeshRenderer::material() gives one renderer its own
// copy.
std::shared_ptr<Material> ModelBuilder::material(const ModelMaterial& desc) {
    std::string key = desc.key();
    auto it = materials_.find(key);
    if (it != materials_.end()) return it->second;
    auto m = std::make_shared<Material>(desc.displayName());
    m->color = desc.color;
    m->mainTexture = desc.texture;
    m->mainTextureWidth = desc.textureWidth;
    m->mainTextureHeight = desc.textureHeight;
    m->mainTextureScale = desc.tiling;
    m->mainTextureOffset = desc.offset;
    m->renderQueue = desc.queue;
    m->lit = desc.lit;
    materials_.emplace(std::move(key), m);
    return m;
}

// Position, rotation and scale are local to the parent part. The part is deactivated last, once
// its components and children exist.
void ModelBuilder::buildPart(const ModelPart& part, Transform& parent, bool asPrefab) {
    GameObject& go = asPrefab ? world_->createPrefab(part.name, &parent) : world_->createObject(part.name, &parent);
    Transform& t = go.transform();
    t.setLocalPosition(part.position);
    t.setLocalEulerAngles(part.rotation);
    t.setLocalScale(part.scale);
    if (part.shape) {
        go.addComponent<MeshFilter>().sharedMesh = mesh(*part.shape);
        auto& renderer = go.addComponent<MeshRenderer>();
        renderer.sharedMaterial = material(part.material);
        renderer.castShadows = part.castShadows;
        // Hides this part's own surface only; the object stays active and its children are still
        // built with their own settings.
        if (!part.visible) renderer.setEnabled(false);
    }
    for (const ModelPart& child : part.children) buildPart(child, t, asPrefab);
    if (!part.active) go.setActive(false);
}

// The root carries the model's name and has no shape of its own. The paths from flatten() start
// below it and don't include that name.
GameObject& ModelBuilder::build(const ModelDescription& model, Transform* parent, bool asPrefab) {
    GameObject& root = asPrefab ? world_->createPrefab(model.name, parent) : world_->createObject(model.name, parent);
    for (const ModelPart& part : model.parts) buildPart(part, root.transform(), asPrefab);
    return root;
}

GameObject* ModelBuilder::buildJson(std::string_view text, std::string_view source, Transform* parent, bool asPrefab) {
    std::string error;
    auto model = ModelDescription::fromJson(text, source, &error);
    if (!model) {
        log::error("{}", error);
        return nullptr;
    }
    return &build(*model, parent, asPrefab);
}

// Loads and parses a path on first request. A failure is stored as an empty optional, so a missing
// or invalid model is logged once and later calls return null without reading it again.
const ModelDescription* ModelBuilder::description(std::string_view resourcePath) {
    auto it = descriptions_.find(resourcePath);
    if (it == descriptions_.end()) {
        std::optional<ModelDescription> model;
        if (auto text = world_->resources().loadText(resourcePath)) {
            std::string error;
            model = ModelDescription::fromJson(*text, resourcePath, &error);
            if (!model) log::error("{}", error);
        } else {
            log::error("model {}: not found", resourcePath);
        }
        it = descriptions_.emplace(std::string(resourcePath), std::move(model)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// The description is reused between calls, but each call builds a new tree of objects.
GameObject* ModelBuilder::load(std::string_view resourcePath, Transform* parent, bool asPrefab) {
    const ModelDescription* model = description(resourcePath);
    return model ? &build(*model, parent, asPrefab) : nullptr;
}

}  // namespace engine
