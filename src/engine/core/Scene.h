#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace eng {

// Owns every scene object, the clocks, this frame's input, the scheduled work, the named
// templates and the scene's systems (physics, rendering data, audio). It is the explicit context
// that components reach through GetScene().
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active root object, or a child of `parent` with identity local values.
    SceneObject* Create(std::string name, Transform* parent = nullptr);

    // Deferred destroy: carried out at the end of this frame's late update, or after `delaySeconds`
    // of scaled time. Children go with their parent.
    void Destroy(SceneObject* object, double delaySeconds = 0);
    void Destroy(Component* component);
    // Immediate destroy: hooks run and the object is gone from every lookup before this returns.
    void DestroyNow(SceneObject* object);
    void DestroyNow(Component* component);

    // Destroys at once every root object not marked KeepOnClear or KeepOnReload and cancels all
    // scheduled calls and delayed destroys.
    void Clear();
    // Asks for a reload at the end of the frame: every object is destroyed (KeepOnClear too) except
    // the roots marked KeepOnReload, scheduled work is dropped, the clocks restart, then the loaded
    // handlers run. Survivors keep their components, started state and references.
    void RequestReload() { reloadRequested = true; }
    bool ReloadRequested() const { return reloadRequested; }
    void Reload();
    // Handlers survive reloads; they run after every reload (and once when the engine starts).
    void OnLoaded(std::function<void(Scene&)> handler) { loadedHandlers.push_back(std::move(handler)); }
    void NotifyLoaded();

    std::vector<SceneObject*> Roots() const;
    size_t ObjectCount() const;
    // First active object with this name, or null.
    SceneObject* FindObject(std::string_view name) const;
    // Components of type T (or derived) on active objects, by object creation order.
    template <typename T>
    T* Find() const;
    template <typename T>
    std::vector<T*> FindAll() const;

    // False in a run without a window: nothing is ever shown, so the GUI skips its drawing.
    bool HasPicture() const { return hasPicture; }
    void SetHasPicture(bool on) { hasPicture = on; }
    // Frames per second the application paces itself to: 0 unlimited, -1 (the default) the
    // display's refresh rate where the platform knows it, else 60. Survives reloads.
    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
    // Components added and not yet destroyed.
    size_t ComponentCount() const { return componentCount; }

    Time& GetTime() { return time; }
    const Time& GetTime() const { return time; }
    Input& GetInput() { return input; }
    Templates& GetTemplates() { return templates; }
    Scheduler& GetScheduler() { return scheduler; }

    // The scene's system of type T, created on first use.
    template <typename T>
    T& System();
    template <typename T>
    T* FindSystem() const;

    // The passes of one frame, driven by the engine in its frame order.
    void StartPending();
    void FixedPass();
    void SystemsFixedStep(float dt);
    void UpdatePass();
    void RunScheduled();
    void LateUpdatePass();
    void FlushDestroys();
    void SystemsFrameEnd();
    void SystemsBeforeGui();
    void GuiPass();
    void SystemsAfterGui();
    void SystemsDrawOverlay();
    void SystemsGpuContextLost();
    // The application's life-cycle changes of this frame's input, to every system.
    void SystemsAppEvents();
    // An empty frame while the application is in the background, to every system.
    void SystemsBackgroundFrame();

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component* c);
    void MergeAdded();
    void InsertSystem(std::unique_ptr<SceneSystem> system);
    void DestroyObjectTree(SceneObject& o);
    void DestroyComponentHooks(Component& c);
    void Retire(std::unique_ptr<SceneObject> o);
    template <typename Fn>
    static void ForEachStarted(const std::vector<Component*>& list, Fn&& fn);
    void SortGuiOrder();

    Time time;
    Input input;
    Templates templates;
    Scheduler scheduler;
    std::vector<std::unique_ptr<SceneObject>> objects;  // null slots are compacted at FlushDestroys
    // One list per hook, holding only the components whose class overrides it, each sorted by
    // (execution order, sequence); the GUI list by (GUI depth descending, then the same).
    std::vector<Component*> unstarted;
    std::vector<Component*> fixedList, updateList, lateList, guiList;
    std::vector<Component*> added;  // added since the last merge, in creation order
    std::vector<SceneObject*> pendingDestroy;
    std::vector<Component*> pendingComponentDestroy;
    std::vector<std::unique_ptr<SceneObject>> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    std::vector<std::unique_ptr<SceneSystem>> systems;
    std::unordered_map<TypeId, SceneSystem*> systemsByType;
    std::vector<std::function<void(Scene&)>> loadedHandlers;
    uint64_t nextSequence = 0;
    bool listsHaveDead = false;
    bool reloadRequested = false;
    bool hasPicture = true;
    int targetFrameRate = -1;
    size_t componentCount = 0;
};

template <typename T>
T* Scene::Find() const {
    for (const auto& o : objects) {
        if (!o || o->destroyed || !o->ActiveInHierarchy()) continue;
        if (T* t = o->Get<T>()) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Scene::FindAll() const {
    std::vector<T*> out;
    for (const auto& o : objects) {
        if (!o || o->destroyed || !o->ActiveInHierarchy()) continue;
        for (const auto& c : o->components)
            if (T* t = SceneObject::Match<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <typename T>
T& Scene::System() {
    static_assert(std::is_base_of_v<SceneSystem, T>, "systems derive from SceneSystem");
    if (T* existing = FindSystem<T>()) return *existing;
    auto made = std::make_unique<T>(*this);
    T* raw = made.get();
    systemsByType[TypeOf<T>()] = raw;
    InsertSystem(std::move(made));
    return *raw;
}

template <typename T>
T* Scene::FindSystem() const {
    auto it = systemsByType.find(TypeOf<T>());
    return it == systemsByType.end() ? nullptr : static_cast<T*>(it->second);
}

}  // namespace eng
