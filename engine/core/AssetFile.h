#pragma once
// Whole asset files read through the platform (System::openAsset): the same call reads from a folder on
// a desktop, from inside the app package on a phone (relative paths) and from a browser's virtual file
// system. Every asset the game reads (scenes, templates, styles, textures, sounds, fonts) comes through
// here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class AssetFile {
public:
    // No asset is this big; a larger file is refused instead of filling the memory.
    static constexpr size_t kMaxBytes = size_t(64) << 20;
    // Nor is any text read as JSON (scenes, templates, styles: a few KB), whose reading takes many times
    // its size.
    static constexpr size_t kMaxTextBytes = size_t(1) << 20;

    // The whole file; throws std::runtime_error naming the file (as `shownAs` when given, e.g. relative
    // to the data folder) and why it cannot be had. A path that names something other than a file or a
    // folder (a FIFO, a device) is never opened, so it cannot block the game.
    static std::string read(const std::string& path, const std::string& shownAs = {},
                            size_t maxBytes = kMaxBytes);
    // The whole file, or nothing where the path does not open and read as a file (a folder does not);
    // a file that opens and then fails throws as read does, as does a FIFO or a device.
    static std::optional<std::string> readIfPresent(const std::string& path, const std::string& shownAs = {},
                                                    size_t maxBytes = kMaxBytes);
    // A file's first and last bytes and its size, for what needs only its ends (a sound's length).
    struct Ends {
        std::string head;
        std::string tail;
        uint64_t size = 0;
        // The head holds the whole file (and the tail is empty).
        bool whole = false;
    };
    // The first `headBytes` and the last `tailBytes`, or the whole file where it is no longer than both
    // or does not tell its size; nothing, or an error, as readIfPresent.
    static std::optional<Ends> readEndsIfPresent(const std::string& path, const std::string& shownAs,
                                                 size_t headBytes, size_t tailBytes);
    // Whether the path opens as a file, without reading it.
    static bool exists(const std::string& path);
    // `folder/relative`, or `relative` alone when the folder is empty (a phone's package root).
    static std::string join(const std::string& folder, const std::string& relative);
};
