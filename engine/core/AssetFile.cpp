/*
 * Reads assets through the streams System::openAsset gives, whole or only their two ends, under a
 * size limit. The whole-file readers share readOpen, which tells a file that yields nothing from
 * one that fails midway; read() turns the first case into an exception, while the IfPresent
 * variants return nothing. Messages use `shownAs` when it is given, otherwise the path.
 */
#include "engine/core/AssetFile.h"

#include <array>
#include <stdexcept>

#include "engine/core/System.h"

namespace {

// Reads the rest of an open file; nothing when its first read fails (a folder opens, but does not read).
// A file that tells its size is read straight into a string of that size; the loop takes whatever follows.
std::optional<std::string> readOpen(AssetStream& file, const std::string& name, size_t maxBytes) {
    const int64_t size = file.size();
    // An unknown or too large size starts from an empty string, so the limit is enforced in the
    // loop and no huge buffer is allocated on the file's word.
    std::string bytes(size > 0 && uint64_t(size) <= maxBytes ? size_t(size) : 0, '\0');
    bytes.resize(bytes.empty() ? 0 : file.read(bytes.data(), bytes.size()));
    std::array<char, 16 * 1024> chunk;
    for (;;) {
        const size_t got = file.read(chunk.data(), chunk.size());
        if (got == 0) break;
        // Checked before appending, so `bytes` never grows past the limit; a file of exactly
        // maxBytes passes.
        if (bytes.size() + got > maxBytes)
            throw std::runtime_error(name + ": larger than " + std::to_string(maxBytes >> 20) + " MiB");
        bytes.append(chunk.data(), got);
    }
    if (file.error().empty()) return bytes;
    // An error after some bytes throws, so that a partial file is not taken for a whole one.
    if (bytes.empty()) return std::nullopt;
    throw std::runtime_error(name + ": cannot be read (" + file.error() + ")");
}

} // namespace

std::string AssetFile::read(const std::string& path, const std::string& shownAs, size_t maxBytes) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    std::string why;
    const std::unique_ptr<AssetStream> file = System::openAsset(path, name, why);
    std::optional<std::string> bytes = file ? readOpen(*file, name, maxBytes) : std::nullopt;
    if (!bytes) throw std::runtime_error(name + ": cannot be read (" + (file ? file->error() : why) + ")");
    return std::move(*bytes);
}

std::optional<std::string> AssetFile::readIfPresent(const std::string& path, const std::string& shownAs,
                                                    size_t maxBytes) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    std::string why;
    const std::unique_ptr<AssetStream> file = System::openAsset(path, name, why);
    if (!file) return std::nullopt;
    return readOpen(*file, name, maxBytes);
}

std::optional<AssetFile::Ends> AssetFile::readEndsIfPresent(const std::string& path,
                                                            const std::string& shownAs, size_t headBytes,
                                                            size_t tailBytes) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    std::string why;
    const std::unique_ptr<AssetStream> file = System::openAsset(path, name, why);
    if (!file) return std::nullopt;
    const int64_t size = file->size();
    // Ends that would meet or overlap are read as one: with 100 and 50 bytes asked for, a file of
    // 150 comes back whole in the head, with an empty tail. A file of unknown size goes this way
    // too.
    if (size < 0 || uint64_t(size) <= uint64_t(headBytes) + tailBytes) {
        std::optional<std::string> bytes = readOpen(*file, name, kMaxBytes);
        if (!bytes) return std::nullopt;
        // Taken before the string is moved from.
        const uint64_t length = bytes->size();
        return Ends{std::move(*bytes), {}, length, true};
    }
    if (uint64_t(size) > kMaxBytes)
        throw std::runtime_error(name + ": larger than " + std::to_string(kMaxBytes >> 20) + " MiB");
    Ends ends{std::string(headBytes, '\0'), std::string(tailBytes, '\0'), uint64_t(size), false};
    // The order matters: the head is read from the start, then the seek places the tail. A short
    // read at either end counts as a failure.
    const bool read = file->read(ends.head.data(), headBytes) == headBytes &&
                      file->seek(size - int64_t(tailBytes)) &&
                      file->read(ends.tail.data(), tailBytes) == tailBytes;
    if (!read)
        throw std::runtime_error(
            name + ": cannot be read (" +
            (file->error().empty() ? std::string("shorter than it says") : file->error()) + ")");
    return ends;
}

// Opens the asset and closes it again without reading, so true means only that it opens.
bool AssetFile::exists(const std::string& path) {
    std::string why;
    return System::openAsset(path, path, why) != nullptr;
}

std::string AssetFile::join(const std::string& folder, const std::string& relative) {
    // An empty folder adds no slash, which would make the path absolute.
    return folder.empty() ? relative : folder + "/" + relative;
}
