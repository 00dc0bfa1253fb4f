#pragma once
// Draws the object's MeshFilter mesh with a material. Data only: the back-end reads it.
#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    // The material as shared with other renderers. Assigning it drops this renderer's own
    // copy (if material() had made one).
    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own copy of the material, made on first use and named
    // "<name> (Instance)"; from then on it is also the sharedMaterial, so changes to it
    // stay on this renderer. Null (with an error line) when there is no material at all.
    std::shared_ptr<Material> material();

    // True once material() has made a copy and sharedMaterial still points at it.
    bool hasInstance() const { return instance_ && instance_ == sharedMaterial; }

private:
    std::shared_ptr<Material> instance_;
};

}  // namespace engine
