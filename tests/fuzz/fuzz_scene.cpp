// Scene text from the fuzzer: read, build, a few frames, dump. Any crash, sanitizer report or
// uncaught exception is a finding; a reader error is the expected answer to bad data.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/StateDump.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::setEcho(false);
    Log::clear();
    Scene scene(PROSPECTOR_SOURCE_DATA, PrefStore::inMemory());
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (scene.loadSceneText(text, "fuzz.json", &error)) {
        for (int frame = 0; frame < 4; ++frame) {
            scene.input().beginFrame();
            scene.runFrame(0.05f);
        }
    }
    const std::string dump =
        StateDump::make(scene).dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    (void)dump;
    return 0;
}
