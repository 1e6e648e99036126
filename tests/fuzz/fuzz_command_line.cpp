// A command line from the fuzzer, its arguments separated by NUL bytes: parsed, it is either a usage
// error or a command line whose values are in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(size > 0 ? 1 : 0);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    try {
        const CommandLine cl = CommandLine::parse(args);
        if (cl.screenWidth < 1 || cl.screenHeight < 1 || cl.frames < 0 || !(cl.dt > 0.0f)) std::abort();
    } catch (const UsageError&) {
    }
    return 0;
}
