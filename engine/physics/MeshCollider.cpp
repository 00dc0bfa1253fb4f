#include "engine/physics/MeshCollider.h"

// The collider is plain data until the physics world reads it; this file keeps the class in
// the engine library so that the back-end can grow here without touching callers.
