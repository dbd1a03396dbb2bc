/*
 * Exact-name lookups within one component type, and the map from each registered name to its type.
 * The names of a type share one TypeInfo, which the list owns; the map and callers hold plain
 * pointers to it.
 */
#include "engine/Registry.h"

#include <cassert>

namespace pw {


bool TypeInfo::hasName(std::string_view n) const {
    for (const auto& name : names)
        if (name == n) return true;
    return false;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const PropInfo* TypeInfo::prop(std::string_view n) const {
    for (const auto& p : props)
        if (p.name == n) return &p;
    return nullptr;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void Registry::add(std::unique_ptr<TypeInfo> info) {
    assert(!info->names.empty() && "register a type under at least one name");
    for (const auto& n : info->names) {
        // The emplace stands outside the assert because NDEBUG drops an assert's argument, and
        // with it the registration.
        [[maybe_unused]] const bool fresh = byName_.emplace(n, info.get()).second;
        assert(fresh && "component name registered twice; each type registers once per registry");
    }
    // Moving the pointer leaves the TypeInfo in place, so the map's entries stay valid.
    types_.push_back(std::move(info));
}

}  // namespace pw
