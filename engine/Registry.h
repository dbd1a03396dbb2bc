#pragma once
// The component registry: every component type registers once, with its names, its stored
// fields (in declaration order) and its public no-argument operations. Scene files, button
// bindings, `partywalk sim` and tools all use this one registration.
//
//   registry.Add<Button>({"Button"})
//       .PW_FIELD(Button, interactable)
//       .PW_FIELD(Button, onClick);
//   registry.Add<Buttonevents>({"Buttonevents", "Buttonevents1", "Buttonevents2"})
//       .PW_FIELD(Buttonevents, buttonPaused, kRequiredButton)
//       .PW_OP(Buttonevents, ButtonSwk);

#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/FieldKinds.h"
#include "engine/Object.h"

namespace pw {

// A value read or written by tools (sim's print and set).
using Value = std::variant<bool, int, float, std::string>;

// A read-only (or settable) value that is not a stored field: statics, properties, enums
// printed by name.
struct PropInfo {
    std::string_view name;
    Value (*get)(const Component&);
    bool (*set)(Component&, const Value&);  // null when read-only; false on a value of the wrong type
};

struct OpInfo {
    std::string_view name;
    void (*invoke)(Component&);
};

struct TypeInfo {
    std::vector<std::string> names;  // names[0] is the canonical one
    // Only the first instance of a run lives: a later one destroys its own object as it wakes
    // (the ad manager). `check` warns of references into such an object.
    bool singleton = false;
    std::vector<FieldInfo> fields;   // declaration order
    std::vector<OpInfo> ops;
    std::vector<PropInfo> props;
    std::unique_ptr<Component> (*create)() = nullptr;

    bool hasName(std::string_view n) const;
    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    const PropInfo* prop(std::string_view n) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    template <auto Member>
    TypeBuilder& field(std::string_view name, FieldFlags flags = {}) {
        info_->fields.push_back(detail::MakeField<T, Member>(name, flags));
        return *this;
    }

    template <auto Fn>
    TypeBuilder& op(std::string_view name) {
        info_->ops.push_back({name, [](Component& c) { (static_cast<T&>(c).*Fn)(); }});
        return *this;
    }

    TypeBuilder& prop(std::string_view name, Value (*get)(const Component&),
                      bool (*set)(Component&, const Value&) = nullptr) {
        info_->props.push_back({name, get, set});
        return *this;
    }

    TypeBuilder& singleton() {
        info_->singleton = true;
        return *this;
    }

    TypeInfo& info() { return *info_; }

private:
    TypeInfo* info_;
};

#define PW_FIELD(T, name, ...) field<&T::name>(#name __VA_OPT__(, ) __VA_ARGS__)
#define PW_OP(T, name) op<&T::name>(#name)

class Registry {
public:
    template <class T>
    TypeBuilder<T> Add(std::initializer_list<std::string_view> names) {
        return Add<T>(std::span<const std::string_view>(names.begin(), names.size()));
    }
    template <class T>
    TypeBuilder<T> Add(std::span<const std::string_view> names) {
        auto info = std::make_unique<TypeInfo>();
        for (auto n : names) info->names.emplace_back(n);
        info->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        TypeInfo& ref = *info;
        add(std::move(info));
        return TypeBuilder<T>(ref);
    }

    // By any of a type's names; null if unknown.
    const TypeInfo* Find(std::string_view name) const;
    std::span<const std::unique_ptr<TypeInfo>> types() const { return types_; }

private:
    void add(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, const TypeInfo*, std::less<>> byName_;
};

}  // namespace pw
