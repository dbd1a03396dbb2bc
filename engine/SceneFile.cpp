/*
 * Turns scene JSON into a tree of ObjectData checked against the component registry, and keeps the
 * scenes of a build. Parsing takes two passes: the first builds the tree and queues references and
 * bindings, the second resolves them once the whole tree exists, since a reference may point
 * forward. Problems are appended to the caller's list so that one run can report many, and a scene
 * that added an error is not returned. SceneLibrary parses a scene when it is first asked for and
 * caches it. The other functions walk finished trees to list asset uses and to find references
 * that may come up empty at run time.
 */
#include "engine/SceneFile.h"

#include <cstdio>  // snprintf

#include <nlohmann/json.hpp>

#include "engine/Path.h"
#include "engine/Widgets.h"  // the registered names of the button and the audio source

#include "engine/AssetFile.h"

namespace pw {

// Empty parts leave no separator behind: an error with only a file and a message reads
// "scenes/A.json: unreadable scene".
std::string LoadError::str() const {
    std::string out;
    for (const std::string* part : {&file, &objectPath, &field, &message}) {
        if (part->empty()) continue;
        if (!out.empty()) out += ": ";
        out += *part;
    }
    return out;
}

namespace {

using nlohmann::json;

// Deeper trees are refused rather than walked: validation and teardown recurse per level.
constexpr int kMaxDepth = 64;
// A picture is rasterised at the size it is shown: 8192 canvas units is over three times the
// widest view, and more would cost gigabytes (45000 x 45000 is 8 GB of pixels).
constexpr float kMaxSpriteSide = 8192.0f;

// %g drops trailing zeros, so the limit reads "8192" in a message and not "8192.000000".
std::string FormatNumber(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(f));
    return text;
}

const char* describe(const json& v) { return DescribeJson(v); }

// "center", one edge, or a corner as two edges in either order ("top left", "left top").
std::optional<Anchor> ParseAnchor(std::string_view text) {
    // Edges are gathered one word at a time: "top left" sets Top (4), then adds Left (1), giving
    // 5. "left right" fails at its second word, because Left already lies in the horizontal mask
    // of 3.
    Anchor anchor = Anchor::Center;
    bool any = false;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // The npos case needs its own branch: npos + 1 wraps to 0, so substr would hand back the
        // whole text and the loop would not end.
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        Anchor edge;
        if (word == "left") edge = Anchor::Left;
        else if (word == "right") edge = Anchor::Right;
        else if (word == "top") edge = Anchor::Top;
        else if (word == "bottom") edge = Anchor::Bottom;
        else if (word == "center" && !any && text.empty()) return Anchor::Center;
        else return std::nullopt;
        // Two edges of one axis, or the same edge twice, name no corner.
        const bool across = HasEdge(edge, Anchor::Left | Anchor::Right);
        if (HasEdge(anchor, across ? Anchor::Left | Anchor::Right : Anchor::Top | Anchor::Bottom))
            return std::nullopt;
        anchor = anchor | edge;
        any = true;
    }
    // Empty text names no anchor. The caller passes it for a value that is not a string, so both
    // end in the same message.
    if (!any) return std::nullopt;
    return anchor;
}


// As at run time (engine/Path.h): the first of equal siblings wins.
const ObjectData* resolve(const std::vector<ObjectData>& roots, std::string_view path) {
    // Nothing in a file has been destroyed yet, so each node counts as present. The result points
    // into `roots` and holds only while that tree is unchanged; an empty path gives null.
    return FollowPath(
        roots, FromSceneRoot(path), [](const ObjectData& o) -> const std::string& { return o.name; },
        [](const ObjectData& o) -> const std::vector<ObjectData>& { return o.children; },
        [](const ObjectData&) { return true; });
}

// Matches any name of the type, so a component written under one name meets a need stated under
// another.
bool carries(const ObjectData& o, std::string_view typeName) {
    for (const ComponentData& c : o.components)
        if (c.type->hasName(typeName)) return true;
    return false;
}

