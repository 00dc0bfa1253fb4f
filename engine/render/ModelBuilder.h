#pragma once
// Models as data: a description names a tree of parts, each an empty joint or a primitive
// (engine/render/Primitives.h) with a colour and optionally a texture, and the builder turns
// it into objects with a MeshFilter and a MeshRenderer under one root.
//
// The JSON form (content/models/*.json, read as "models/<name>"):
//
//   { "version": 1, "name": "Kipu", "notes": "free text",
//     "parts": [
//       { "name": "Body", "shape": "sphere", "size": [0.8, 0.8, 0.8], "position": [0, 0.4, 0],
//         "rotation": [0, 0, 0], "scale": [1, 1, 1], "color": "#f2a03d",
//         "children": [
//           { "name": "Face", "shape": "quad", "size": [0.5, 0.3], "texture": "art_kipu_face",
//             "textureSize": [128, 64], "tiling": [0.25, 1], "material": "KipuFace", "lit": false } ] },
//       { "name": "jointController", "scale": [0, 1, 1] } ] }
//
// Part keys: "name" (required; unique among its siblings, no "/"), "shape" (box, sphere,
// cylinder, capsule, cone, wedge, ring, tube, quad; absent: an empty joint), "size",
// "segments", "rings", "inner", "arc" (the primitive), "position", "rotation" (Euler degrees),
// "scale" (a vector or one number), "color" ("#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1),
// "texture" (a texture name), "textureSize" [w, h], "tiling", "offset", "material" (the
// material's name; by default one made from the colour and texture), "lit" (true), "queue"
// (render queue), "shadows" (true), "visible" (true: whether its renderer starts enabled, for
// meshes that a behaviour shows on cue, such as eyelids), "active" (true), "children". Unknown keys are errors, so a
// misspelt key never passes unseen.
//
// Parts with the same primitive and size share one mesh, and parts with the same material
// settings share one material (renderers that need their own take MeshRenderer::material()).
// A description that is not valid builds nothing: one error line names the file and the
// place.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace engine {

class GameObject;
class Transform;
class World;

struct ModelMaterial {
    std::string name;  // empty: named after the colour and texture
    Color color = Color::white();
    std::string texture;
    int textureWidth = 0, textureHeight = 0;
    Vector2 tiling = Vector2::one();
    Vector2 offset = Vector2::zero();
    bool lit = true;
    int queue = Material::kDefaultRenderQueue;

    std::string key() const;
    std::string displayName() const;  // `name`, or the one made up from colour and texture
};

struct ModelPart {
    std::string name;
    std::optional<ShapeDescription> shape;  // none: an empty joint
    Vector3 position = Vector3::zero();
    Vector3 rotation = Vector3::zero();  // Euler degrees
    Vector3 scale = Vector3::one();
    ModelMaterial material;
    bool castShadows = true;
    bool visible = true;  // the renderer starts enabled
    bool active = true;
    std::vector<ModelPart> children;
};

struct ModelDescription {
    static constexpr int kVersion = 1;
    static constexpr int kMaxDepth = 24;
    static constexpr int kMaxParts = 4096;

    std::string name;
    std::vector<ModelPart> parts;

    // The description in a JSON text; nothing (and `error` says why, naming `source`) when
    // it is not valid. Nothing is logged here.
    static std::optional<ModelDescription> fromJson(std::string_view text, std::string_view source,
                                                    std::string* error = nullptr);
    // Every part, depth first, with its path below the root ("Body/Face").
    std::vector<std::pair<std::string, const ModelPart*>> flatten() const;
};

class ModelBuilder {
public:
    explicit ModelBuilder(World& world) : world_(&world) {}
    // The builder of a world (a service of it, created on first use); its meshes and
    // materials are shared by every model built in that world.
    static ModelBuilder& of(World& world);

    // The root object named after the description, with its parts below it, under `parent`
    // (or at the top of the active scene). With `asPrefab` the objects are templates outside
    // every scene, for World::instantiate.
    GameObject& build(const ModelDescription& model, Transform* parent = nullptr, bool asPrefab = false);
    // From JSON text or from a resource path ("models/kipu"); null and one error line when the
    // text is missing or not valid. A resource path is read and checked once per world.
    GameObject* buildJson(std::string_view text, std::string_view source, Transform* parent = nullptr,
                          bool asPrefab = false);
    GameObject* load(std::string_view resourcePath, Transform* parent = nullptr, bool asPrefab = false);
    // The description at a resource path, read once; null (one error line, once) when missing
    // or invalid.
    const ModelDescription* description(std::string_view resourcePath);

    std::shared_ptr<Mesh> mesh(const ShapeDescription& desc);
    std::shared_ptr<Material> material(const ModelMaterial& desc);
    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t materialCount() const { return materials_.size(); }

private:
    void buildPart(const ModelPart& part, Transform& parent, bool asPrefab);

    World* world_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::optional<ModelDescription>, std::less<>> descriptions_;
};

}  // namespace engine
