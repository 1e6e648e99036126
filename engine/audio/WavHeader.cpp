/*
 * Walks a RIFF file's chunks from byte 12, remembering the byte rate from "fmt " until "data" ends
 * the search. It can work on just the start of a file, and returns nothing when a field it needs
 * lies beyond those bytes.
 */
#include "engine/audio/WavHeader.h"

#include <algorithm>
#include <stdexcept>

namespace {

uint32_t littleEndian32(std::string_view bytes, uint64_t at) {
    // The caller must have checked that four bytes exist at `at`.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::string printable(std::string_view bytes) {
    std::string text(bytes);
    for (char& c : text)
        if (c < ' ' || c > '~') c = '?';
    return text;
}

} // namespace

WavHeader WavHeader::read(const std::string& bytes) {
    // Never empty here: the head is the whole file, so no field inside the file lies beyond it.
    return *read(bytes, bytes.size());
}

std::optional<WavHeader> WavHeader::read(std::string_view head, uint64_t fileSize) {
    if (fileSize < 12 || head.size() < 12 || head.compare(0, 4, "RIFF") != 0 ||
        head.compare(8, 4, "WAVE") != 0) {
        if (fileSize >= 12 && head.size() < 12) return std::nullopt;
        throw std::runtime_error("not a WAV file");
    }
    uint64_t byteRate = 0;
    for (uint64_t pos = 12; pos + 8 <= fileSize;) {
        if (pos + 8 > head.size()) return std::nullopt;
        const uint64_t size = littleEndian32(head, pos + 4);
        const uint64_t left = fileSize - (pos + 8);
        if (head.compare(pos, 4, "fmt ") == 0 && size >= 16 && left >= 16) {
            if (pos + 20 > head.size()) return std::nullopt;
            byteRate = littleEndian32(head, pos + 16);
        }
        if (head.compare(pos, 4, "data") == 0) {
            if (byteRate == 0) throw std::runtime_error("WAV data before a usable \"fmt \" chunk");
            return WavHeader{size_t(pos + 4), std::min(size, left), byteRate};
        }
        if (size > left)
            throw std::runtime_error("WAV chunk \"" + printable(head.substr(pos, 4)) + "\" at byte " +
                                     std::to_string(pos) + " claims " + std::to_string(size) +
                                     " bytes, the file has " + std::to_string(left) + " left");
        // Chunks of odd size are followed by a padding byte: one of 5 bytes at position 12 puts
        // the next at 26.
        pos += 8 + size + (size & 1u);
    }
    throw std::runtime_error("WAV file without a \"data\" chunk");
}