// Parses one file and is then done with: the queued references and bindings are not cleared, so a
// second Parse would check the first one's again.
class SceneParser {
public:
    SceneParser(std::string_view file, const Registry& registry, std::vector<LoadError>& errors)
        : file_(file), registry_(registry), errors_(errors) {}

    bool Parse(std::string_view text, SceneData& scene) {
        // The JSON parser stops at a NUL as at the end of its input: what follows would pass.
        if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
            fail("", "", "malformed JSON: a NUL byte at offset " + std::to_string(nul));
            return false;
        }
        json doc;
        try {
            doc = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            std::string what = e.what();
            // The library's messages open with a bracketed identifier; the text after "] " is what
            // a scene's author can use.
            if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
            fail("", "", "malformed JSON: " + what);
            return false;
        }
        if (!doc.is_object()) {
            fail("", "", std::string("expected an object with \"objects\", got ") + describe(doc));
            return false;
        }
        // An unknown key is reported without ending the parse, so the objects are still checked in
        // the same run.
        for (const auto& [key, value] : doc.items()) {
            if (key != "objects") fail("", key, "unknown field");
        }
        auto objects = doc.find("objects");
        if (objects == doc.end()) {
            fail("", "objects", "missing");
        } else if (!objects->is_array()) {
            fail("", "objects", std::string("expected an array, got ") + describe(*objects));
        } else {
            scene.roots.reserve(objects->size());
            for (std::size_t i = 0; i < objects->size(); ++i) {
                // The entry is added before it is parsed, so an object with errors stays in the
                // tree partly filled and its siblings keep their order. The recorded errors keep
                // such a tree from being returned.
                scene.roots.emplace_back();
                parseObject((*objects)[i], "", i, 1, scene.roots.back());
            }
        }
        // Runs even after errors, to report everything at once. A refused name can therefore show
        // up again as references that do not resolve.
        checkReferences(scene.roots);
        // The caller's list may already hold errors of other scenes, so only those added since
        // construction count.
        return errors_.size() == firstError_;
    }

