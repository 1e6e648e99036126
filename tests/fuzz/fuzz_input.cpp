// An input script from the fuzzer: parse, then apply its first frames to an Input. A parse error
// is the expected answer to bad lines.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    InputScript script;
    try {
        script = InputScript::parse(in, "fuzz.jsonl");
    } catch (const InputScriptError&) {
        return 0;
    }
    Input input;
    for (int frame = 0; frame < 128; ++frame) {
        input.beginFrame();
        script.apply(frame, input);
    }
    return 0;
}
