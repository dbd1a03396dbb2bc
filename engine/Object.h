#pragma once
// Scene objects and the component base class.
//
// A GameObject is a node of the scene tree: a name, a tag, its own active flag, a local
// position, what a back end draws for it (Visual) and the components it carries. Parents own
// their children; the Engine owns the roots. Lifecycle order is documented in Engine.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace pw {

class Engine;
class GameObject;
struct TypeInfo;

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend constexpr bool operator==(Color, Color) = default;
};

// Which edges of the view an object keeps to. The reference canvas is 1920x1080; a view wider
// than 16:9 (Canvas.h) shows more at both sides, one narrower (down to 4:3) more above and
// below. An object anchored to an edge moves out with it, its children with it, so the HUD
// stays in the corners and the party bar at the bottom. Centre: it stays put. Bits: a corner
// is two of them.
enum class Anchor : std::uint8_t { Center = 0, Left = 1, Right = 2, Top = 4, Bottom = 8 };
constexpr Anchor operator|(Anchor a, Anchor b) { return Anchor(std::uint8_t(a) | std::uint8_t(b)); }
constexpr bool HasEdge(Anchor a, Anchor edge) { return (std::uint8_t(a) & std::uint8_t(edge)) != 0; }

// When an object is drawn, by the nearest button above it: a button's look for "not now" (the
// pause button while a companion waits) beside its usual one.
enum class ShowsWhile : std::uint8_t { Always, Interactable, NotInteractable };

// What a back end draws for an object, in canvas units (1920x1080 reference canvas, origin at
// the centre, y up). The rect is placed so that its pivot sits at the object's world position.
struct Visual {
    Vec2 size{0.0f, 0.0f};     // 0x0: nothing to draw or to hit
    Vec2 pivot{0.5f, 0.5f};    // (0,0) bottom left, (1,1) top right
    std::string sprite;        // asset path below the assets folder; empty for none
    std::optional<Color> color;  // solid fill, or tint of the sprite
    Anchor anchor = Anchor::Center;
    ShowsWhile showsWhile = ShowsWhile::Always;
    // The object and everything below it are drawn this opaque (a panel fading in whole). At 0
    // its buttons take no tap, though its pictures still shield what lies below.
    float opacity = 1.0f;
};

// A weak reference: get() is null once the object it names has been destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* ptr, std::weak_ptr<const void> token) : ptr_(ptr), token_(std::move(token)) {}
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> token_;
};

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Engine& engine() const;
    const TypeInfo& type() const { return *type_; }
    // The registered name this instance was created under (a type may have several).
    const std::string& typeName() const { return *typeName_; }

    // Lifecycle callbacks; see Engine.h for when each runs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The back key (Esc, the Android back key, the web's Escape), offered by Engine::PressBack.
    // Returns whether this component took it; one that does not passes it on.
    virtual bool OnBackPress() { return false; }
    // The player left the game (true) or came back, offered by Engine::SetApplicationPaused.
    virtual void OnApplicationPause(bool /*paused*/) {}

    // A handle that reads as absent once this component is gone or stopped.
    template <class T>
    Weak<T> weakSelf(T* self);
    std::weak_ptr<const void> lifeToken() const { return life_; }

    // Set by the engine when a reference the component requires lost its object: it gets no
    // further callbacks or operations, and its handles read as absent (Engine.h, References).
    bool stopped() const { return stopped_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const std::string* typeName_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_ = false;  // OnEnable ran and OnDisable has not since
    bool stopped_ = false;
    // The three transitions, each written once: a callback runs only on a change, and a
    // stopped component is neither woken nor enabled again.
    void wake() {
        if (awoken_ || stopped_) return;
        awoken_ = true;
        Awake();
    }
    void enable() {
        if (enabled_ || stopped_) return;
        enabled_ = true;
        OnEnable();
    }
    void disable() {
        if (!enabled_) return;
        enabled_ = false;
        OnDisable();
    }
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    Engine& engine() const { return *engine_; }

    // Own flag, whatever the parents say.
    bool activeSelf() const { return activeSelf_; }
    // Own flag and every parent's.
    bool activeInHierarchy() const;
    // Show or hide. Showing an object that becomes active in the hierarchy runs OnEnable at once
    // on it and its active descendants (Awake first for components not yet awoken); hiding runs
    // OnDisable. Setting the flag it already has fires nothing.
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    std::span<const std::unique_ptr<GameObject>> children() const { return children_; }
    // Child by slash-separated path below this object ("Panel/RewardDialog"); null if absent.
    GameObject* Find(std::string_view path) const;
    // Path from the scene root, "Canvas/Bar/Ts".
    std::string path() const;

    std::span<const std::unique_ptr<Component>> components() const { return components_; }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // By registered name; any of the type's names matches.
    Component* GetComponent(std::string_view typeName) const;

    Vec3 localPosition;
    Visual visual;
    // World position: the sum of the local positions up to the root.
    Vec3 worldPosition() const;

    // Marked by Engine::Destroy; gone at the end of the frame.
    bool destroyed() const { return destroyed_; }
    bool keptAcrossLoads() const { return kept_; }
    Weak<GameObject> weak() { return {this, life_}; }
    std::weak_ptr<const void> lifeToken() const { return life_; }

    // Building the tree (scene loading, tests). A child added to an active parent does not fire
    // callbacks: the loader runs them in file order once the tree is complete.
    GameObject& AddChild(std::unique_ptr<GameObject> child);
    Component& AddComponent(std::unique_ptr<Component> component, const TypeInfo& type,
                            const std::string& typeName);
    // Sets the flag without callbacks; for building a tree before it is live.
    void setActiveSilently(bool active) { activeSelf_ = active; }

private:
    friend class Engine;
    void fireEnable();   // this object and active descendants, pre-order
    void fireDisable();
    // Part of the engine's tree (a root added by the engine, or below one).
    bool live() const;

    Engine* engine_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    bool live_ = false;          // roots only: set once the engine owns the tree
    bool destroyFired_ = false;  // OnDisable/OnDestroy already ran
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

// The object at a slash path below `level` (objects marked for destruction are not there); null
// if a step is missing. Paths are followed this one way (engine/Path.h).
GameObject* FindIn(std::span<const std::unique_ptr<GameObject>> level, std::string_view path);

template <class T>
Weak<T> Component::weakSelf(T* self) {
    return {self, life_};
}

}  // namespace pw