private:
    // A reference met during the walk, held until the tree is complete. `needs` is a view, so the
    // text it shows must outlive checkReferences.
    struct RefCheck {
        std::string objectPath;
        std::string field;
        std::string_view needs;  // component the target must carry; empty for any object
        std::string target;
    };
    // `index` is the binding's place in the field's whole list, for the message.
    struct BindingCheck {
        std::string objectPath;
        std::string field;
        std::size_t index;
        Binding binding;
    };

    void fail(std::string objectPath, std::string field, std::string message) {
        errors_.push_back({file_, std::move(objectPath), std::move(field), std::move(message)});
    }

    // Fills `out` from one JSON object, then recurses into its children. A bad key is reported and
    // the next one read; only a value that is not an object, or too deep a nesting, ends the work
    // early. Roots have depth 1, so level 64 is accepted and level 65 refused.
    void parseObject(const json& j, const std::string& parentPath, std::size_t index, int depth,
                     ObjectData& out) {
        // Locates the object by position until it has a usable name: the third child of "Canvas"
        // is "Canvas/[2]".
        const std::string fallback =
            (parentPath.empty() ? "" : parentPath + "/") + "[" + std::to_string(index) + "]";
        if (!j.is_object()) {
            fail(fallback, "", std::string("expected an object, got ") + describe(j));
            return;
        }
        std::string path = fallback;
        auto name = j.find("name");
        if (name == j.end()) {
            fail(fallback, "name", "missing");
        } else if (!name->is_string()) {
            fail(fallback, "name", std::string("expected a string, got ") + describe(*name));
        } else {
            // A refused name is still stored, but the errors keep the positional path. Neither
            // kind could be reached by a path: steps are split at each slash, and an empty step
            // finds nothing.
            out.name = name->get<std::string>();
            if (out.name.empty())
                fail(fallback, "name", "empty");
            else if (out.name.find('/') != std::string::npos)
                fail(fallback, "name", "contains \"/\"");
            else
                path = (parentPath.empty() ? "" : parentPath + "/") + out.name;
        }
        // Tested after the name, so that the message can use it, and before the children, so that
        // the recursion stops here.
        if (depth > kMaxDepth) {
            fail(path, "", "objects nested more than " + std::to_string(kMaxDepth) + " levels deep");
            return;
        }

        // Only noted in the loop and parsed after it, so an object's own fields are reported
        // first, then its components, then its children, whatever the order of the keys.
        const json* components = nullptr;
        const json* children = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            auto wrong = [&](const char* want) {
                fail(path, key, std::string("expected ") + want + ", got " + describe(v));
            };
            // Handled above; the empty branch keeps the key from being reported as unknown.
            if (key == "name") {
            } else if (key == "active") {
                if (v.is_boolean()) out.active = v.get<bool>();
                else wrong("a bool");
            } else if (key == "tag") {
                if (v.is_string()) out.tag = v.get<std::string>();
                else wrong("a string");
            } else if (key == "position") {
                // The third number is optional and keeps its 0: [10, 20] gives (10, 20, 0).
                float xyz[3] = {0.0f, 0.0f, 0.0f};
                if (readNumbers(v, 2, 3, xyz)) out.position = Vec3(xyz[0], xyz[1], xyz[2]);
                else wrong("[x, y] or [x, y, z]");
            } else if (key == "size" || key == "pivot") {
                float xy[3] = {0.0f, 0.0f, 0.0f};
                if (readNumbers(v, 2, 2, xy)) (key == "size" ? out.visual.size : out.visual.pivot) = {xy[0], xy[1]};
                else wrong("[x, y]");
            } else if (key == "sprite") {
                if (!v.is_string()) wrong("an asset path");
                else if (std::string why = RefuseAssetPath(v.get_ref<const std::string&>()); !why.empty())
                    fail(path, key, why);
                else out.visual.sprite = v.get<std::string>();
            } else if (key == "anchor") {
                // A value that is not a string becomes empty text, which ParseAnchor refuses, so
                // one message covers both mistakes.
                const std::string a = v.is_string() ? v.get<std::string>() : std::string();
                if (std::optional<Anchor> anchor = ParseAnchor(a)) out.visual.anchor = *anchor;
                else wrong("\"center\", an edge (\"left\", \"right\", \"top\", \"bottom\") or a corner (\"top left\"...)");
            } else if (key == "showsWhile") {
                // Always has no spelling in a file: it is what an object gets when the key is left
                // out.
                const std::string a = v.is_string() ? v.get<std::string>() : std::string();
                if (a == "interactable") out.visual.showsWhile = ShowsWhile::Interactable;
                else if (a == "notInteractable") out.visual.showsWhile = ShowsWhile::NotInteractable;
                else wrong("\"interactable\" or \"notInteractable\"");
            } else if (key == "color") {
                std::optional<Color> c = v.is_string() ? ParseColor(v.get<std::string>()) : std::nullopt;
                // The temporary string behind c_str() lives until the call to `wrong` is over, and
                // `wrong` copies the text into its message.
                if (c) out.visual.color = c;
                else wrong(std::string(KindRow(FieldKind::Color).expects).c_str());
            } else if (key == "components") {
                if (v.is_array()) components = &v;
                else wrong("an array");
            } else if (key == "children") {
                if (v.is_array()) children = &v;
                else wrong("an array");
            } else {
                fail(path, key, "unknown field");
            }
        }
        // Waits for the end of the loop because it needs both the sprite and the size, and either
        // key may come first. Without a sprite the limit does not apply, so a plain filled area
        // may be larger.
        if (!out.visual.sprite.empty() &&
            (out.visual.size.x > kMaxSpriteSide || out.visual.size.y > kMaxSpriteSide)) {
            fail(path, "size", "a picture of " + FormatNumber(out.visual.size.x) + " x " +
                                   FormatNumber(out.visual.size.y) + " is larger than the " +
                                   FormatNumber(kMaxSpriteSide) + " x " + FormatNumber(kMaxSpriteSide) +
                                   " a picture may be");
        }
        if (components) {
            for (std::size_t i = 0; i < components->size(); ++i) parseComponent((*components)[i], path, i, out);
        }
        if (children) {
            out.children.reserve(children->size());
            for (std::size_t i = 0; i < children->size(); ++i) {
                out.children.emplace_back();
                // `path` is positional when this object's name was refused, so errors further down
                // can still be located.
                parseObject((*children)[i], path, i, depth + 1, out.children.back());
            }
        }
    }

    // Reads an array of minN to maxN numbers into `out`, which needs room for maxN. Slots past the
    // array's length keep the caller's values. On false, some slots may already be written, so the
    // caller must drop them.
    static bool readNumbers(const json& v, std::size_t minN, std::size_t maxN, float* out) {
        if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::vector<std::string> problems;
            auto f = KindRow(FieldKind::Float).read(v[i], problems);
            if (!f) return false;
            out[i] = std::get<float>(*f);
        }
        return true;
    }

    // Without a known type no field can be judged, so those errors end the work at once. After
    // that each field stands alone: a refused value is left out and the component is still added,
    // which lets references to it be checked.
    void parseComponent(const json& j, const std::string& path, std::size_t index, ObjectData& out) {
        const std::string slot = "components[" + std::to_string(index) + "]";
        if (!j.is_object()) {
            fail(path, slot, std::string("expected an object, got ") + describe(j));
            return;
        }
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) {
            fail(path, slot, "\"type\" missing or not a string");
            return;
        }
        // The name is kept as written, beside the type it leads to, since a type may have several
        // and messages should show the one in the file.
        const std::string typeName = type->get<std::string>();
        const TypeInfo* info = registry_.Find(typeName);
        if (!info) {
            fail(path, slot, "unknown component type " + InQuotes(typeName));
            return;
        }
        ComponentData data{info, typeName, {}};
        for (const auto& [key, v] : j.items()) {
            if (key == "type") continue;
            const std::string label = typeName + "." + key;
            const FieldInfo* field = info->field(key);
            if (!field) {
                fail(path, label, "unknown field");
                continue;
            }
            if (auto value = readValue(*field, v, path, label)) data.values.push_back({field, std::move(*value)});
        }
        // Goes through the type's fields and not the file's keys, because a key left out never
        // passes through the loop above. A required reference that is missing and one given as ""
        // are both reported as empty.
        for (const FieldInfo& f : info->fields) {
            if (!f.flags.required || !f.isReference()) continue;
            const FieldValue* given = nullptr;
            for (const FieldValue& fv : data.values)
                if (fv.field == &f) given = &fv;
            // A value of the wrong type has been reported already.
            if (!given && j.contains(std::string(f.name))) continue;
            if (!given || std::get<std::string>(given->value).empty())
                fail(path, typeName + "." + std::string(f.name), "required reference is empty");
        }
        out.components.push_back(std::move(data));
    }

    // Reads one field by the row of its kind. A value of the wrong kind gives one error; one of
    // the right kind may still have several problems, all reported. Either way the result is
    // nullopt and the field is not stored. References and bindings are queued before that last
    // test, so a binding list with one bad entry still has its targets checked.
    std::optional<FieldData> readValue(const FieldInfo& f, const json& v, const std::string& path,
                                       const std::string& label) {
        const FieldKindRow& row = KindRow(f.kind);
        std::vector<std::string> problems;
        std::optional<FieldData> value = row.read(v, problems);
        if (!value) {
            fail(path, label, "expected " + std::string(row.expects) + ", got " + describe(v));
            return std::nullopt;
        }
        // A plain string may hold any text; with the sound flag it names a file and must meet the
        // same path rules as a sprite.
        if (f.kind == FieldKind::Sprite || (f.kind == FieldKind::String && f.flags.sound))
            if (std::string why = RefuseAssetPath(std::get<std::string>(*value)); !why.empty())
                problems.push_back(std::move(why));
        // The texts are moved out but the entries remain, so `problems.empty()` below still tells
        // whether there were any.
        for (std::string& p : problems) fail(path, label, std::move(p));
        if (f.isReference()) {
            const std::string& target = std::get<std::string>(*value);
            // An empty target means no reference and is not looked up; whether it may be empty is
            // parseComponent's concern.
            if (!target.empty()) refs_.push_back({path, label, f.component, target});
        } else if (auto* list = std::get_if<std::vector<Binding>>(&*value)) {
            for (std::size_t i = 0; i < list->size(); ++i)
                if (!(*list)[i].target.empty()) bindings_.push_back({path, label, i, (*list)[i]});
        }
        if (!problems.empty()) return std::nullopt;
        return value;
    }

    // Resolves what the walk queued, against the finished tree. References are reported first,
    // then bindings, each group in the order it was met.
    void checkReferences(const std::vector<ObjectData>& roots) {
        for (const RefCheck& r : refs_) {
            const ObjectData* target = resolve(roots, r.target);
            if (!target) {
                fail(r.objectPath, r.field, "reference " + InQuotes(r.target) + " does not resolve");
                continue;
            }
            const std::string_view needs = r.needs;
            if (!needs.empty() && !carries(*target, needs))
                fail(r.objectPath, r.field,
                     "reference " + InQuotes(r.target) + " has no " + std::string(needs) + " component");
        }
        // Each binding reports just its first failure, because each test builds on the one before:
        // the target exists, the type is known, the target carries it, and the type has the
        // operation.
        for (const BindingCheck& c : bindings_) {
            const Binding& b = c.binding;
            const std::string at = "binding " + std::to_string(c.index) + ": ";
            const ObjectData* target = resolve(roots, b.target);
            const TypeInfo* type = registry_.Find(b.component);
            if (!target) {
                fail(c.objectPath, c.field, at + "target " + InQuotes(b.target) + " does not resolve");
            } else if (!type) {
                fail(c.objectPath, c.field, at + "unknown component type " + InQuotes(b.component));
            } else if (!carries(*target, b.component)) {
                fail(c.objectPath, c.field,
                     at + "target " + InQuotes(b.target) + " has no " + b.component + " component");
            } else if (!type->op(b.op)) {
                fail(c.objectPath, c.field, at + "unknown operation " + InQuotes(b.op) + " of " + b.component);
            }
        }
    }

    std::string file_;
    // The registry and the error list are the caller's and must outlive the parser.
    const Registry& registry_;
    std::vector<LoadError>& errors_;
    // Must stay declared below errors_: members are initialised in the order of declaration, and
    // this one reads that list.
    std::size_t firstError_ = errors_.size();
    std::vector<RefCheck> refs_;
    std::vector<BindingCheck> bindings_;
};

}  // namespace

