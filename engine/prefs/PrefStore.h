#pragma once
// Persistent integer preferences: a JSON object {"key": int} on disk, read into memory once.
// Reads come from memory. Writes change memory at once and are saved together by flush(), which the
// frame loop calls at the end of every frame: all writes of one frame reach the disk in one save
// (a unique temp file in the same folder, fsync, rename, fsync of the folder), so the file on disk is
// always a whole old version or a whole new one. A frame without changes does no I/O.
//
// Disk trouble is logged and never stops the game:
// - a file that is not valid JSON (or too big, or not an object) is moved aside whole and the store
//   starts empty;
// - a value that is not a 32-bit integer drops only its key; a copy of the original file is kept;
// - a file that cannot be read (permissions, I/O) or is not a regular file (a directory, a device,
//   a FIFO) is left alone and the store runs in memory only;
// - a failed save keeps the values in memory and is retried at the next change.
// - a symbolic link to a file outside the folder of the path given is read but never changed (no
//   set-aside, no copy, no save): the store runs in memory only.
// A symbolic link within that folder is followed: the file it points to is read and replaced, the
// link stays.
//
// One store at a time owns a file: it holds a lock (an flock on "<file>.lock") for as long as it
// lives. A store opened while another one, in this process or another, owns the file reads it and
// runs in memory only, so two instances of the game never overwrite each other's progress.
// Each of these problems also leaves a short notice for the player (notices()).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class PrefStore {
public:
    // Files larger than this are not preference files.
    static constexpr std::int64_t kMaxFileBytes = 1 << 20;

    // A store that never touches the disk.
    static PrefStore inMemory();
    // A store backed by the file at `path`; a missing file is an empty store.
    static PrefStore open(const std::string& path);
    // The file called `name` in the folder of `file`: where the stores that belong with a progress
    // file live.
    static std::string pathBeside(const std::string& file, std::string_view name);

    PrefStore(PrefStore&& other) noexcept;
    PrefStore& operator=(PrefStore&& other) noexcept;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    // Saves what is still pending.
    ~PrefStore();

    // 0 when the key is absent.
    int getInt(std::string_view key) const;
    // Values beyond the 32-bit range are stored as the nearest bound, so a sum that outgrows the
    // range keeps the most it can hold instead of wrapping negative.
    void setInt(std::string_view key, std::int64_t value);
    bool hasKey(std::string_view key) const;
    // Keeps room for at least `count` keys of up to `length` characters that the store does not hold
    // yet, made now, so that setting them later (a level's first records, in the middle of its
    // results) allocates nothing. Keys made room for are not in the store until they are set.
    void reserveNewKeys(size_t count, size_t length);
    const std::map<std::string, int, std::less<>>& values() const { return values_; }

    // Saves the changes made since the last save, if any, in one atomic replacement of the file.
    void flush();
    bool hasPendingChanges() const { return pending_; }

    // The path given to open(); empty for an in-memory store.
    const std::string& path() const { return path_; }
    // False for an in-memory store and for a file that could not be used (see above).
    bool persistent() const { return persistent_; }
    // Saves that reached the disk (renamed into place); failed attempts are not counted.
    int writeCount() const { return writeCount_; }
    // Short texts for the player about problems met while opening; the log has the details.
    const std::vector<std::string>& notices() const { return notices_; }

private:
    explicit PrefStore(std::string path);

    void load();
    void useInMemoryOnly(const std::string& problem, const char* notice);
    // False when another store owns the file.
    bool takeLock();
    void releaseLock();
    void setAside(const std::string& problem);
    void keepCopyOfOriginal(const std::vector<std::string>& problems);
    void save();

    std::string path_;
    // The regular file actually read and replaced: `path_` with symbolic links followed.
    std::string file_;
    bool persistent_ = false;
    bool pending_ = false;
    std::map<std::string, int, std::less<>> values_;
    std::vector<std::map<std::string, int, std::less<>>::node_type> spareKeys_;
    int writeCount_ = 0;
    std::vector<std::string> notices_;
    // Save errors already reported, so a failing disk is logged once per distinct error.
    std::set<std::string> reportedErrors_;
    // The lock file held while this store owns the file; -1 when none.
    int lockFd_ = -1;
};
