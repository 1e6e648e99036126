/*
 * Loads assets by name on first use and hands out references to the copies it keeps. Textures,
 * sounds and models stay for the life of the library, while templates and styles belong to a
 * Generation: beginSceneLoad() moves the current one to retired_, and releaseRetired() frees it
 * once its id is no longer in use. A lookup tries its map first and reads the file only on a miss.
 * The maps hold unique_ptrs, so a reference stays good while its map grows. Three flags cut the
 * reading down to texture sizes, sound lengths or model names.
 */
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
// Each byte is widened before its shift, because a plain unsigned char becomes a signed int, which
// a top byte of 128 or more shifted by 24 would not fit. PNG stores its sizes this way: 0 0 1 0 is
// 256.
uint32_t readBigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// The low byte comes first, as in Ogg and Vorbis headers: 0x44 0xAC 0 0 is 44100.
uint32_t readLittleEndian32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Seconds of audio in a PCM WAV file; nothing where the file's ends do not hold its header.
std::optional<float> wavLength(const AssetFile::Ends& file, const std::string& path) {
    try {
        const std::optional<WavHeader> data = WavHeader::read(file.head, file.size);
        if (!data) return std::nullopt;
        // Divided as doubles, since a float holds whole numbers exactly only up to 16777216.
        // 176400 bytes at 88200 a second give 2 seconds.
        return float(double(data->size) / double(data->byteRate));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// Seconds of an Ogg Vorbis file: the last page's sample position over the rate in the identification
// header (the file's first), 1 when either cannot be read; nothing where the file's ends do not hold
// both (a page is at most 65307 bytes, so the last starts in the last 64 KiB).
std::optional<float> oggLength(const AssetFile::Ends& file) {
    const std::string_view head = file.head;
    // When the file is held whole, head has all of it and tail is empty, so both searches go
    // through head.
    const std::string_view tail = file.whole ? head : std::string_view(file.tail);
    const size_t id = head.find("\x01vorbis");
    const size_t last = tail.rfind("OggS");
    // With only the ends at hand, a missing mark may lie in the part not read, so the answer stays
    // open and measureSound() reads the whole file. The fallback of 1 second below is for what
    // even that cannot settle.
    if (!file.whole &&
        (id == std::string_view::npos || id + 16 > head.size() || last == std::string_view::npos))
        return std::nullopt;
    if (id == std::string_view::npos || id + 16 > file.size || last == std::string_view::npos ||
        last + 14 > tail.size())
        return 1.0f;
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    // The mark takes 7 bytes, the version 4 and the channel count 1, so the rate starts at offset
    // 12 and ends before 16, the bound checked above.
    const uint32_t rate = readLittleEndian32(h + id + 12);
    // In a page header the position follows the 4-byte mark, a version byte and a flags byte: 8
    // bytes from offset 6, low half first, hence the check for 14 bytes.
    const uint64_t samples =
        uint64_t(readLittleEndian32(t + last + 6)) | (uint64_t(readLittleEndian32(t + last + 10)) << 32);
    // A position with all bits set means that no packet ends on that page, so it is no sample
    // count.
    if (rate == 0 || samples == 0 || samples == UINT64_MAX) return 1.0f;
    return float(double(samples) / double(rate));
}

// The length of a sound file held whole. The bytes are lent to the reading, not copied, and come back.
float soundLength(std::string& bytes, bool isOgg, const std::string& path) {
    const size_t size = bytes.size();
    AssetFile::Ends whole{std::move(bytes), {}, size, true};
    const std::optional<float> length = isOgg ? oggLength(whole) : wavLength(whole, path);
    // readSound() lends the clip's own bytes, so without this the clip would have a length but no
    // sound.
    bytes = std::move(whole.head);
    return *length;
}

// How much of a sound's start measureSound() reads; a header that does not fit in it costs a read
// of the whole file.
constexpr size_t kSoundHead = 4096;
// A PNG file's signature and its first chunk, which holds the size.
constexpr size_t kPngHead = 64;
constexpr size_t kOggTail = 65536;
} // namespace

AssetLibrary::AssetLibrary(std::string dataDir)
    : dataDir_(std::move(dataDir)), current_(std::make_unique<Generation>()) {}

// Defined here because the header only declares FileDesc, and deleting a Generation needs the
// complete type.
AssetLibrary::~AssetLibrary() = default;

void AssetLibrary::beginSceneLoad() {
    // Read before the move below leaves current_ null. Ids rise by one with each load, so an id
    // noted by an object never stands for a later generation.
    const uint64_t next = current_->id + 1;
    retired_.push_back(std::move(current_));
    current_ = std::make_unique<Generation>();
    current_->id = next;
}

void AssetLibrary::releaseRetired(std::span<const uint64_t> inUse) {
    // With 3, 4 and 5 retired and 3 and 5 in use, only 4 is freed; an empty list frees them all.
    // The current generation is not in retired_, so it stays whether listed or not.
    std::erase_if(retired_, [inUse](const std::unique_ptr<Generation>& g) {
        return std::find(inUse.begin(), inUse.end(), g->id) == inUse.end();
    });
}

bool AssetLibrary::isValidName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    // No dot, slash or backslash gets through, so a name can neither climb out of its folder nor
    // name a subfolder.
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
    // "Textures", "rock" and ".png" give "Assets/Textures/rock.png", still relative to the data
    // folder.
    return "Assets/" + std::string(folder) + "/" + std::string(name) + std::string(ext);
}