namespace {
// Lists an object's sprite, then the files its components name, then those of its children, so the
// uses come out parents first. Paths are built without a leading slash, as in the parser's
// messages.
void collectAssets(const ObjectData& o, const std::string& parentPath, std::vector<AssetUse>& out) {
    const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
    if (!o.visual.sprite.empty()) out.push_back({path, "sprite", o.visual.sprite, false});
    for (const ComponentData& c : o.components)
        for (const FieldValue& v : c.values) {
            const FieldInfo& f = *v.field;
            const bool picture = f.kind == FieldKind::Sprite;
            // Skips each field that does not name a file. The std::get below relies on this: both
            // remaining kinds are stored as strings.
            if (!picture && !(f.kind == FieldKind::String && f.flags.sound)) continue;
            const std::string& file = std::get<std::string>(v.value);
            if (file.empty()) continue;
            bool loops = false;  // the component's own loop flag, as written
            // Scans all the values, since the flag may stand before or after the file it belongs
            // to. A flag the file leaves out counts as false.
            for (const FieldValue& other : c.values)
                if (other.field->name == "loop" && other.field->kind == FieldKind::Bool)
                    loops = std::get<bool>(other.value);
            // A picture is not marked as looping, even if its component has a "loop" flag.
            out.push_back({path, c.typeName + "." + std::string(f.name), file, !picture, !picture && loops});
        }
    for (const ObjectData& child : o.children) collectAssets(child, path, out);
}
}  // namespace

