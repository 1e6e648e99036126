#include "engine/audio/WavHeader.h"

#include <algorithm>
#include <stdexcept>

namespace {

uint32_t littleEndian32(const std::string& bytes, uint64_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::string printable(std::string text) {
    for (char& c : text)
        if (c < ' ' || c > '~') c = '?';
    return text;
}

} // namespace

WavHeader WavHeader::read(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error("not a WAV file");
    uint64_t byteRate = 0;
    for (uint64_t pos = 12; pos + 8 <= bytes.size();) {
        const uint64_t size = littleEndian32(bytes, pos + 4);
        const uint64_t left = bytes.size() - (pos + 8);
        if (bytes.compare(pos, 4, "fmt ") == 0 && size >= 16 && left >= 16)
            byteRate = littleEndian32(bytes, pos + 16);
        if (bytes.compare(pos, 4, "data") == 0) {
            if (byteRate == 0) throw std::runtime_error("WAV data before a usable \"fmt \" chunk");
            return {size_t(pos + 4), std::min(size, left), byteRate};
        }
        if (size > left)
            throw std::runtime_error("WAV chunk \"" + printable(bytes.substr(pos, 4)) + "\" at byte " +
                                     std::to_string(pos) + " claims " + std::to_string(size) +
                                     " bytes, the file has " + std::to_string(left) + " left");
        pos += 8 + size + (size & 1u);
    }
    throw std::runtime_error("WAV file without a \"data\" chunk");
}
