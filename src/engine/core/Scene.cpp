#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {
Scene::Scene() = default;

Scene::~Scene() {
    // Destroy hooks may still reach the scene's systems, so objects go before systems.
    for (SceneObject* root : Roots()) DestroyObjectTree(*root);
    objects.clear();
    graveyard.clear();
    componentGraveyard.clear();
    systemsByType.clear();
    while (!systems.empty()) systems.pop_back();
}

SceneObject* Scene::Create(std::string name, Transform* parent) {
    objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = objects.back().get();
    o->slot = objects.size() - 1;
    if (parent) o->GetTransform().SetParent(parent, false);
    return o;
}

void Scene::Register(Component* c) {
    c->sequence = nextSequence++;
    added.push_back(c);
}

void Scene::MergeAdded() {
    if (added.empty()) return;
    // Stable by construction: `added` is in creation order and every entry of `live` is older.
    std::stable_sort(added.begin(), added.end(),
                     [](const Component* a, const Component* b) { return a->order < b->order; });
    const size_t middle = live.size();
    live.insert(live.end(), added.begin(), added.end());
    added.clear();
    std::inplace_merge(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(middle), live.end(),
                       [](const Component* a, const Component* b) { return a->order < b->order; });
}

template <typename Fn>
void Scene::ForEachLive(Fn&& fn) {
    for (size_t i = 0; i < live.size(); ++i) {
        Component* c = live[i];
        if (c->destroyed || !c->enabled || !c->object->activeInHierarchy) continue;
        fn(*c);
    }
}

void Scene::StartPending() {
    // Start hooks may add components; those start in the same round, up to a sane depth.
    for (int round = 0; round < 8; ++round) {
        MergeAdded();
        ForEachLive([](Component& c) {
            if (!c.started) {
                c.started = true;
                c.Start();
            }
        });
        if (added.empty()) return;
    }
}

void Scene::FixedPass() {
    StartPending();
    ForEachLive([](Component& c) {
        if (c.started) c.FixedUpdate();
    });
}

void Scene::SystemsFixedStep(float dt) {
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->FixedStep(dt);
}

void Scene::UpdatePass() {
    StartPending();
    ForEachLive([](Component& c) {
        if (c.started) c.Update();
    });
}

void Scene::RunScheduled() {
    scheduler.RunDue(time.Now(), [this](SceneObject& o) { Destroy(&o); });
}

void Scene::LateUpdatePass() {
    ForEachLive([](Component& c) {
        if (c.started) c.LateUpdate();
    });
}

void Scene::SystemsFrameEnd() {
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->FrameEnd();
}

void Scene::SystemsBeforeGui() {
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->BeforeGui();
}

void Scene::SystemsAfterGui() {
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->AfterGui();
}

void Scene::SystemsDrawOverlay() {
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->DrawOverlay();
}

void Scene::GuiPass() {
    MergeAdded();
    std::vector<Component*> order;
    order.reserve(live.size());
    ForEachLive([&](Component& c) { order.push_back(&c); });
    std::stable_sort(order.begin(), order.end(),
                     [](const Component* a, const Component* b) { return a->guiDepth > b->guiDepth; });
    for (Component* c : order)
        if (!c->destroyed && c->enabled && c->object->activeInHierarchy) c->OnGUI();
}

void Scene::Destroy(SceneObject* object, double delaySeconds) {
    if (!object || object->destroyed) return;
    if (delaySeconds > 0) {
        scheduler.DestroyLater(*object, time.Now() + delaySeconds);
        return;
    }
    pendingDestroy.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed) return;
    pendingComponentDestroy.push_back(component);
}

void Scene::DestroyComponentHooks(Component& c) {
    if (c.destroyed) return;
    if (c.enableNotified) {
        c.enableNotified = false;
        c.OnDisable();
    }
    c.destroyed = true;
    c.token->alive = false;
    scheduler.CancelAll(c);
    liveHasDead = true;
    c.OnDestroy();
}

