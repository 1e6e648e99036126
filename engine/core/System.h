#pragma once
// What the engine asks of the system it runs on, without a window: where the executable is, reading
// asset files and seeing their folders, the per-user folders, the log's output, the player's languages
// and which platform this is. Each platform implements these in its own file in engine/platform/ (the
// build compiles one); everything else of the engine calls only these.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"

// An asset file opened for reading: a file in a folder, or one inside an app's package.
class AssetStream {
public:
    virtual ~AssetStream() = default;
    // Its size in bytes; negative when the platform cannot tell before reading.
    virtual int64_t size() = 0;
    // Goes to `offset` bytes from the start; false (with the error kept) when it cannot.
    virtual bool seek(int64_t offset) = 0;
    // Reads up to `bytes` into `into`: how many were read, 0 at the end and on an error.
    virtual size_t read(void* into, size_t bytes) = 0;
    // Why the last read failed; empty when none did.
    virtual std::string error() const = 0;
};

// A locale as the system lists the player's preferences: a language code and a country code (empty
// when it names none), e.g. {"pt", "BR"}.
struct SystemLocale {
    std::string language;
    std::string country;
};

class System {
public:
    // What the process sets up before anything else (a desktop: a hang-up ends the game as SIGTERM
    // does, which the window's loop takes as a quit; a closed pipe and SIGUSR1 mean nothing to it).
    static void startProcess();
    // The platform this build runs on.
    static Platform platform();
    // The executable's folder ending in '/', empty where the platform does not say.
    static std::string executableFolder();
    // Opens an asset for reading; null, with why, when it does not open as a file. A path that names
    // something other than a file or a folder (a FIFO, a device) throws std::runtime_error naming
    // `shownAs` instead, so it never blocks the game.
    static std::unique_ptr<AssetStream> openAsset(const std::string& path, const std::string& shownAs,
                                                  std::string& why);
    // Whether the path is a folder of assets (a folder on a disk, a folder inside the app's package).
    static bool isAssetFolder(const std::string& path);
    // The folder for an app's saved data, made if need be, ending in '/'; nothing, with `why`, where
    // there is none.
    static std::optional<std::string> appDataFolder(const char* org, const char* app, std::string& why);
    // The per-user folder for programs' settings, and the player's pictures; nothing where the platform
    // keeps no such folder.
    static std::optional<std::string> configFolder();
    static std::optional<std::string> picturesFolder();
    // Writes a log line where the platform shows them (stderr on a desktop, the system log on a phone).
    static void writeLog(LogLevel level, const std::string& text);
    // Whether work may go to threads of its own (decoding ahead); a browser's page has one thread.
    static bool hasThreads();
    // The player's preferred locales, the most wanted first; empty when the system says none.
    static std::vector<SystemLocale> preferredLocales();
};
