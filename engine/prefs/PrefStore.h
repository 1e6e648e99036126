#pragma once
// Persistent integer preferences: a JSON object {"key": int} on disk, read into memory once.
// Reads come from memory. A write that changes a value is saved at once (temp file, fsync, rename,
// fsync of the directory), so the file on disk is always a whole old version or a whole new one.
// A write of an unchanged value does no I/O. Disk trouble is logged and never stops the game:
// a corrupt file is moved aside and the store starts empty; a failed save keeps the value in memory.
#include <map>
#include <set>
#include <string>
#include <string_view>

class PrefStore {
public:
    // A store that never touches the disk.
    static PrefStore inMemory();
    // A store backed by the file at `path`; a missing file is an empty store.
    static PrefStore open(const std::string& path);

    // 0 when the key is absent.
    int getInt(std::string_view key) const;
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    const std::map<std::string, int, std::less<>>& values() const { return values_; }
    // Empty for an in-memory store.
    const std::string& path() const { return path_; }
    // Saves that reached the disk (renamed into place); failed attempts are not counted.
    int writeCount() const { return writeCount_; }

private:
    explicit PrefStore(std::string path);

    void load();
    void setAside(const std::string& problem);
    void save();

    std::string path_;
    std::map<std::string, int, std::less<>> values_;
    int writeCount_ = 0;
    // Save errors already reported, so a failing disk is logged once per distinct error.
    std::set<std::string> reportedErrors_;
};
