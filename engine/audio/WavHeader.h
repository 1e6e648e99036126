#pragma once
// Where a PCM WAV file's samples are: the data chunk's size field at byte `sizeAt`, the bytes there are
// (a data chunk may be cut short: no more than the file holds), and the bytes a second.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct WavHeader {
    size_t sizeAt = 0;
    uint64_t size = 0;
    uint64_t byteRate = 0;

    // Chunk sizes come from the file, so positions are 64-bit and any other chunk that claims more
    // than the file holds is an error; throws std::runtime_error saying what is wrong.
    static WavHeader read(const std::string& bytes);
    // The same from a file's first bytes and its whole size; nothing when they end before the answer.
    static std::optional<WavHeader> read(std::string_view head, uint64_t fileSize);
};
