#include "engine/scene/AssetLibrary.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/WavHeader.h"
#include "engine/core/AssetFile.h"
#include "engine/core/JsonText.h"
#include "engine/model/BuiltinMeshes.h"
#include "engine/model/GltfReader.h"
#include "engine/scene/SceneReader.h"

namespace {
uint32_t readBigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t readLittleEndian32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Seconds of audio in a PCM WAV file.
float wavLength(const std::string& bytes, const std::string& path) {
    try {
        const WavHeader data = WavHeader::read(bytes);
        return float(double(data.size) / double(data.byteRate));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// Seconds of an Ogg Vorbis file: the last page's sample position over the rate in the identification
// header; 1 when either cannot be read.
float oggLength(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t id = bytes.find("\x01vorbis");
    const size_t last = bytes.rfind("OggS");
    if (id == std::string::npos || id + 16 > bytes.size() || last == std::string::npos ||
        last + 14 > bytes.size())
        return 1.0f;
    const uint32_t rate = readLittleEndian32(b + id + 12);
    const uint64_t samples =
        uint64_t(readLittleEndian32(b + last + 6)) | (uint64_t(readLittleEndian32(b + last + 10)) << 32);
    if (rate == 0 || samples == 0 || samples == UINT64_MAX) return 1.0f;
    return float(double(samples) / double(rate));
}
} // namespace

AssetLibrary::AssetLibrary(std::string dataDir)
    : dataDir_(std::move(dataDir)), current_(std::make_unique<Generation>()) {}

AssetLibrary::~AssetLibrary() = default;

void AssetLibrary::beginSceneLoad() {
    const uint64_t next = current_->id + 1;
    retired_.push_back(std::move(current_));
    current_ = std::make_unique<Generation>();
    current_->id = next;
}

void AssetLibrary::releaseRetired(std::span<const uint64_t> inUse) {
    std::erase_if(retired_, [inUse](const std::unique_ptr<Generation>& g) {
        return std::find(inUse.begin(), inUse.end(), g->id) == inUse.end();
    });
}

bool AssetLibrary::isValidName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string AssetLibrary::checkedPath(std::string_view folder, std::string_view name,
                                      std::string_view ext) const {
    if (!isValidName(name)) throw std::runtime_error("invalid asset name \"" + std::string(name) + "\"");
    return "Assets/" + std::string(folder) + "/" + std::string(name) + std::string(ext);
}

std::optional<std::string> AssetLibrary::sceneText(std::string_view name) const {
    if (!isValidName(name)) return std::nullopt;
    return readFileIfPresent(scenePath(name), AssetFile::kMaxTextBytes);
}

std::string AssetLibrary::scenePath(std::string_view name) const {
    return checkedPath("Scenes", name, ".json");
}

std::string AssetLibrary::texturePath(std::string_view name) const {
    return checkedPath("Textures", name, ".png");
}

std::optional<std::string> AssetLibrary::readFileIfPresent(const std::string& relativePath,
                                                           size_t maxBytes) const {
    return AssetFile::readIfPresent(AssetFile::join(dataDir_, relativePath), relativePath, maxBytes);
}

std::string AssetLibrary::readFile(const std::string& relativePath, size_t maxBytes) const {
    return AssetFile::read(AssetFile::join(dataDir_, relativePath), relativePath, maxBytes);
}

const FileDesc& AssetLibrary::objectTemplate(std::string_view name) {
    return loadTemplate(name);
}

TemplateRef AssetLibrary::templateRef(std::string_view name) {
    const FileDesc& f = loadTemplate(name);
    if (f.objects.empty()) return {};
    return TemplateRef{&f.objects.front(), current_->templates.find(name)->first};
}

std::vector<const FileDesc*> AssetLibrary::loadedTemplates() const {
    std::vector<const FileDesc*> list;
    for (const auto& [name, file] : current_->templates)
        list.push_back(file.get());
    return list;
}

ObjectDesc& AssetLibrary::editTemplate(std::string_view name) {
    return loadTemplate(name).objects.front();
}

FileDesc& AssetLibrary::loadTemplate(std::string_view name) {
    const auto it = current_->templates.find(name);
    if (it != current_->templates.end()) return *it->second;
    // Entered before reading, so a template that refers to itself finds itself.
    auto& slot = current_->templates[std::string(name)];
    slot = std::make_unique<FileDesc>();
    try {
        *slot = SceneReader::readTemplate(*this, name);
    } catch (...) {
        current_->templates.erase(std::string(name));
        throw;
    }
    return *current_->templates.find(name)->second;
}

GuiStyle& AssetLibrary::style(std::string_view name) {
    const auto it = current_->styles.find(name);
    if (it != current_->styles.end()) return *it->second;
    const std::string path = checkedPath("Styles", name, ".json");
    nlohmann::json j;
    try {
        j = parseJson(readFile(path, AssetFile::kMaxTextBytes));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    auto style = std::make_unique<GuiStyle>();
    try {
        *style = GuiStyle::fromJson(std::string(name), j, [this](std::string_view t) { return &texture(t); });
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    GuiStyle& ref = *style;
    current_->styles.emplace(std::string(name), std::move(style));
    return ref;
}

const Texture& AssetLibrary::texture(std::string_view name) {
    const auto it = textures_.find(name);
    if (it != textures_.end()) return *it->second;
    const std::string path = texturePath(name);
    std::string bytes = readFile(path);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        throw std::runtime_error(path + ": not a PNG file");
    auto tex = std::make_unique<Texture>();
    tex->name = std::string(name);
    tex->width = static_cast<int>(readBigEndian32(b + 16));
    tex->height = static_cast<int>(readBigEndian32(b + 20));
    tex->png = std::move(bytes);
    const Texture& ref = *tex;
    textures_.emplace(std::string(name), std::move(tex));
    return ref;
}

const Texture* AssetLibrary::loadedTexture(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

std::vector<const Texture*> AssetLibrary::loadedTextures() const {
    std::vector<const Texture*> all;
    for (const auto& [name, texture] : textures_)
        all.push_back(texture.get());
    return all;
}

std::vector<const AudioClip*> AssetLibrary::loadedSounds() const {
    std::vector<const AudioClip*> all;
    for (const auto& [name, clip] : sounds_)
        all.push_back(clip.get());
    return all;
}

const AudioClip& AssetLibrary::sound(std::string_view name) {
    const auto it = sounds_.find(name);
    if (it != sounds_.end()) return *it->second;
    // A sound is NAME.wav or, for longer pieces such as music, NAME.ogg (Ogg Vorbis).
    const std::string wav = checkedPath("Sounds", name, ".wav");
    const std::string ogg = checkedPath("Sounds", name, ".ogg");
    std::optional<std::string> bytes = readFileIfPresent(wav);
    bool isOgg = false;
    if (!bytes) {
        bytes = readFileIfPresent(ogg);
        isOgg = bytes.has_value();
    }
    if (!bytes)
        throw std::runtime_error("sound \"" + std::string(name) + "\": neither " + wav + " nor " + ogg +
                                 " exists");
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    clip->file = isOgg ? ogg : wav;
    clip->bytes = std::move(*bytes);
    clip->length = isOgg ? oggLength(clip->bytes) : wavLength(clip->bytes, clip->file);
    const AudioClip& ref = *clip;
    sounds_.emplace(std::string(name), std::move(clip));
    return ref;
}

Model AssetLibrary::readModel(std::string_view name) const {
    if (std::optional<MeshData> builtin = BuiltinMeshes::make(name)) {
        Model model;
        model.name = std::string(name);
        model.parts.push_back({std::move(*builtin), Material{}});
        return model;
    }
    const std::string path = checkedPath("Meshes", name, ".glb");
    std::string bytes;
    try {
        bytes = readFile(path);
    } catch (const std::exception&) {
        throw std::runtime_error(path + ": no such model \"" + std::string(name) +
                                 "\" (nor a built-in mesh)");
    }
    return GltfReader::read(std::string(name), bytes, path,
                            [this](const std::string& file) { return readFile("Assets/Meshes/" + file); });
}

std::vector<const Model*> AssetLibrary::loadedModels() const {
    std::vector<const Model*> list;
    for (const auto& [name, model] : models_)
        list.push_back(model.get());
    return list;
}

const Model* AssetLibrary::loadedModel(std::string_view name) const {
    const auto it = models_.find(name);
    return it != models_.end() ? it->second.get() : nullptr;
}

const Model& AssetLibrary::model(std::string_view name) {
    const auto it = models_.find(name);
    if (it != models_.end()) return *it->second;
    auto model = std::make_unique<Model>();
    if (decodeModels_ || BuiltinMeshes::make(name)) {
        *model = readModel(name);
    } else if (const std::string path = checkedPath("Meshes", name, ".glb");
               !AssetFile::exists(AssetFile::join(dataDir_, path))) {
        throw std::runtime_error(path + ": no such model \"" + std::string(name) +
                                 "\" (nor a built-in mesh)");
    } else {
        model->name = std::string(name);
    }
    const Model& ref = *model;
    models_.emplace(std::string(name), std::move(model));
    return ref;
}
