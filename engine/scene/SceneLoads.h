#pragma once
// Scene loading as a scene's frames see it: reading a scene file into a checked description, the load
// asked for at the end of the frame, which scene is loaded and the loads so far.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ObjectDesc.h"

class AssetLibrary;

struct SceneLoadRecord {
    int frame = 0;
    std::string scene;
};

class SceneLoads {
public:
    // Each starts a new load of the assets and reads a scene of Assets/Scenes by name, or scene data
    // given as text (`file` names it in messages); nullopt with the reader's message in *error.
    static std::optional<FileDesc> read(AssetLibrary& assets, std::string_view name, std::string* error);
    static std::optional<FileDesc> readText(AssetLibrary& assets, const std::string& text,
                                            const std::string& file, std::string* error);

    // Asks for a load at the end of the frame, reading the file now (so the load builds from this text
    // without opening it again). A name that is not one of Assets/Scenes/*.json is logged and ignored.
    void request(AssetLibrary& assets, std::string_view name);
    // The scene asked for, read; nullopt when none was asked for, or when it cannot be read (its message
    // is then logged and kept as lastError()).
    std::optional<FileDesc> takeRequested(AssetLibrary& assets);

    // The scene built now, at `frame`.
    void record(int frame, const std::string& name);
    const std::string& current() const { return current_; }
    const std::vector<SceneLoadRecord>& records() const { return records_; }
    // The message of the last requested load that failed ("" when none).
    const std::string& lastError() const { return lastError_; }

private:
    std::string requestedName_;
    std::string requestedText_;
    std::string current_;
    std::string lastError_;
    std::vector<SceneLoadRecord> records_;
};
