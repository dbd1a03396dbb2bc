/*
 * One table, with a row per field kind, drives how component fields are read from scene JSON,
 * stored, printed and parsed from text. A row's reader turns JSON into a FieldData without
 * touching any component, and its assign function then writes that value into the owner.
 * References are read as path strings, but what gets stored is the object the caller passes
 * alongside. The text parsers are usable alone and also fill the table's parse column, so both
 * routes accept the same forms.
 */
#include "engine/FieldKinds.h"

#include <array>
#include <cfloat>  // FLT_MAX
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#if !defined(__cpp_lib_to_chars)
#include <fast_float/fast_float.h>
#endif

namespace pw {

using nlohmann::json;

// The result serves as an identity to compare, as its type is gone. For a ComponentRef it is the
// address of the Component base, so compare it with a Component*, not with a pointer to a derived
// type.
const void* FieldInfo::referenced(Component& c) const {
    if (kind == FieldKind::Object) return get<GameObject*>(c);
    if (kind == FieldKind::ComponentRef) return readRef(c);
    return nullptr;
}

// A component reference answers with the object that carries the component. Null means either an
// empty reference or a field that is not a reference at all. The object may already be marked for
// destruction, so callers that care must ask destroyed().
GameObject* ReferencedObject(const FieldInfo& field, Component& owner) {
    if (field.kind == FieldKind::Object) return field.get<GameObject*>(owner);
    if (field.kind != FieldKind::ComponentRef) return nullptr;
    Component* target = field.readRef(owner);
    return target ? &target->gameObject() : nullptr;
}

// Works for every kind, since the table's static_assert refuses a row without a print function.
std::string FormatField(Component& owner, const FieldInfo& field) {
    return KindRow(field.kind).print(field, owner);
}

// Fields of other kinds are left untouched.
void ClearReference(const FieldInfo& field, Component& owner) {
    if (field.kind == FieldKind::Object) field.get<GameObject*>(owner) = nullptr;
    else if (field.kind == FieldKind::ComponentRef) field.writeRef(owner, nullptr);
}

// [SECTION] Text forms

std::string FormatFloat(float value) {
    char buf[64];
    // Six significant digits: 0.1f prints as "0.1" rather than 0.100000001, but 1234567 prints as
    // "1.23457e+06", so the text does not always read back to the same float.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    return buf;
}

// Exact match only: "True", "1" and text with blanks are refused.
std::optional<bool> ParseBool(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

namespace {

// libc++ (the NDK's C++ library) has no floating-point std::from_chars; fast_float parses the
// same forms (no leading '+' or blanks, "inf" and "nan" accepted and refused below).
template <class N>
auto fromChars(const char* first, const char* last, N& value) {
#if !defined(__cpp_lib_to_chars)
    // The else reaches past the #endif to the return below, so whole numbers use std::from_chars
    // in either build.
    if constexpr (std::is_floating_point_v<N>) return fast_float::from_chars(first, last, value);
    else
#endif
        return std::from_chars(first, last, value);
}

template <class N>
std::optional<N> parseNumber(std::string_view text) {
    N value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = fromChars(text.data(), end, value);
    // The whole text must be used up: "12abc" parses 12 but leaves ptr at 'a', so it is refused. A
    // value too large for N sets ec, and so does "-1" for an unsigned N, which takes no minus
    // sign.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<N>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) { return parseNumber<int>(text); }
std::optional<float> ParseFloat(std::string_view text) { return parseNumber<float>(text); }
std::optional<std::uint64_t> ParseCount(std::string_view text) { return parseNumber<std::uint64_t>(text); }

std::optional<Color> ParseColor(std::string_view s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts opaque, and the seven-character form leaves it so.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // The digit pair for byte i / 2 sits at i + 1 and i + 2, just past the '#'. "#FF8000" gives
    // 255, then 8 * 16 + 0 = 128, then 0. The length check above leaves an even number of digits,
    // so i + 2 stays in range.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Built by appends: GCC 12 warns falsely (-Wrestrict) on "\"" + std::string at -O3.
std::string InQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

// The phrases carry their article so they can follow "got " in a message. They are literals, so
// the pointer stays valid.
const char* DescribeJson(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

namespace {

// [SECTION] Reading a scene file's value

using Problems = std::vector<std::string>;

// As in the other readers, nullopt means the value does not fit the kind. The Problems list is
// there for readBindings; the simple readers ignore it.
std::optional<FieldData> readBool(const json& v, Problems&) {
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
}

std::optional<FieldData> readInt(const json& v, Problems&) {
    // Unsigned must be tested first, because is_number_integer is true for unsigned values too.
    // Read as int64, 18446744073709551615 would wrap to -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return std::nullopt;
        return static_cast<int>(i);
    }
    // A float that is whole is accepted: 3.0 gives 3 and 1e3 gives 1000, while 2.5 is refused. The
    // range is checked before the cast, since converting an out-of-range double to int is
    // undefined.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

// A JSON number that a float can hold.
std::optional<FieldData> readFloat(const json& v, Problems&) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // Checked while still a double, before narrowing. Whole numbers pass as well, and extra
    // precision is rounded away without complaint.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<FieldData> readString(const json& v, Problems&) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<FieldData> readColor(const json& v, Problems&) {
    // The type test comes first because get<std::string> throws on any other JSON type.
    auto c = v.is_string() ? ParseColor(v.get<std::string>()) : std::nullopt;
    if (!c) return std::nullopt;
    return *c;
}

// null and "" are none.
std::optional<FieldData> readReference(const json& v, Problems&) {
    // Null becomes the same empty string as "", so later steps have one form of "none" to handle.
    if (v.is_null()) return std::string();
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

// Every binding's problems are collected; a malformed binding keeps its place as an empty one,
// so that the well-formed ones are still checked, under their own index, once the scene is built.
std::optional<FieldData> readBindings(const json& v, Problems& problems) {
    if (!v.is_array()) return std::nullopt;
    std::vector<Binding> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& item = v[i];
        const std::string at = "binding " + std::to_string(i) + ": ";
        // The empty entry goes in before any check, so each continue or failure below still leaves
        // out[i] matching v[i].
        out.emplace_back();
        if (!item.is_object()) {
            problems.push_back(at + "expected {\"target\", \"component\", \"op\"}, got " + DescribeJson(item));
            continue;
        }
        Binding b;
        bool ok = true;
        for (const auto& [key, x] : item.items()) {
            std::string* slot = key == "target" ? &b.target
                              : key == "component" ? &b.component
                              : key == "op" ? &b.op
                              : nullptr;
            if (!slot) {
                problems.push_back(at + "unknown field " + InQuotes(key));
                ok = false;
            } else if (!x.is_string() || x.get<std::string>().empty()) {
                problems.push_back(at + InQuotes(key) + " must be a non-empty string");
                ok = false;
            } else {
                *slot = x.get<std::string>();
            }
        }
        // A key that is present but malformed was reported above and is not reported again here.
        // {"target": "", "op": "Go"} yields two problems: target must be a non-empty string, and
        // component is missing.
        for (const char* key : {"target", "component", "op"}) {
            if (!item.contains(key)) {
                problems.push_back(at + InQuotes(key) + " missing");
                ok = false;
            }
        }
        if (ok) out.back() = std::move(b);
    }
    // A value is returned even when bindings were malformed, so the caller must look at problems
    // as well as at nullopt.
    return out;
}

// [SECTION] Assigning

template <class V>
void assignPlain(const FieldInfo& f, Component& c, const FieldData& v, GameObject*) {
    // std::get throws if the data holds another type, so a row must pair this with a reader that
    // yields exactly V.
    f.get<V>(c) = std::get<V>(v);
}

void assignSprite(const FieldInfo& f, Component& c, const FieldData& v, GameObject*) {
    f.get<Sprite>(c).path = std::get<std::string>(v);
}

// The path in the data is ignored here: the caller has to resolve it and pass the object. A null
// target empties the field.
void assignObject(const FieldInfo& f, Component& c, const FieldData&, GameObject* target) {
    f.get<GameObject*>(c) = target;
}

void assignComponent(const FieldInfo& f, Component& c, const FieldData&, GameObject* target) {
    // The component is looked up on the target now, so the target's components must exist before
    // references are assigned.
    f.writeRef(c, target ? target->GetComponent(f.component) : nullptr);
}

// [SECTION] Printing

std::string printBool(const FieldInfo& f, Component& c) { return f.get<bool>(c) ? "true" : "false"; }
std::string printInt(const FieldInfo& f, Component& c) { return std::to_string(f.get<int>(c)); }
std::string printFloat(const FieldInfo& f, Component& c) { return FormatFloat(f.get<float>(c)); }
std::string printString(const FieldInfo& f, Component& c) { return f.get<std::string>(c); }
std::string printSprite(const FieldInfo& f, Component& c) { return f.get<Sprite>(c).path; }

std::string printColor(const FieldInfo& f, Component& c) {
    const Color& k = f.get<Color>(c);
    char buf[16];
    // Alpha is printed even when opaque, so "#FF8000" comes back as "#FF8000FF", a form ParseColor
    // also accepts. The text needs 10 bytes with its terminator.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", k.r, k.g, k.b, k.a);
    return buf;
}

// Both reference kinds print the object's path; a component reference does not name its component.
std::string printReference(const FieldInfo& f, Component& c) {
    const GameObject* o = ReferencedObject(f, c);
    if (!o) return "none";
    return o->destroyed() ? "destroyed" : o->path();
}

std::string printBindings(const FieldInfo& f, Component& c) {
    // Bindings are separated by a blank, as in "A:B.C D:E.F". An empty entry kept for a malformed
    // binding shows as ":.".
    std::string out;
    for (const auto& b : f.get<std::vector<Binding>>(c))
        out += (out.empty() ? "" : " ") + b.target + ":" + b.component + "." + b.op;
    return out.empty() ? "none" : out;
}

// [SECTION] Parsing a tool's text

template <class V, std::optional<V> (*Parse)(std::string_view)>
std::optional<FieldData> parseText(std::string_view text) {
    // Parse is a template argument, so each instantiation is a plain function whose address fits
    // in the constexpr table.
    auto v = Parse(text);
    if (!v) return std::nullopt;
    return FieldData(*v);
}

// [SECTION] The rows

constexpr std::string_view kReferenceExpects = "an object path or null";

// KindRow indexes this by the enum's value, so a new kind needs its row at the matching position.
// Kinds that cannot be set from text have a null parser and an empty description of what it
// expects, so test the parser before calling it.
constexpr std::array<FieldKindRow, std::size_t(FieldKind::Count)> kFieldKinds{{
    {FieldKind::Bool, "a bool", readBool, assignPlain<bool>, printBool, parseText<bool, ParseBool>,
     "true or false"},
    {FieldKind::Int, "a whole number", readInt, assignPlain<int>, printInt, parseText<int, ParseInt>,
     "a whole number"},
    {FieldKind::Float, "a number", readFloat, assignPlain<float>, printFloat, parseText<float, ParseFloat>,
     "a number"},
    {FieldKind::String, "a string", readString, assignPlain<std::string>, printString, nullptr, {}},
    {FieldKind::Color, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", readColor, assignPlain<Color>, printColor,
     nullptr, {}},
    {FieldKind::Sprite, "an asset path", readString, assignSprite, printSprite, nullptr, {}},
    {FieldKind::Object, kReferenceExpects, readReference, assignObject, printReference, nullptr, {}},
    {FieldKind::ComponentRef, kReferenceExpects, readReference, assignComponent, printReference, nullptr, {}},
    {FieldKind::Bindings, "an array of bindings", readBindings, assignPlain<std::vector<Binding>>,
     printBindings, nullptr, {}},
}};

// A row left out reads as a zeroed one, out of order.
constexpr bool RowsInKindOrder() {
    // The function pointers are tested because a zeroed row has kind 0, which would look right at
    // index 0. The text parser is not tested, since null is a legal value there.
    for (std::size_t i = 0; i < kFieldKinds.size(); ++i)
        if (kFieldKinds[i].kind != FieldKind(i) || !kFieldKinds[i].read || !kFieldKinds[i].print) return false;
    return true;
}
static_assert(RowsInKindOrder(), "kFieldKinds has one row per FieldKind, in FieldKind's order");

}  // namespace

// The index is not checked, so kind must be below FieldKind::Count. The row lives as long as the
// program, so callers may keep the reference.
const FieldKindRow& KindRow(FieldKind kind) { return kFieldKinds[std::size_t(kind)]; }

}  // namespace pw
