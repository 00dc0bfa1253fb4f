#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// The objects of one loaded scene (or of the persistent set, or of the prefab store), in
// creation order.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;

private:
    friend class World;
    friend class GameObject;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
