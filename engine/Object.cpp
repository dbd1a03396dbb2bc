/*
 * Objects own their children and components, and find out whether they are shown or live by
 * walking up the parent pointers. Showing or hiding a live object sends calls down its tree, while
 * a tree that is not live changes silently. Those calls may change the tree, so the loops go by
 * index, and the showing ones check the state again before each step.
 */
#include "engine/Object.h"

#include <cassert>

#include "engine/Engine.h"
#include "engine/Path.h"
#include "engine/Registry.h"

namespace pw {

Engine& Component::engine() const { return owner_->engine(); }

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Weak references go null before any part of the object is torn down.
    life_.reset();
    for (auto& c : components_) c->life_.reset();
    children_.clear();
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

// Only the root's flag counts, so a subtree becomes live by being attached to a live tree.
bool GameObject::live() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->live_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    if (!live()) return;
    engine_->structureChanged();
    // Under a hidden parent only the flag changes; fireEnable reads it when the parent is shown.
    if (!parentActive || destroyed_) return;
    Engine::BusyScope busy(*engine_);
    if (active)
        fireEnable();
    else
        fireDisable();
}

// All components wake before the first is enabled, so an enable callback finds its siblings awake.
// Children follow their parent.
void GameObject::fireEnable() {
    // Indexes, not iterators: callbacks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // An earlier callback may have hidden or destroyed this object, or hidden an ancestor; the
        // rest is then skipped.
        if (destroyed_ || !activeInHierarchy()) return;
        components_[i]->wake();
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (destroyed_ || !activeInHierarchy()) return;
        // A callback may have shown this object already (a sibling's OnEnable showing it).
        components_[i]->enable();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (destroyed_ || !activeInHierarchy()) return;
        GameObject& child = *children_[i];
        if (child.activeSelf_ && !child.destroyed_) child.fireEnable();
    }
}

// Has no activity check, because activeSelf_ is already false on the object being hidden. Children
// hidden on their own are passed over.
void GameObject::fireDisable() {
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->disable();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GameObject& child = *children_[i];
        if (child.activeSelf_ && !child.destroyed_) child.fireDisable();
    }
}

GameObject* FindIn(std::span<const std::unique_ptr<GameObject>> level, std::string_view path) {
    return FollowPath(
        level, path, [](const GameObject& o) -> const std::string& { return o.name(); },
        [](const GameObject& o) { return o.children(); }, [](const GameObject& o) { return !o.destroyed(); });
}

GameObject* GameObject::Find(std::string_view path) const { return FindIn(children_, path); }

// The root's name is included: "door" in "room" in the root "hall" gives "hall/room/door".
std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->type_ && c->type_->hasName(typeName)) return c.get();
    return nullptr;
}

// Offsets are simply summed: (1, 2, 0) under a root at (10, 0, 5) gives (11, 2, 5).
Vec3 GameObject::worldPosition() const {
    Vec3 p = localPosition;
    for (const GameObject* o = parent_; o; o = o->parent_) p += o->localPosition;
    return p;
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
    assert(child && !child->parent_ && "AddChild takes a fresh object; build a new one instead");
    child->parent_ = this;
    GameObject& ref = *child;
    children_.push_back(std::move(child));
    // Unlike AddComponent, this wakes and enables nothing in what was added.
    if (live()) engine_->structureChanged();
    return ref;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo& type,
                                    const std::string& typeName) {
    assert(component && !component->owner_ && "a component belongs to one object");
    component->owner_ = this;
    // Type and name are kept by address, so both must outlive the component.
    component->type_ = &type;
    component->typeName_ = &typeName;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (live()) {
        engine_->structureChanged();
        // Added by code to a running object: it wakes up as if it had been there when shown.
        if (!destroyed_ && activeInHierarchy()) {
            Engine::BusyScope busy(*engine_);
            ref.wake();
            // Checked again because waking may have hidden or destroyed the object.
            if (!destroyed_ && activeInHierarchy()) ref.enable();
        }
    }
    return ref;
}

}  // namespace pw
