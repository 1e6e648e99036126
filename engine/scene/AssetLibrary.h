#pragma once
// Assets by name from the data folder: templates, styles, textures, sounds, models, scene files.
// Names are plain words ([A-Za-z0-9_-]); a name can never become a path elsewhere.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetFile.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/model/MeshData.h"
#include "engine/scene/TemplateRef.h"

struct FileDesc;
struct ObjectDesc;

class AssetLibrary {
public:
    explicit AssetLibrary(std::string dataDir);
    ~AssetLibrary();

    // Every scene load gets fresh templates and styles; what the previous scene holds stays valid
    // until releaseRetired lets it go.
    void beginSceneLoad();
    // The templates and styles of this scene visit; objects note it so that a later load knows
    // whether anything still alive may point into it.
    uint64_t generation() const { return current_->id; }
    // Frees the templates and styles of earlier visits but those still in use (`inUse`: the
    // generations of the objects that live on).
    void releaseRetired(std::span<const uint64_t> inUse);
    // How many earlier visits' templates and styles are still held.
    size_t retainedGenerations() const { return retired_.size(); }

    static bool isValidName(std::string_view name);
    // The text of the scene file of that name; nothing for a name that is not a plain word or has no file.
    std::optional<std::string> sceneText(std::string_view name) const;
    std::string scenePath(std::string_view name) const;
    // The file of a texture, relative to the data folder; throws on a name that is not a plain word.
    std::string texturePath(std::string_view name) const;
    const std::string& dataDir() const { return dataDir_; }

    // Each throws std::runtime_error naming the asset and its file when it cannot be had.
    const FileDesc& objectTemplate(std::string_view name);
    // The template's root as a field refers to it (no root: an empty reference), named as the library
    // keeps it.
    TemplateRef templateRef(std::string_view name);
    // Every template this scene load has read so far.
    std::vector<const FileDesc*> loadedTemplates() const;
    // The root of a template as this scene visit holds it, to change: spawns of this visit use the
    // change, and the next scene load reads the template afresh.
    ObjectDesc& editTemplate(std::string_view name);
    GuiStyle& style(std::string_view name);
    const Texture& texture(std::string_view name);
    // A texture read before, or nullptr.
    const Texture* loadedTexture(std::string_view name) const;
    // Every texture read so far; each stays, unchanged, as long as the library.
    std::vector<const Texture*> loadedTextures() const;
    size_t loadedTextureCount() const { return textures_.size(); }
    // A sound by name (NAME.wav, else NAME.ogg), kept once read. In a run that plays no sound
    // (measureSoundsOnly) only its length is read, from the ends of its file, and its bytes stay empty.
    const AudioClip& sound(std::string_view name);
    void measureSoundsOnly(bool only) { measureSoundsOnly_ = only; }
    // In a run that draws nothing (measureTexturesOnly) a texture's file is read only as far as its
    // header, for its size; its PNG bytes stay empty.
    void measureTexturesOnly(bool only) { measureTexturesOnly_ = only; }
    // Every sound read so far; each stays, unchanged, as long as the library.
    std::vector<const AudioClip*> loadedSounds() const;
    // A built-in mesh by its name, or else the model Assets/Meshes/NAME.glb; kept once read. In a run
    // that draws nothing (decodeModels(false)) a model file is only found, not read: the Model has its
    // name and no parts, and a file that is there but damaged goes unnoticed until a run draws it.
    const Model& model(std::string_view name);
    void decodeModels(bool decode) { decodeModels_ = decode; }
    // The same, read afresh each call (for a renderer that keeps only its GPU copy).
    Model readModel(std::string_view name) const;
    // Whether the data folder has the model file Assets/Meshes/NAME.glb.
    bool hasModelFile(std::string_view name) const;
    // Every model read so far (with no parts where a run does not decode them); each stays, unchanged,
    // as long as the library. The count grows as scene loads read more.
    std::vector<const Model*> loadedModels() const;
    // A model read before, or nullptr.
    const Model* loadedModel(std::string_view name) const;
    size_t loadedModelCount() const { return models_.size(); }

    // The whole file at a path relative to the data folder, through AssetFile; throws naming the path.
    std::string readFile(const std::string& relativePath, size_t maxBytes = AssetFile::kMaxBytes) const;
    // The same, or nothing where there is no such file.
    std::optional<std::string> readFileIfPresent(const std::string& relativePath,
                                                 size_t maxBytes = AssetFile::kMaxBytes) const;

private:
    struct Generation {
        uint64_t id = 0;
        std::map<std::string, std::unique_ptr<FileDesc>, std::less<>> templates;
        std::map<std::string, std::unique_ptr<GuiStyle>, std::less<>> styles;
    };
    FileDesc& loadTemplate(std::string_view name);
    std::string checkedPath(std::string_view folder, std::string_view name, std::string_view ext) const;
    // The clip's file, bytes and length; false where neither file is there.
    bool readSound(const std::string& wav, const std::string& ogg, AudioClip& clip) const;
    // The clip's file and length, from the ends of its file where they hold it; false as readSound.
    bool measureSound(const std::string& wav, const std::string& ogg, AudioClip& clip) const;

    std::string dataDir_;
    std::unique_ptr<Generation> current_;
    std::vector<std::unique_ptr<Generation>> retired_;
    // Looked up by name every frame (on-screen controls), so hashed.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::unique_ptr<Texture>, NameHash, std::equal_to<>> textures_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> sounds_;
    std::map<std::string, std::unique_ptr<Model>, std::less<>> models_;
    bool decodeModels_ = true;
    bool measureSoundsOnly_ = false;
    bool measureTexturesOnly_ = false;
};
