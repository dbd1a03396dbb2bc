/*
 * Draws a Dear ImGui window over the running game and lets its user change the live scene. Events
 * go to the toggle first and then to ImGui, Update lets the model check the scene file, and Draw
 * builds and renders one whole ImGui frame. Field widgets work on copies that are written back
 * through the model when they change. Active flags are collected in toggles_ during the tree walk
 * and applied after rendering, so the tree is not altered while it is being walked.
 */
#include "tools/Inspector.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_stdlib.h>  // InputText on std::string

#include <cstring>  // std::memcpy
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/AssetFile.h"

namespace pw {

namespace {

bool IsMouseEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}

// A typed character arrives both as a key press and as text input, so both kinds have to be held
// back while ImGui has the keyboard.
bool IsKeyEvent(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT;
}

// TrueType, OpenType (CFF) and font collections start with one of these tags.
bool IsFontFile(const std::string& data) {
    // Also makes sure that the four bytes of the tag can be read.
    if (data.size() < 12) return false;
    const std::string_view tag(data.data(), 4);
    // The length is given because the literal begins with a NUL, which would otherwise make an
    // empty view.
    return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" ||
           tag == "ttcf";
}

const ImVec4 kProblemColour{1.0f, 0.45f, 0.4f, 1.0f};

}  // namespace

Inspector::Inspector(SDL_Window* window, SDL_Renderer* renderer, Engine& engine,
                     const std::string& cjkFont)
    : model_(engine) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini left beside the game
    // Merge mode adds glyphs to the font before it, so the default font has to be in the atlas
    // first.
    io.Fonts->AddFontDefault();
    // Merged into the default font: the game's subset holds the Chinese it shows and logs.
    // ImGui asserts on a file it cannot use, so only a readable font file is handed over (the
    // game itself has already said what is wrong with any other).
    std::optional<std::string> font;
    std::string why;
    if (!cjkFont.empty()) font = ReadAssetFile(cjkFont, AssetKind::Font, &why);
    if (font && IsFontFile(*font)) {
        // The string ends with this constructor, but the atlas needs the bytes later, when it is
        // built. The copy comes from IM_ALLOC to match the way ImGui frees it.
        void* data = IM_ALLOC(font->size());  // the atlas owns and frees it
        std::memcpy(data, font->data(), font->size());
        ImFontConfig merge;
        merge.MergeMode = true;
        io.Fonts->AddFontFromMemoryTTF(data, int(font->size()), 15.0f, &merge,
                                       io.Fonts->GetGlyphRangesChineseFull());
    }
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
}

Inspector::~Inspector() {
    // Goes in the reverse order of the constructor: the backends keep their state in the ImGui
    // context, so the context is destroyed last.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// The toggle is asked even while the overlay is hidden, or nothing could open it. When shown,
// ImGui gets every event the toggle did not take, but true is returned only for mouse or keyboard
// events that ImGui wants for itself. Window events, for example, reach both sides.
bool Inspector::HandleEvent(const SDL_Event& e) {
    if (toggle_.Handle(e)) return true;
    if (!toggle_.shown()) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    return (IsMouseEvent(e.type) && io.WantCaptureMouse) ||
           (IsKeyEvent(e.type) && io.WantCaptureKeyboard);
}

// A reload happens in here, outside the ImGui frame that Draw opens and closes, so objects are not
// replaced in the middle of the tree walk.
void Inspector::Update(double now) { model_.Poll(now); }

// [SECTION] Drawing

void Inspector::Draw() {
    Engine& engine = model_.engine();
    // The backends go first because they supply the display size and input that ImGui::NewFrame
    // works with.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({10.0f, 10.0f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({440.0f, 620.0f}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector (F1)");

    ImGui::Text("scene %s", engine.activeSceneName().c_str());
    float scale = engine.timeScale();
    // The slider edits a local copy, and the engine is called only when the value has changed.
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f)) engine.SetTimeScale(scale);
    ImGui::Text("frame time %.2f ms, game frame time %.2f ms",
                double(engine.unscaledDeltaTime()) * 1000.0, double(engine.deltaTime()) * 1000.0);
    if (!model_.reloadNote().empty()) ImGui::TextUnformatted(model_.reloadNote().c_str());
    for (const LoadError& problem : model_.problems())
        ImGui::TextColored(kProblemColour, "%s", problem.str().c_str());

    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen))
        for (const auto& root : engine.roots()) drawTree(*root);
    if (ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen)) drawSelected();
    if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen))
        for (const std::string& line : model_.logLines()) ImGui::TextUnformatted(line.c_str());

    ImGui::End();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());

    // Shown or hidden here, after the walk over the tree: OnEnable and OnDisable may change it.
    for (auto& [object, active] : toggles_)
        if (GameObject* o = object.get())
            engine.RunBetweenFrames([o, active = active] { o->SetActive(active); });
    toggles_.clear();
}