std::optional<std::string> AssetLibrary::sceneText(std::string_view name) const {
    // Tested here as well because scenePath() throws on a bad name, while this method answers with
    // nothing.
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
    // The map's key is used instead of the argument because it lives as long as the generation,
    // while the caller's text may be gone after the call. The name is sure to be found, as
    // loadTemplate() has just returned its entry.
    return TemplateRef{&f.objects.front(), current_->templates.find(name)->first};
}

std::vector<const FileDesc*> AssetLibrary::loadedTemplates() const {
    std::vector<const FileDesc*> list;
    for (const auto& [name, file] : current_->templates)
        list.push_back(file.get());
    return list;
}

ObjectDesc& AssetLibrary::editTemplate(std::string_view name) {
    // The template must have a root object: unlike templateRef(), this does not check for an empty
    // list.
    return loadTemplate(name).objects.front();
}

FileDesc& AssetLibrary::loadTemplate(std::string_view name) {
    const auto it = current_->templates.find(name);
    if (it != current_->templates.end()) return *it->second;
    // Entered before reading, so a template that refers to itself finds itself.
    auto& slot = current_->templates[std::string(name)];
    // Whoever asks for this name during the reading gets this still empty FileDesc, and
    // templateRef() gives an empty reference. The result is then assigned into the same object, so
    // its address holds.
    slot = std::make_unique<FileDesc>();
    try {
        *slot = SceneReader::readTemplate(*this, name);
    } catch (...) {
        // Left in place, the empty entry would be returned by the next call as if it had been
        // read.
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
        // Only JSON errors need the path added; what readFile() throws names it already and passes
        // this handler by.
        throw std::runtime_error(path + ": " + e.what());
    }
    auto style = std::make_unique<GuiStyle>();
    try {
        *style = GuiStyle::fromJson(std::string(name), j, [this](std::string_view t) { return &texture(t); });
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    // Refers to the style itself, not to the unique_ptr, so it stays good when the pointer moves
    // into the map.
    GuiStyle& ref = *style;
    current_->styles.emplace(std::string(name), std::move(style));
    return ref;
}

const Texture& AssetLibrary::texture(std::string_view name) {
    const auto it = textures_.find(name);
    if (it != textures_.end()) return *it->second;
    const std::string path = texturePath(name);
    std::optional<AssetFile::Ends> head;
    if (measureTexturesOnly_)
        head = AssetFile::readEndsIfPresent(AssetFile::join(dataDir_, path), path, kPngHead, 0);
    // A file that is not there is the error a whole read gives.
    std::string bytes = head ? std::move(head->head) : readFile(path);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The size test keeps the reads below in range: the signature takes 8 bytes with "PNG" at
    // offset 1, the first chunk's type is at 12, the width at 16 and the height at 20, ending at
    // 24.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        throw std::runtime_error(path + ": not a PNG file");
    auto tex = std::make_unique<Texture>();
    tex->name = std::string(name);
    tex->width = static_cast<int>(readBigEndian32(b + 16));
    tex->height = static_cast<int>(readBigEndian32(b + 20));
    // b points into bytes, so this has to follow the reading of the sizes. A texture first loaded
    // while only measuring keeps its empty png even if the flag is turned off later.
    if (!measureTexturesOnly_) tex->png = std::move(bytes);
    const Texture& ref = *tex;
    textures_.emplace(std::string(name), std::move(tex));
    return ref;
}

const Texture* AssetLibrary::loadedTexture(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

std::vector<const Texture*> AssetLibrary::loadedTextures() const {
    // These come in hash order, which may change as textures are added; loadedSounds() and
    // loadedModels() come sorted by name.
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
    // The clip enters the map only once it is complete, so a failed load leaves nothing behind and
    // the next call tries again.
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    if (!(measureSoundsOnly_ ? measureSound(wav, ogg, *clip) : readSound(wav, ogg, *clip)))
        throw std::runtime_error("sound \"" + std::string(name) + "\": neither " + wav + " nor " + ogg +
                                 " exists");
    const AudioClip& ref = *clip;
    sounds_.emplace(std::string(name), std::move(clip));
    return ref;
}

bool AssetLibrary::readSound(const std::string& wav, const std::string& ogg, AudioClip& clip) const {
    // Where both files exist the .wav is used; the .ogg is looked for only when there is no .wav.
    std::optional<std::string> bytes = readFileIfPresent(wav);
    const bool isOgg = !bytes;
    if (isOgg) bytes = readFileIfPresent(ogg);
    if (!bytes) return false;
    clip.file = isOgg ? ogg : wav;
    clip.bytes = std::move(*bytes);
    clip.length = soundLength(clip.bytes, isOgg, clip.file);
    return true;
}

bool AssetLibrary::measureSound(const std::string& wav, const std::string& ogg, AudioClip& clip) const {
    const auto ends = [this](const std::string& path, size_t tail) {
        return AssetFile::readEndsIfPresent(AssetFile::join(dataDir_, path), path, kSoundHead, tail);
    };
    // No tail is asked for here, since a WAV file's length comes from its header; an Ogg file
    // needs its last page as well.
    std::optional<AssetFile::Ends> file = ends(wav, 0);
    const bool isOgg = !file;
    if (isOgg) file = ends(ogg, kOggTail);
    if (!file) return false;
    clip.file = isOgg ? ogg : wav;
    const std::optional<float> length = isOgg ? oggLength(*file) : wavLength(*file, clip.file);
    if (length) {
        clip.length = *length;
    } else {
        // Read into a local string, so that the clip's own bytes stay empty as for every measured
        // sound.
        std::string bytes = readFile(clip.file);
        clip.length = soundLength(bytes, isOgg, clip.file);
    }
    return true;
}

Model AssetLibrary::readModel(std::string_view name) const {
    // Built-in names go first, so a model file of the same name is not read.
    if (std::optional<MeshData> builtin = BuiltinMeshes::make(name)) {
        Model model;
        model.name = std::string(name);
        model.parts.push_back({std::move(*builtin), Material{}});
        return model;
    }
    // Kept outside the try, so that an invalid name is reported as such and not as a missing
    // model.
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

// Says nothing of built-in meshes, and throws on an invalid name.
bool AssetLibrary::hasModelFile(std::string_view name) const {
    return AssetFile::exists(AssetFile::join(dataDir_, checkedPath("Meshes", name, ".glb")));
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
    // When models are not decoded, make() is called just to learn whether the name is built in;
    // readModel() then makes the mesh again. Built-in meshes therefore have their parts in either
    // kind of run.
    if (decodeModels_ || BuiltinMeshes::make(name)) {
        *model = readModel(name);
    } else if (const std::string path = checkedPath("Meshes", name, ".glb");
               !AssetFile::exists(AssetFile::join(dataDir_, path))) {
        // Worded as in readModel(), so a missing model gives the same error whether or not models
        // are decoded.
        throw std::runtime_error(path + ": no such model \"" + std::string(name) +
                                 "\" (nor a built-in mesh)");
    } else {
        // This entry is kept, so turning decoding on later does not give it parts; set
        // decodeModels() before the first model is asked for.
        model->name = std::string(name);
    }
    const Model& ref = *model;
    models_.emplace(std::string(name), std::move(model));
    return ref;
}
