/*
 * Reads scenes into checked descriptions, turning a reader's exception into nullopt and a message,
 * and holds at most one pending load. request() fetches the scene's text during the frame and
 * takeRequested() parses that text later, so the two calls work on the same data.
 */
#include "engine/scene/SceneLoads.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneReader.h"

namespace {
template <class Read>
std::optional<FileDesc> readLoad(AssetLibrary& assets, std::string* error, const Read& read) {
    assets.beginSceneLoad();
    try {
        return read();
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return std::nullopt;
    }
}
} // namespace

std::optional<FileDesc> SceneLoads::read(AssetLibrary& assets, std::string_view name, std::string* error) {
    return readLoad(assets, error, [&] { return SceneReader::readScene(assets, name); });
}

std::optional<FileDesc> SceneLoads::readText(AssetLibrary& assets, const std::string& text,
                                             const std::string& file, std::string* error) {
    return readLoad(assets, error, [&] { return SceneReader::readText(assets, text, file, false); });
}

void SceneLoads::request(AssetLibrary& assets, std::string_view name) {
    std::optional<std::string> text = assets.sceneText(name);
    if (!text) {
        Log::error("no scene named \"" + std::string(name) + "\" in Assets/Scenes; the load is ignored");
        return;
    }
    // A second request before the take replaces the first, while a name that was not found leaves
    // an earlier request standing.
    requestedName_ = name;
    requestedText_ = std::move(*text);
}

std::optional<FileDesc> SceneLoads::takeRequested(AssetLibrary& assets) {
    if (requestedName_.empty()) return std::nullopt;
    // Both members are emptied before the parse, so a request that fails is logged once and not
    // tried again at the next call.
    const std::string name = std::exchange(requestedName_, std::string());
    const std::string text = std::exchange(requestedText_, std::string());
    std::optional<FileDesc> file = readText(assets, text, assets.scenePath(name), &lastError_);
    if (!file) Log::error(lastError_);
    return file;
}

void SceneLoads::record(int frame, const std::string& name) {
    current_ = name;
    records_.push_back(SceneLoadRecord{frame, name});
}