void Inspector::drawTree(GameObject& object) {
    if (object.destroyed()) return;
    // The address serves as ID, so siblings of the same name keep separate open states and
    // checkboxes.
    ImGui::PushID(&object);
    bool active = object.activeSelf();
    // Changes the local copy only; the object itself is switched at the end of Draw.
    if (ImGui::Checkbox("##active", &active)) toggles_.emplace_back(object.weak(), active);
    ImGui::SameLine();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (model_.selected() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    const bool open = ImGui::TreeNodeEx(object.name().c_str(), flags);
    // A click on the arrow opens or closes the node without selecting it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) model_.Select(&object);
    if (open) {
        for (const auto& child : object.children()) drawTree(*child);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::drawSelected() {
    GameObject* object = model_.selected();
    if (!object || object->destroyed()) {
        ImGui::TextUnformatted("Pick an object in the tree.");
        return;
    }
    ImGui::TextUnformatted(object->path().c_str());
    // Edits three floats in place from x on, so x, y and z have to lie next to each other in
    // localPosition.
    ImGui::DragFloat3("position", &object->localPosition.x);
    for (const auto& component : object->components()) {
        ImGui::PushID(component.get());
        if (ImGui::TreeNodeEx(component->typeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            for (const FieldInfo& field : component->type().fields) drawField(*component, field);
            for (const PropInfo& prop : component->type().props) {
                const Value value = prop.get(*component);
                std::string text;
                // Whatever is not a bool, int or float is taken as a string, and std::get would
                // throw on a further type. Properties are shown as text only.
                if (auto* b = std::get_if<bool>(&value)) text = *b ? "true" : "false";
                else if (auto* i = std::get_if<int>(&value)) text = std::to_string(*i);
                else if (auto* f = std::get_if<float>(&value)) text = std::to_string(*f);
                else text = std::get<std::string>(value);
                // The name is printed with its length, as a string view need not end in a NUL.
                ImGui::Text("%.*s: %s", int(prop.name.size()), prop.name.data(), text.c_str());
            }
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

// One widget per kind of field, never per field: what the registry holds is what shows.
void Inspector::drawField(Component& component, const FieldInfo& field) {
    const std::string label(field.name);
    std::optional<Value> value = InspectorModel::Read(component, field);
    if (!value) {
        ImGui::Text("%s: %s", label.c_str(), model_.Describe(component, field).c_str());
        return;
    }
    bool changed = false;
    if (auto* b = std::get_if<bool>(&*value)) changed = ImGui::Checkbox(label.c_str(), b);
    else if (auto* i = std::get_if<int>(&*value)) changed = ImGui::InputInt(label.c_str(), i);
    else if (auto* f = std::get_if<float>(&*value)) changed = ImGui::DragFloat(label.c_str(), f);
    else if (auto* s = std::get_if<std::string>(&*value))
        changed = ImGui::InputText(label.c_str(), s);
    if (changed) InspectorModel::Write(component, field, *value);
}

}  // namespace pw