namespace {
// An object with its path and the self-destroying subtree it belongs to. The pointers lead into
// the scene and the registry, which must outlive it.
struct Placed {
    const ObjectData* object;
    std::string path;
    const ObjectData* doomedRoot;  // the outermost self-destroying object it sits in, or null
    const TypeInfo* destroyer;     // that object's singleton type
};

// Pre-order, so that messages come in file order.
void place(const ObjectData& o, const std::string& parentPath, const ObjectData* doomedRoot,
           const TypeInfo* destroyer, std::vector<Placed>& out) {
    // Only the outermost singleton counts: destroying its object takes everything below along, so
    // the mark is handed down unchanged. The object carrying the singleton is part of its own
    // subtree. The parameters are copies, so siblings are not affected.
    if (!doomedRoot)
        for (const ComponentData& c : o.components)
            if (c.type->singleton) {
                doomedRoot = &o;
                destroyer = c.type;
                break;
            }
    const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
    out.push_back({&o, path, doomedRoot, destroyer});
    for (const ObjectData& child : o.children) place(child, path, doomedRoot, destroyer, out);
}
}  // namespace

// Warns of each reference that enters a self-destroying subtree from outside it. The scene should
// have parsed already, as references that do not resolve are passed over here.
std::vector<LoadError> ReferencesIntoSelfDestroyingObjects(const SceneData& scene) {
    std::vector<Placed> placed;
    for (const ObjectData& root : scene.roots) place(root, "", nullptr, nullptr, placed);
    std::map<const ObjectData*, const Placed*> byObject;
    // These pointers lead into `placed`, which must not grow from here on.
    for (const Placed& p : placed) byObject[p.object] = &p;
    std::vector<LoadError> warnings;
    for (const Placed& from : placed)
        for (const ComponentData& c : from.object->components)
            for (const FieldValue& v : c.values) {
                if (!v.field->isReference()) continue;
                const ObjectData* target = resolve(scene.roots, std::get<std::string>(v.value));
                // Null for an empty reference as well, which points at nothing that could be
                // destroyed.
                if (!target) continue;
                // The lookup cannot miss: resolve returns a node of this same tree, and `place`
                // has recorded each one.
                const Placed& to = *byObject.at(target);
                // Two ends under the same doomed root go together, so nothing is left holding the
                // reference. Ends under different roots do get a warning, as one may go without
                // the other.
                if (!to.doomedRoot || to.doomedRoot == from.doomedRoot) continue;
                const std::string& type = to.destroyer->names.front();
                warnings.push_back(
                    {scene.file, from.path, c.typeName + "." + std::string(v.field->name),
                     "warning: refers to " + InQuotes(to.path) + ", whose " + type +
                         " destroys it as it wakes when another " + type + " already lives; " +
                         (v.field->flags.required ? c.typeName + " would stop" : "the reference would be emptied")});
            }
    return warnings;
}

