// A sound file (WAV or Ogg Vorbis) from the fuzzer, decoded into the mixer's format as a clip is, but
// capped at a few seconds so that a file claiming hours cannot take the fuzzer's time. An error is the
// expected answer to bad bytes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/audio/SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const SoundDecoder::Pcm pcm = SoundDecoder::decode(bytes, 44100, 2, 5.0);
        if (pcm.samples.size() > size_t(44100) * 2 * 6) __builtin_trap(); // more than the cap asked for
    } catch (const std::runtime_error&) {
    }
    return 0;
}
