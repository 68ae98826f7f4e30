#pragma once

#include <functional>
#include <map>
#include <string>

namespace eng {

class Scene;
class SceneObject;

// Named templates: factories registered under a name and instantiated by name. Stands in for
// the optional named assets of the game (a boss model, a network tank); a name that nobody
// registered is a normal result (null), which callers answer with their built-in fallback.
class Templates {
public:
    using Factory = std::function<SceneObject*(Scene&)>;

    void Register(const std::string& name, Factory factory);
    void Unregister(const std::string& name);
    bool Has(const std::string& name) const;
    // Builds a new object from the template, or returns null when the name is not registered.
    SceneObject* Instantiate(const std::string& name, Scene& scene) const;

private:
    std::map<std::string, Factory, std::less<>> factories;
};

}  // namespace eng