// Reports each button whose click sound path leads to an AudioSource in none of the given scenes.
// An empty path means no sound and is passed over.
std::vector<LoadError> ClickSoundsFoundNowhere(std::span<const SceneData* const> scenes) {
    // One scene with the source is enough, and it need not be the button's own. Within a scene
    // only the object the path resolves to is tried, so a source on a later sibling of the same
    // name does not count.
    auto heldSomewhere = [&](std::string_view path) {
        for (const SceneData* s : scenes) {
            const ObjectData* o = resolve(s->roots, path);
            if (o && carries(*o, AudioSource::kTypeName)) return true;
        }
        return false;
    };
    std::vector<LoadError> problems;
    for (const SceneData* scene : scenes) {
        std::vector<Placed> placed;
        // Used only for the paths here; the self-destroying marks are ignored.
        for (const ObjectData& root : scene->roots) place(root, "", nullptr, nullptr, placed);
        for (const Placed& at : placed)
            for (const ComponentData& c : at.object->components) {
                if (!c.type->hasName(Button::kTypeName)) continue;
                for (const FieldValue& v : c.values) {
                    if (v.field->name != "clickSound") continue;
                    // The field has to be one stored as a string: std::get throws for anything
                    // else.
                    const auto& path = std::get<std::string>(v.value);
                    if (path.empty() || heldSomewhere(path)) continue;
                    problems.push_back({scene->file, at.path, c.typeName + ".clickSound",
                                        "no scene of the build has an AudioSource at " + InQuotes(path)});
                }
            }
    }
    return problems;
}

