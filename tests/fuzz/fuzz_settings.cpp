// A settings file from the fuzzer: whatever it holds, the settings read as their kinds (volumes 0 to
// 100), and a change saves and reads back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/prefs/Settings.h"

namespace fs = std::filesystem;

namespace {
// Aborting, rather than returning an error, makes the fuzzer stop and keep the input that broke
// the rule.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_settings: %s\n", what);
        std::abort();
    }
}
bool isVolume(int v) {
    return v >= 0 && v <= 100;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process; the process id in the name keeps fuzzers running side by side out of
    // each other's folder.
    static const fs::path dir =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("fuzz-settings-" + std::to_string(::getpid()));
    // An earlier input may have left files here, so the folder starts empty for each one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / Settings::kFileName;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the settings open it.
    std::ofstream(file, std::ios::binary) << std::string(reinterpret_cast<const char*>(data), size);
    Log::setEcho(false);
    Log::clear();
    // These outlive the block below, which ends the first Settings object before the file is
    // opened again.
    int music = 0;
    bool muted = false;
    {
        Settings settings = Settings::open(file.string());
        check(isVolume(settings.effectsVolume()) && isVolume(settings.musicVolume()), "volumes are 0 to 100");
        // The new volume differs from the old whatever the file held: 40 becomes 60, any other
        // value becomes 40.
        settings.setMusicVolume(settings.musicVolume() == 40 ? 60 : 40);
        settings.setMuted(!settings.muted());
        music = settings.musicVolume();
        muted = settings.muted();
    }
    const Settings reread = Settings::open(file.string());
    check(reread.musicVolume() == music && reread.muted() == muted, "a change is saved and reads back");
    check(isVolume(reread.effectsVolume()), "a volume reads back in range");
    fs::remove_all(dir);
    return 0;
}
