#pragma once
// Scene files: parsing and validating a scene (JSON) into SceneData, and the build (the build
// list and its scenes, read from an assets folder or given in memory).
//
// File format (assets/scenes/NAME.json):
//   { "objects": [ OBJECT, ... ] }
//   OBJECT = { "name": "Bar",            required, no "/" in it
//              "active": true,           default true
//              "tag": "",                default ""
//              "position": [x, y] | [x, y, z],   default 0
//              "size": [w, h],           default [0, 0] (nothing drawn or hit)
//              "pivot": [px, py],        default [0.5, 0.5]
//              "anchor": "left" | "right" | "top" | "bottom" | "top left" | ...,  default
//                        "center": keeps to that edge or corner of a wider or taller view
//              "showsWhile": "interactable" | "notInteractable",  default always: drawn only
//                        while the nearest button above it can (cannot) be tapped
//              "sprite": "art/bar.svg",  default none
//              "color": "#RRGGBB" | "#RRGGBBAA",  default none
//              "components": [ { "type": "Button", FIELD: VALUE, ... }, ... ],
//              "children": [ OBJECT, ... ] }
// Field values by kind: bool, int (a whole number), float (any number), string, colour (as
// above), sprite (asset path string), references (an object path from the scene root such as
// "Canvas/Bar/Ts", or null / "" for none), bindings ([ {"target": PATH, "component": NAME,
// "op": NAME}, ... ]). Fields left out keep the component's default.
//
// Build list (assets/scenes/build.json): { "scenes": ["play", "youxi", ...] }; index 0 loads
// at launch.

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Object.h"
#include "engine/Registry.h"

namespace pw {

// One problem found in a scene or asset set, named precisely enough to fix.
struct LoadError {
    std::string file;        // "scenes/youxi.json"
    std::string objectPath;  // "Canvas/Level", empty when about the file as a whole
    std::string field;       // "Buttonevents.imageTs", empty when not about one field
    std::string message;
    // "scenes/youxi.json: Canvas/Level: Buttonevents.imageTs: reference "X" does not resolve"
    std::string str() const;
};

struct FieldValue {
    const FieldInfo* field;
    FieldData value;  // references and sprites hold their path string
};

struct ComponentData {
    const TypeInfo* type;
    std::string typeName;  // as written in the file
    std::vector<FieldValue> values;
};

struct ObjectData {
    std::string name;
    std::string tag;
    bool active = true;
    Vec3 position;
    Visual visual;
    std::vector<ComponentData> components;
    std::vector<ObjectData> children;
};

struct SceneData {
    std::string name;
    std::string file;
    std::vector<ObjectData> roots;
};

// An asset file a scene names: an object's sprite, a Sprite field, a sound field.
struct AssetUse {
    std::string objectPath;  // "Canvas/Level"
    std::string field;       // "sprite", "AudioSource.clip"
    std::string path;        // below the assets folder, as written
    bool sound = false;      // a sound; otherwise a picture
    bool streamed = false;   // a sound whose component loops it (`loop`): music, streamed
};

// Every asset `scene` names, in file order (a path named twice is listed twice).
std::vector<AssetUse> AssetsNamed(const SceneData& scene);

// References that will lose their target: into an object carrying a singleton component (which
// destroys its own object as it wakes whenever an instance already lives, as a second ad manager
// does), from outside that object. One warning each, naming the referring object and field.
std::vector<LoadError> ReferencesIntoSelfDestroyingObjects(const SceneData& scene);

// Buttons whose click sound (Button.clickSound) names a path at which no scene of `scenes` holds
// an AudioSource. Found at click time, a button kept across loads clicks with the scene it is
// in, so only a path that no scene holds is surely wrong. One problem each.
std::vector<LoadError> ClickSoundsFoundNowhere(std::span<const SceneData* const> scenes);

// Parses and validates one scene file. On success returns the scene; otherwise appends every
// problem found to `errors` and returns nullopt. Never throws.
std::optional<SceneData> ParseScene(std::string_view name, std::string_view fileLabel,
                                    std::string_view json, const Registry& registry,
                                    std::vector<LoadError>& errors);

class SceneLibrary {
public:
    // Reads the build list from DIR/scenes/build.json. Scenes are read and validated on first
    // use (or all at once by CheckAll). Returns nullopt with a message if DIR is not an asset set.
    static std::optional<SceneLibrary> FromFolder(const std::string& dir, const Registry& registry,
                                                  std::string* error);
    // An in-memory build for tests and benchmarks: scene name -> JSON text, in build order.
    static SceneLibrary FromMemory(std::vector<std::pair<std::string, std::string>> scenes,
                                   const Registry& registry);

    const std::vector<std::string>& buildList() const { return build_; }
    // The scene a launch loads, the build's first; null, with why appended to `errors`, when the
    // build lists none (a folder's never does: FromFolder refuses it).
    const std::string* FirstScene(std::vector<LoadError>& errors) const;
    int indexOf(std::string_view name) const;  // -1 when not in the build
    const std::string& assetsDir() const { return dir_; }

    // Parsed and validated scene, cached after the first success; null with errors otherwise.
    const SceneData* Get(std::string_view name, std::vector<LoadError>& errors);
    // Reads the scene's file again (a tool's hot reload). When it is valid it replaces the
    // cached version, which the next load uses; otherwise the cached one stays, `errors` says
    // why and false is returned.
    bool Reread(std::string_view name, std::vector<LoadError>& errors);
    // Validates every scene of the build; returns all problems.
    std::vector<LoadError> CheckAll();

private:
    const Registry* registry_ = nullptr;
    std::string dir_;
    std::vector<std::string> build_;
    std::map<std::string, std::string, std::less<>> memory_;  // in-memory sources
    std::map<std::string, std::unique_ptr<SceneData>, std::less<>> cache_;
};

}  // namespace pw