// One entry per use, parents before children: a file named by two objects appears twice.
std::vector<AssetUse> AssetsNamed(const SceneData& scene) {
    std::vector<AssetUse> out;
    for (const ObjectData& root : scene.roots) collectAssets(root, "", out);
    return out;
}

// Returns the scene only if this call added no error; otherwise nullopt, with the reasons in
// `errors`. The parameter `json` hides the type alias of that name inside the function.
std::optional<SceneData> ParseScene(std::string_view name, std::string_view fileLabel, std::string_view json,
                                    const Registry& registry, std::vector<LoadError>& errors) {
    // `errors` may be shared by several scenes, so success is judged by growth and not by an empty
    // list.
    const std::size_t before = errors.size();
    try {
        SceneData scene;
        scene.name = std::string(name);
        scene.file = std::string(fileLabel);
        SceneParser parser(fileLabel, registry, errors);
        if (parser.Parse(json, scene) && errors.size() == before) return scene;
    } catch (const std::exception& e) {
        // Exceptions the parser does not handle itself, such as a failed allocation, become an
        // error like the others. Errors recorded before the throw stay in the list.
        errors.push_back({std::string(fileLabel), "", "", std::string("unreadable scene: ") + e.what()});
    } catch (...) {
        errors.push_back({std::string(fileLabel), "", "", "unreadable scene"});
    }
    return std::nullopt;
}

