/*
 * Keeps one factory per name, where registering a name again replaces the earlier factory, and
 * builds an object by running the one found on the given scene.
 */
#include "engine/core/Templates.h"

namespace eng {

void Templates::Register(const std::string& name, Factory factory) { factories[name] = std::move(factory); }

void Templates::Unregister(const std::string& name) { factories.erase(name); }

bool Templates::Has(const std::string& name) const { return factories.count(name) != 0; }

SceneObject* Templates::Instantiate(const std::string& name, Scene& scene) const {
    auto it = factories.find(name);
    return it == factories.end() ? nullptr : it->second(scene);
}

}  // namespace eng
