#pragma once
// Geometry as plain lists: what the renderer draws and what mesh colliders collide with.
#include <string>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    // Three vertex indices per triangle, clockwise seen from the front.
    std::vector<int> triangles;
};

}  // namespace engine