// Reads only the list of scene names; the scene files themselves are read by Get. A broken scene
// therefore does not fail here but when it is asked for or in CheckAll.
std::optional<SceneLibrary> SceneLibrary::FromFolder(const std::string& dir, const Registry& registry,
                                                     std::string* error) {
    // Returns nullopt so that each failure is reported and returned in one statement. `error` may
    // be null.
    auto setError = [&](std::string message) {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    const std::string buildPath = dir + "/scenes/build.json";
    std::string why;
    auto text = ReadAssetFile(buildPath, AssetKind::BuildList, &why);
    if (!text) return setError("cannot read " + buildPath + ": " + why);
    SceneLibrary lib;
    // Only the address is kept, so the registry must outlive the library.
    lib.registry_ = &registry;
    lib.dir_ = dir;
    if (const auto nul = text->find('\0'); nul != std::string::npos)
        return setError(buildPath + ": malformed JSON: a NUL byte at offset " + std::to_string(nul));
    try {
        const json doc = json::parse(*text);
        auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
        // The order of the tests matters: `scenes` may be dereferenced only once it is known not
        // to be the end.
        if (!doc.is_object() || scenes == doc.end() || !scenes->is_array())
            return setError(buildPath + ": expected {\"scenes\": [NAME, ...]}");
        for (const json& s : *scenes) {
            if (!s.is_string() || s.get<std::string>().empty())
                return setError(buildPath + ": scene names must be non-empty strings");
            lib.build_.push_back(s.get<std::string>());
        }
    } catch (const json::exception& e) {
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
        return setError(buildPath + ": malformed JSON: " + what);
    }
    // With this refusal, a library made from a folder has a first scene.
    if (lib.build_.empty()) return setError(buildPath + ": the build lists no scene");
    return lib;
}

// The order of the pairs is the build order. The folder stays empty, so Get does not turn to the
// disk. If a name comes twice, the last text is kept and the name is listed twice.
SceneLibrary SceneLibrary::FromMemory(std::vector<std::pair<std::string, std::string>> scenes,
                                      const Registry& registry) {
    SceneLibrary lib;
    lib.registry_ = &registry;
    for (auto& [name, text] : scenes) {
        lib.build_.push_back(name);
        lib.memory_[name] = std::move(text);
    }
    return lib;
}

// The list can be empty only for a library that did not come from FromFolder; then the error goes
// to `errors` and the result is null.
const std::string* SceneLibrary::FirstScene(std::vector<LoadError>& errors) const {
    if (!build_.empty()) return &build_.front();
    errors.push_back({"scenes/build.json", "", "", "the build list is empty"});
    return nullptr;
}

// Position in the build list, 0 for the first scene and -1 for a name not listed; of equal names
// the first counts.
int SceneLibrary::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return static_cast<int>(i);
    return -1;
}

// The library owns the result; the pointer stays valid while the scene is cached, until a
// successful Reread replaces it. On failure the result is null and nothing is cached, so the next
// call tries again.
const SceneData* SceneLibrary::Get(std::string_view name, std::vector<LoadError>& errors) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
    const std::string label = "scenes/" + std::string(name) + ".json";
    // Tested before any reading: a scene file that lies in the folder but is not listed is not
    // loaded.
    if (indexOf(name) < 0) {
        errors.push_back({"scenes/build.json", "", "", "scene " + InQuotes(name) + " is not in the build"});
        return nullptr;
    }
    std::optional<std::string> text;
    // Stands as the reason when there is neither a text in memory nor a folder; ReadAssetFile gets
    // the same string for its own reason.
    std::string why = "not in the build's memory";
    if (auto m = memory_.find(name); m != memory_.end())
        text = m->second;
    else if (!dir_.empty())
        text = ReadAssetFile(dir_ + "/" + label, AssetKind::Scene, &why);
    if (!text) {
        errors.push_back({label, "", "", "cannot read the file: " + why});
        return nullptr;
    }
    auto scene = ParseScene(name, label, *text, *registry_, errors);
    if (!scene) return nullptr;
    // The map holds pointers, so adding or removing other scenes does not move this one.
    auto [it, _] = cache_.emplace(std::string(name), std::make_unique<SceneData>(std::move(*scene)));
    return it->second.get();
}

// Replaces a cached scene only if the new text parses. After success, pointers from earlier calls
// of Get for this name are dead; after failure they still hold, because the very same object goes
// back into the cache.
bool SceneLibrary::Reread(std::string_view name, std::vector<LoadError>& errors) {
    std::unique_ptr<SceneData> kept;
    if (auto it = cache_.find(name); it != cache_.end()) {
        // Taken out of the cache first, or Get would answer with the old scene without reading
        // anything.
        kept = std::move(it->second);
        cache_.erase(it);
    }
    if (Get(name, errors)) return true;
    // The failed Get cached nothing, so the place is free for the old scene.
    if (kept) cache_.emplace(std::string(name), std::move(kept));
    return false;
}

// Loads each scene of the build and goes on past failures, so the result covers them all; empty
// means each one parsed. Those that parse stay cached for later calls of Get.
std::vector<LoadError> SceneLibrary::CheckAll() {
    std::vector<LoadError> errors;
    for (const std::string& name : build_) Get(name, errors);
    return errors;
}

}  // namespace pw
