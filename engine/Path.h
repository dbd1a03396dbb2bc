#pragma once
// Slash paths ("Canvas/Bar/Ts"), followed one way everywhere: in a scene file before it is
// built, from the engine's roots and below an object. Each step takes the first node of that
// name that is present; an empty step finds nothing.

#include <memory>
#include <string>
#include <string_view>

namespace pw {

namespace detail {
template <class T>
T& PathNode(T& node) { return node; }
template <class T>
T& PathNode(const std::unique_ptr<T>& node) { return *node; }
}  // namespace detail

// From the nodes of `level`: `name(node)` is a node's name, `children(node)` its children (a
// range like `level`), `present(node)` false for a node that no longer counts (destroyed).
// Null when a step is missing.
template <class Range, class Name, class Children, class Present>
auto FollowPath(const Range& level, std::string_view path, const Name& name, const Children& children,
                const Present& present) -> decltype(&detail::PathNode(*std::begin(level))) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part.empty()) return nullptr;
    for (const auto& entry : level) {
        auto& node = detail::PathNode(entry);
        if (!present(node) || name(node) != part) continue;
        if (slash == std::string_view::npos) return &node;
        return FollowPath(children(node), path.substr(slash + 1), name, children, present);
    }
    return nullptr;
}

// A path from the scene root: a leading "/" is allowed.
inline std::string_view FromSceneRoot(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

}  // namespace pw
