// A model file from the fuzzer, through our reader and the glTF library under it. A reader error is
// the expected answer to bad bytes; a crash, a sanitizer report, a hang or any other exception is a
// finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/model/GltfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const Model model =
            GltfReader::read("fuzz", bytes, "fuzz.glb", [](const std::string& name) -> std::string {
                throw std::runtime_error(name + ": no files beside a fuzzed model");
            });
        (void)model;
    } catch (const std::runtime_error&) {
    }
    return 0;
}
