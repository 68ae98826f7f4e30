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
    ++componentCount;
    added.push_back(c);
}

namespace {

bool RunsBefore(const Component* a, const Component* b) { return a->ExecutionOrderCaptured() < b->ExecutionOrderCaptured(); }

// Merges `fresh` (in creation order, every entry newer than any in `list`) into `list`, keeping it
// sorted by (execution order, sequence).
void MergeSorted(std::vector<Component*>& list, std::vector<Component*>& fresh) {
    if (fresh.empty()) return;
    std::stable_sort(fresh.begin(), fresh.end(), RunsBefore);
    const size_t middle = list.size();
    list.insert(list.end(), fresh.begin(), fresh.end());
    std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(middle), list.end(), RunsBefore);
    fresh.clear();
}

bool DrawsBefore(const Component* a, const Component* b) {
    if (a->guiDepth != b->guiDepth) return a->guiDepth > b->guiDepth;
    if (a->ExecutionOrderCaptured() != b->ExecutionOrderCaptured())
        return a->ExecutionOrderCaptured() < b->ExecutionOrderCaptured();
    return a->Sequence() < b->Sequence();
}

bool Runnable(const Component& c) { return !c.Destroyed() && c.Enabled() && c.Object().ActiveInHierarchy(); }

}  // namespace

void Scene::MergeAdded() {
    if (added.empty()) return;
    std::vector<Component*> starts, fixed, updates, lates, guis;
    for (Component* c : added) {
        if (c->destroyed) continue;
        if (c->hooks == 0) {
            c->started = true;  // nothing of it ever runs in a pass
            continue;
        }
        starts.push_back(c);
        if (c->hooks & kHookFixedUpdate) fixed.push_back(c);
        if (c->hooks & kHookUpdate) updates.push_back(c);
        if (c->hooks & kHookLateUpdate) lates.push_back(c);
        if (c->hooks & kHookGui) guis.push_back(c);
    }
    added.clear();
    MergeSorted(unstarted, starts);
    MergeSorted(fixedList, fixed);
    MergeSorted(updateList, updates);
    MergeSorted(lateList, lates);
    // The GUI order is checked and mended where it is used (a depth may change at any time).
    guiList.insert(guiList.end(), guis.begin(), guis.end());
}

template <typename Fn>
void Scene::ForEachStarted(const std::vector<Component*>& list, Fn&& fn) {
    // By index and size read each time: no pass adds to a list while it runs, but be safe.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->started && Runnable(*c)) fn(*c);
    }
}

void Scene::StartPending() {
    // Start hooks may add components; those start in the same round, up to a sane depth.
    for (int round = 0; round < 8; ++round) {
        MergeAdded();
        bool startedAny = false;
        for (size_t i = 0; i < unstarted.size(); ++i) {
            Component* c = unstarted[i];
            if (c->started || !Runnable(*c)) continue;
            c->started = true;
            startedAny = true;
            if (c->hooks & kHookStart) c->Start();
        }
        if (startedAny) std::erase_if(unstarted, [](const Component* c) { return c->started || c->destroyed; });
        if (added.empty()) return;
    }
}

void Scene::FixedPass() {
    StartPending();
    ForEachStarted(fixedList, [](Component& c) { c.FixedUpdate(); });
}

void Scene::InsertSystem(std::unique_ptr<SceneSystem> system) {
    const SystemOrder order = system->Order();
    auto at = std::upper_bound(systems.begin(), systems.end(), order,
                               [](SystemOrder o, const std::unique_ptr<SceneSystem>& s) { return o < s->Order(); });
    systems.insert(at, std::move(system));
}

void Scene::SystemsFixedStep(float dt) {
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->FixedStep(dt);
}

void Scene::UpdatePass() {
    StartPending();
    ForEachStarted(updateList, [](Component& c) { c.Update(); });
}

void Scene::RunScheduled() {
    scheduler.RunDue(time.Now(), [this](SceneObject& o) { Destroy(&o); });
}

void Scene::LateUpdatePass() {
    ForEachStarted(lateList, [](Component& c) { c.LateUpdate(); });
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

void Scene::SystemsGpuContextLost() {
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->GpuContextLost();
}

void Scene::SystemsAppEvents() {
    for (size_t i = 0; i < systems.size(); ++i) {
        if (input.EnteredBackground()) systems[i]->EnterBackground();
        if (input.EnteredForeground()) systems[i]->EnterForeground();
        if (input.LowMemory()) systems[i]->LowMemory();
    }
}

void Scene::SystemsBackgroundFrame() {
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->BackgroundFrame();
}

void Scene::SortGuiOrder() {
    // Nearly always sorted already: only new components (at the end) or a changed depth move.
    if (std::is_sorted(guiList.begin(), guiList.end(), DrawsBefore)) return;
    // Insertion sort: linear on a list with a few entries out of place.
    for (size_t i = 1; i < guiList.size(); ++i) {
        Component* c = guiList[i];
        size_t j = i;
        for (; j > 0 && DrawsBefore(c, guiList[j - 1]); --j) guiList[j] = guiList[j - 1];
        guiList[j] = c;
    }
}

void Scene::GuiPass() {
    // Components added since the last pass join the order but draw only once they have started:
    // one made during this frame's update gets its start hook next frame, then its GUI.
    MergeAdded();
    SortGuiOrder();
    ForEachStarted(guiList, [](Component& c) { c.OnGUI(); });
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
    listsHaveDead = true;
    --componentCount;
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
    if (listsHaveDead) {
        auto dead = [](const Component* c) { return c->destroyed; };
        for (auto* list : {&unstarted, &fixedList, &updateList, &lateList, &guiList, &added})
            std::erase_if(*list, dead);
        listsHaveDead = false;
    }
    // An object's slot empties only as it goes to the graveyard: with none there, nothing moved.
    if (!graveyard.empty()) {
        std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return o == nullptr; });
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->slot = i;
    }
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