void Scene::DestroyObjectTree(SceneObject& o) {
    if (o.destroyed) return;
    o.destroyed = true;
    o.token->alive = false;
    const auto kids = o.transform.Children();
    for (Transform* child : kids) DestroyObjectTree(child->Object());
    // The memory stays until the end of the frame: a pass may be iterating over its components.
    if (o.slot < objects.size() && objects[o.slot].get() == &o) Retire(std::move(objects[o.slot]));
    // Disable every component first, then destroy them, so no OnDestroy sees a live sibling that
    // is about to go.
    for (size_t i = 0; i < o.components.size(); ++i) {
        Component& c = *o.components[i];
        if (c.enableNotified && !c.destroyed) {
            c.enableNotified = false;
            c.OnDisable();
        }
    }
    for (size_t i = 0; i < o.components.size(); ++i) DestroyComponentHooks(*o.components[i]);
}

void Scene::Retire(std::unique_ptr<SceneObject> o) { graveyard.push_back(std::move(o)); }

void Scene::DestroyNow(SceneObject* object) {
    if (!object || object->destroyed) return;
    DestroyObjectTree(*object);
    object->transform.SetParent(nullptr, false);
}

void Scene::DestroyNow(Component* component) {
    if (!component || component->destroyed) return;
    DestroyComponentHooks(*component);
    auto& list = component->object->components;
    for (auto& slot : list) {
        if (slot.get() == component) {
            componentGraveyard.push_back(std::move(slot));
            break;
        }
    }
    std::erase_if(list, [](const std::unique_ptr<Component>& p) { return p == nullptr; });
}

void Scene::FlushDestroys() {
    // Destroying may queue more (an OnDestroy that destroys another object): loop until quiet.
    while (!pendingDestroy.empty() || !pendingComponentDestroy.empty()) {
        auto objectsNow = std::move(pendingDestroy);
        pendingDestroy.clear();
        auto componentsNow = std::move(pendingComponentDestroy);
        pendingComponentDestroy.clear();
        for (Component* c : componentsNow) DestroyNow(c);
        for (SceneObject* o : objectsNow) DestroyNow(o);
    }
    if (liveHasDead) {
        std::erase_if(live, [](const Component* c) { return c->destroyed; });
        std::erase_if(added, [](const Component* c) { return c->destroyed; });
        liveHasDead = false;
    }
    std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return o == nullptr; });
    for (size_t i = 0; i < objects.size(); ++i) objects[i]->slot = i;
    graveyard.clear();
    componentGraveyard.clear();
}

void Scene::Clear() {
    scheduler.Clear();
    for (SceneObject* root : Roots())
        if (!root->keepOnClear && !root->keepOnReload) DestroyNow(root);
}

void Scene::Reload() {
    reloadRequested = false;
    scheduler.Clear();
    for (SceneObject* root : Roots())
        if (!root->keepOnReload) DestroyNow(root);
    // A survivor's deferred destroy still stands; everything else queued went with the scene.
    std::erase_if(pendingDestroy, [](const SceneObject* o) { return o->destroyed; });
    std::erase_if(pendingComponentDestroy, [](const Component* c) { return c->destroyed; });
    pendingComponentDestroy.clear();
    FlushDestroys();
    time.Reset();
    NotifyLoaded();
}

void Scene::NotifyLoaded() {
    for (size_t i = 0; i < loadedHandlers.size(); ++i) loadedHandlers[i](*this);
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects)
        if (o && !o->destroyed && !o->transform.Parent()) roots.push_back(o.get());
    return roots;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const auto& o : objects)
        if (o && !o->destroyed) n++;
    return n;
}

SceneObject* Scene::FindObject(std::string_view name) const {
    for (const auto& o : objects)
        if (o && !o->destroyed && o->activeInHierarchy && o->name == name) return o.get();
    return nullptr;
}

}  // namespace eng
