#pragma once
// Field kinds: every type a component may store and a scene file may set, in one table. A row
// says, for its kind, what a scene file gives, how that is read and assigned, how tools print
// it and how a tool's text line sets it. To add a kind: a FieldKind, its C++ type in KindOf
// below, and its row in FieldKinds.cpp (the row count is checked against FieldKind::Count).
//
// A reference is a path from the scene root in the file, resolved once the scene is built: to
// the object (GameObject*), or to the component registered under a given name that the object
// carries (a pointer to that component's class, which names itself with `kTypeName`).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"

namespace pw {

// A button binding stored in a scene file: on click, call operation `op` of the component
// registered as `component` on the object at scene path `target`.
struct Binding {
    std::string target;     // object path from the scene root
    std::string component;  // registered component name
    std::string op;         // registered operation name
};

// An image asset named by path below the assets folder; no operation of the game draws it.
struct Sprite {
    std::string path;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Color,
    Sprite,
    Object,        // GameObject*
    ComponentRef,  // T*: the component registered as T::kTypeName on the object at the path
    Bindings,      // std::vector<Binding>
    Count
};

struct FieldFlags {
    bool required = false;   // reference fields: a scene that leaves it empty fails to load
    std::string_view needs;  // Object fields: component the referenced object must carry
    bool sound = false;      // String fields: the path of a sound asset (`check` opens it)
};
inline constexpr FieldFlags kSoundAsset{false, {}, true};
inline constexpr FieldFlags kRequired{true, {}};

struct FieldInfo {
    std::string_view name;
    FieldKind kind;
    FieldFlags flags;
    void* (*address)(Component&);
    // References: the registered component the object at the path must carry (ComponentRef:
    // the one stored; Object: flags.needs, empty for any object).
    std::string_view component;
    // ComponentRef: the stored pointer as a Component, and storing one (null, or a component
    // of the field's class; anything else stores null).
    Component* (*readRef)(Component&) = nullptr;
    void (*writeRef)(Component&, Component*) = nullptr;

    template <class V>
    V& get(Component& c) const { return *static_cast<V*>(address(c)); }
    bool isReference() const { return kind == FieldKind::Object || kind == FieldKind::ComponentRef; }
    // What a reference field points at: the object, or the referenced component. Null for
    // none. Never stale: the engine empties a reference before what it points at is freed
    // (Engine.h, References).
    const void* referenced(Component& c) const;
};

// The object a reference field points at (for a component, the object carrying it); null when
// the field is empty or not a reference.
GameObject* ReferencedObject(const FieldInfo& field, Component& owner);
// A field's value as tools print it (`print`, recordings' `expect` lines, the inspector).
std::string FormatField(Component& owner, const FieldInfo& field);
void ClearReference(const FieldInfo& field, Component& owner);

// A value as read from a scene file (references and sprites hold their path string).
using FieldData = std::variant<bool, int, float, std::string, Color, std::vector<Binding>>;

// [SECTION] The table

struct FieldKindRow {
    FieldKind kind;
    std::string_view expects;  // in a scene file, for messages: "a bool"
    // A scene file's value; nullopt when it is not of the kind. Problems beyond "not of the
    // kind" (a binding's missing key) are appended to `problems`.
    std::optional<FieldData> (*read)(const nlohmann::json& value, std::vector<std::string>& problems);
    // Stores a value read from a file. References get their resolved object (or null) in
    // `target` instead of the path.
    void (*assign)(const FieldInfo& f, Component& c, const FieldData& value, GameObject* target);
    // As tools print it. References print the path of the object (for a component, of the
    // object carrying it), "none", or "destroyed" while that object is marked for destruction
    // (until the end of the frame, when the engine empties the reference).
    std::string (*print)(const FieldInfo& f, Component& c);
    // A tool's text ("true", "12", "0.5"); null for kinds a text line cannot set.
    std::optional<FieldData> (*parse)(std::string_view text);
    std::string_view parseExpects;  // for messages: "true or false"; empty when parse is null
};

const FieldKindRow& KindRow(FieldKind kind);

// [SECTION] Text forms shared by the rows and tools

std::string FormatFloat(float value);  // "%g"
std::optional<bool> ParseBool(std::string_view text);  // exactly "true" or "false"
// The whole text, no blanks or '+'; floats must be finite.
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<std::uint64_t> ParseCount(std::string_view text);
// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseColor(std::string_view text);
// `"text"`, for messages.
std::string InQuotes(std::string_view text);
// What a JSON value is, for messages: "a bool", "an array".
const char* DescribeJson(const nlohmann::json& value);

// [SECTION] From a member's C++ type to its kind

namespace detail {
template <class>
struct MemberTraits;
template <class C, class M>
struct MemberTraits<M C::*> {
    using Type = M;
};

template <class M>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<M, bool>) return FieldKind::Bool;
    else if constexpr (std::is_same_v<M, int>) return FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>) return FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<M, Color>) return FieldKind::Color;
    else if constexpr (std::is_same_v<M, Sprite>) return FieldKind::Sprite;
    else if constexpr (std::is_same_v<M, GameObject*>) return FieldKind::Object;
    else if constexpr (std::is_pointer_v<M> && std::is_base_of_v<Component, std::remove_pointer_t<M>>)
        return FieldKind::ComponentRef;
    else if constexpr (std::is_same_v<M, std::vector<Binding>>) return FieldKind::Bindings;
    else static_assert(sizeof(M) == 0, "field type the registry cannot store in a scene");
}

// The FieldInfo of member `Member` of component class T.
template <class T, auto Member>
FieldInfo MakeField(std::string_view name, FieldFlags flags) {
    using M = typename MemberTraits<decltype(Member)>::Type;
    FieldInfo f{name, KindOf<M>(), flags,
                [](Component& c) -> void* { return &(static_cast<T&>(c).*Member); }, flags.needs};
    if constexpr (KindOf<M>() == FieldKind::ComponentRef) {
        using Target = std::remove_pointer_t<M>;
        static_assert(std::is_convertible_v<decltype(Target::kTypeName), std::string_view>,
                      "a component a field points at names itself: static constexpr kTypeName, "
                      "the name it registers under");
        f.component = Target::kTypeName;
        f.readRef = [](Component& c) -> Component* { return static_cast<T&>(c).*Member; };
        f.writeRef = [](Component& c, Component* target) {
            static_cast<T&>(c).*Member = dynamic_cast<Target*>(target);
        };
    }
    return f;
}
}  // namespace detail

}  // namespace pw
