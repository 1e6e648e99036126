#pragma once
// Reads a file of the player's (progress, settings, an input script) only when it is a regular file of
// bounded size: a FIFO, a device (/dev/zero) or a folder in its place never blocks or fills the memory.
#include <cstdint>
#include <string>

class RegularFile {
public:
    enum class Status { Read, Missing, TooBig, Unusable };

    // The whole file into `text`; `error` says why for Unusable. Symbolic links are followed.
    static Status read(const std::string& path, std::int64_t maxBytes, std::string& text, std::string& error);
};
